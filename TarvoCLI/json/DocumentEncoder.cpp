/*
 * Walks a client object along the properties of its type table entry and builds one ordered JSON
 * object from them. encodeObject writes "type" and "id", encodeMembers goes through the
 * properties, and encodeProperty turns one of them into a value or leaves it out; nested objects
 * lead back into the same methods. What is left out depends on a default object that is read
 * beside the encoded one. The remaining depth travels down as an argument, while the nesting count
 * and the default instances are state of the encoder that calls share. encodeFitting repeats the
 * walk at smaller depths until the text fits, and the outline methods build the short entries used
 * where the depth has run out.
 */
#include "TarvoCLI/json/DocumentEncoder.hpp"

#include "TarvoCLI/json/NodeIndex.hpp"
#include "TarvoCLI/json/PropertyReading.hpp"
#include "TarvoCLI/json/RichTextCoding.hpp"
#include "TarvoCLI/json/ScalarEncoding.hpp"
#include "TarvoCore/api/TarvoCoreClassRegistry.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <algorithm>
#include <utility>

namespace TarvoCLI::JSON {

namespace {

[[nodiscard]] TarvoCoreValue readValue(TarvoCoreObject& object, const std::string& className, const std::string& name) {
    return readPropertyValue(object, name, className, name);
}

// Null stands both for an empty pointer and for a value of another kind, so callers cannot tell
// the two apart.
[[nodiscard]] std::shared_ptr<TarvoCoreObject> objectOf(TarvoCoreValue&& value) {
    if (auto* object = std::get_if<std::shared_ptr<TarvoCoreObject>>(&value)) {
        return std::move(*object);
    }
    return nullptr;
}

// The member object of a variant wrapper, or null.
[[nodiscard]] std::shared_ptr<TarvoCoreObject> contentOf(TarvoCoreObject& wrapper) {
    return objectOf(readValue(wrapper, std::string(wrapper.className()), "object"));
}

// Leaves one level of nesting when the encoding of an object ends, also by a throw.
class NestingLevel {
public:
    // Only the destructor changes the count: the caller must have raised it already, with nothing
    // in between that can throw.
    explicit NestingLevel(std::size_t& nesting) noexcept : nesting_(nesting) {}
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    ~NestingLevel() { --nesting_; }

private:
    std::size_t& nesting_;
};

[[nodiscard]] bool isListKind(PropertyKind kind) noexcept {
    return kind == PropertyKind::objectArray || kind == PropertyKind::variantArray;
}

} // namespace

std::shared_ptr<DocumentEncoder> DocumentEncoder::init(TypeTable table) {
    return std::make_shared<DocumentEncoder>(std::move(table));
}

DocumentEncoder::DocumentEncoder(TypeTable table) noexcept : table_(std::move(table)) {}

const TypeEntry& DocumentEncoder::entryFor(const TarvoCoreObject& object) const {
    const TypeEntry* entry = table_.entryForObject(&object);
    if (entry == nullptr) {
        throw EncodeError::unknownClass(std::string(object.className()));
    }
    return *entry;
}

JSONValue DocumentEncoder::encode(TarvoCoreObject& object, const EncodeOptions& options) {
    return JSONValue(encodeObject(object, true, options, options.depth));
}

JSONObject DocumentEncoder::encodeObject(TarvoCoreObject& object, bool typeMemberWanted, const EncodeOptions& options,
                                         std::optional<std::int64_t> remainingDepth) {
    // Checked before counting, so a refused object leaves the count as it was. With a limit of
    // 256, the call that finds 256 others still open throws.
    if (nesting_ >= nestingLimit) {
        throw EncodeError::nestedTooDeep(nestingLimit);
    }
    ++nesting_;
    const NestingLevel level(nesting_);
    const TypeEntry& type = entryFor(object);
    // A wrapper does not show up in the JSON: its member object is encoded in its place, at the
    // same remaining depth but one nesting level further in. A wrapper without a member falls
    // through and is written like a plain object.
    if (type.role == TypeEntry::Role::variant) {
        if (const std::shared_ptr<TarvoCoreObject> content = contentOf(object)) {
            JSONObject encoded = encodeObject(*content, true, options, remainingDepth);
            // The member's own "id" wins; the wrapper's key is added only when the member wrote
            // none.
            if (type.isKeyed() && encoded.value("id") == nullptr) {
                return withIDAfterType(keyText(&object), encoded);
            }
            return encoded;
        }
    }
    JSONObject result;
    // A class with a property of its own named "type" gets that one from encodeMembers instead.
    if (typeMemberWanted && type.property("type") == nullptr) {
        result.setValue(JSONValue(jsonTypeName(object, type)), "type");
    }
    if (type.isKeyed()) {
        result.setValue(JSONValue(keyText(&object)), "id");
    }
    // A null default object switches off the comparisons further down, which is how verbose output
    // keeps members that equal their default.
    TarvoCoreObject* defaultObject = options.verbose ? nullptr : &defaultInstance(type);
    encodeMembers(object, type, defaultObject, result, options, remainingDepth);
    return result;
}

// Goes from the flattened property to its wrapper and on to the wrapper's member, so an owner
// whose content is a rectangleShape is named "rectangleShape". Falls back to the owner's own name
// when any step is missing.
std::string DocumentEncoder::jsonTypeName(TarvoCoreObject& object, const TypeEntry& type) const {
    const auto flattened = std::find_if(type.properties.begin(), type.properties.end(),
                                        [](const PropertyEntry& property) { return property.isFlattened(); });
    if (flattened == type.properties.end()) {
        return type.name;
    }
    const std::shared_ptr<TarvoCoreObject> wrapper = objectOf(readValue(object, type.objc, flattened->objc));
    const std::shared_ptr<TarvoCoreObject> content = wrapper ? contentOf(*wrapper) : nullptr;
    if (content == nullptr) {
        return type.name;
    }
    return entryFor(*content).name;
}

TarvoCoreObject& DocumentEncoder::defaultInstance(const TypeEntry& type) {
    if (const auto found = defaults_.find(type.objc); found != defaults_.end()) {
        return *found->second;
    }
    std::shared_ptr<TarvoCoreObject> made = TarvoCoreClassRegistry::make(type.objc);
    if (made == nullptr) {
        throw EncodeError::unknownClass(type.objc);
    }
    // The reference points to the object held by the shared pointer, not into the map's storage,
    // so it stays valid when later classes are added. Later encodings compare with this same
    // instance, so callers must not change it.
    return *defaults_.emplace(type.objc, std::move(made)).first->second;
}

// What counts is the element class named in the table, not the elements, so the answer is the same
// for an empty list.
bool DocumentEncoder::isKeyedList(const PropertyEntry& property) const noexcept {
    if (!isListKind(property.kind) || !property.className) {
        return false;
    }
    const TypeEntry* element = table_.entryForClassName(*property.className);
    return element != nullptr && element->isKeyed();
}

void DocumentEncoder::encodeMembers(TarvoCoreObject& object, const TypeEntry& type, TarvoCoreObject* defaultObject,
                                    JSONObject& target, const EncodeOptions& options,
                                    std::optional<std::int64_t> remainingDepth) {
    for (const PropertyEntry& property : type.properties) {
        if (property.isHidden() && !options.includeHidden && !options.lossless) {
            continue;
        }
        // Flattened content writes into the owner's JSON object and is compared with a fresh
        // instance of its own class, since the owner's default need not hold content of that
        // class. Content is required here: a missing one throws, though jsonTypeName accepts it.
        if (property.isFlattened()) {
            const std::shared_ptr<TarvoCoreObject> wrapper = objectOf(readValue(object, type.objc, property.objc));
            const std::shared_ptr<TarvoCoreObject> content = wrapper ? contentOf(*wrapper) : nullptr;
            if (content == nullptr) {
                throw EncodeError::unexpectedValue(type.objc, property.objc);
            }
            const TypeEntry& contentType = entryFor(*content);
            TarvoCoreObject* contentDefault = options.verbose ? nullptr : &defaultInstance(contentType);
            encodeMembers(*content, contentType, contentDefault, target, options, remainingDepth);
            continue;
        }
        // Lists pass on a smaller depth only while it is above zero, so a walk gets below zero
        // only by starting there, as the last try of encodeFitting does. An empty list then writes
        // no count.
        if (remainingDepth && *remainingDepth < 0 && isKeyedList(property)) {
            const TarvoCoreValue value = readValue(object, type.objc, property.objc);
            const auto* list = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value);
            if (list != nullptr && !list->empty()) {
                target.setValue(JSONValue(static_cast<double>(list->size())), property.name + "Count");
            }
            continue;
        }
        // Text yields several members, which are put directly on the node instead of under the
        // property's name. They are not compared with the default object. Lossless output, or a
        // value that is not data, takes the general path below.
        if (property.kind == PropertyKind::text && !options.lossless) {
            const TarvoCoreValue value = readValue(object, type.objc, property.objc);
            if (const auto* bytes = std::get_if<TarvoCoreData>(&value)) {
                const JSONObject rich = RichTextCoding::encode(*bytes, options.verbose);
                for (const JSONObject::Entry& member : rich.entries()) {
                    target.setValue(member.value, member.key);
                }
                continue;
            }
        }
        // No value means the member is left out; a JSON null is a value and is written.
        if (std::optional<JSONValue> value =
                encodeProperty(property, object, type, defaultObject, options, remainingDepth)) {
            target.setValue(std::move(*value), property.name);
        }
    }
}

std::optional<JSONValue> DocumentEncoder::encodeProperty(const PropertyEntry& property, TarvoCoreObject& object,
                                                         const TypeEntry& type, TarvoCoreObject* defaultObject,
                                                         const EncodeOptions& options,
                                                         std::optional<std::int64_t> remainingDepth) {
    // What an absent object or variant writes: null without a default to
    // compare with, else null only when the default has one.
    const auto absent = [&]() -> std::optional<JSONValue> {
        if (defaultObject == nullptr) {
            return JSONValue();
        }
        // When the default has an object and this one has none, the difference must show, so null
        // is written instead of nothing.
        if (objectOf(readValue(*defaultObject, type.objc, property.objc)) == nullptr) {
            return std::nullopt;
        }
        return JSONValue();
    };

    switch (property.kind) {
    // Payloads are not written under any option, verbose and lossless included.
    case PropertyKind::payload:
    case PropertyKind::payloadArray:
        return std::nullopt;
    case PropertyKind::object: {
        const std::shared_ptr<TarvoCoreObject> value = objectOf(readValue(object, type.objc, property.objc));
        if (value == nullptr) {
            return absent();
        }
        const TypeEntry& valueType = entryFor(*value);
        // The nested object is compared with the one inside the owner's default, not with a fresh
        // instance of its class. If the owner's default has none there, the comparison is off and
        // its members are written even at their usual values.
        const std::shared_ptr<TarvoCoreObject> valueDefault =
            defaultObject == nullptr ? nullptr : objectOf(readValue(*defaultObject, type.objc, property.objc));
        JSONObject members;
        // Calls encodeMembers directly, so a plain nested object carries no added "type" or "id".
        encodeMembers(*value, valueType, valueDefault.get(), members, options, remainingDepth);
        // With a default to compare with, an object that wrote no members is left out; without one
        // it is written as {}.
        if (defaultObject != nullptr && members.isEmpty()) {
            return std::nullopt;
        }
        return JSONValue(std::move(members));
    }
    case PropertyKind::variant: {
        const std::shared_ptr<TarvoCoreObject> value = objectOf(readValue(object, type.objc, property.objc));
        if (value == nullptr) {
            return absent();
        }
        // A present variant is written even when it equals the default, so its chosen type can be
        // seen; its members are still compared with a fresh instance of their own class.
        return JSONValue(encodeObject(*value, true, options, remainingDepth));
    }
    case PropertyKind::objectArray:
    case PropertyKind::variantArray: {
        const TarvoCoreValue value = readValue(object, type.objc, property.objc);
        const auto* list = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value);
        if (list == nullptr) {
            throw EncodeError::unexpectedValue(type.objc, property.objc);
        }
        // An empty list is left out only if the default's list is empty too. If the default holds
        // one element and this list none, [] is written to show the difference. Lists with
        // elements are not compared at all.
        if (list->empty()) {
            if (defaultObject != nullptr) {
                const TarvoCoreValue defaultValue = readValue(*defaultObject, type.objc, property.objc);
                const auto* defaultList = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&defaultValue);
                if (defaultList != nullptr && defaultList->empty()) {
                    return std::nullopt;
                }
            }
            return JSONValue(JSONArray{});
        }
        JSONArray elements;
        elements.reserve(list->size());
        const bool keyed = isKeyedList(property);
        for (const std::shared_ptr<TarvoCoreObject>& element : *list) {
            if (element == nullptr) {
                throw EncodeError::unexpectedValue(type.objc, property.objc);
            }
            // Lists without keys pass the depth on unchanged, and their elements get a "type" only
            // in variant arrays.
            if (!keyed) {
                elements.emplace_back(
                    encodeObject(*element, property.kind == PropertyKind::variantArray, options, remainingDepth));
            } else if (!remainingDepth) {
                elements.emplace_back(encodeObject(*element, true, options, std::nullopt));
            } else if (*remainingDepth <= 0) {
                // Example with depth 1: a page's layers are encoded in full with 0 remaining, so
                // keyed lists inside those layers arrive here and become outline entries.
                elements.emplace_back(outlineObject(*element));
            } else {
                elements.emplace_back(encodeObject(*element, true, options, *remainingDepth - 1));
            }
        }
        return JSONValue(std::move(elements));
    }
    default:
        break;
    }
    JSONValue value = encodeScalar(property, object, type, table_, options.lossless);
    // Compares the encoded forms rather than the raw values, so two values that give the same JSON
    // count as equal. Both sides must be encoded with the same lossless setting.
    if (defaultObject != nullptr && value.isEqual(encodeScalar(property, *defaultObject, type, table_, options.lossless))) {
        return std::nullopt;
    }
    return value;
}

// ---- Size fitting and outline entries ---------------------------------------

DocumentEncoder::Fitted DocumentEncoder::encodeFitting(TarvoCoreObject& object, const EncodeOptions& options,
                                                       std::size_t limit) {
    JSONObject encoded = encodeObject(object, true, options, options.depth);
    if (JSONValue(encoded).text(false).size() <= limit) {
        return {JSONValue(std::move(encoded)), false};
    }
    // No limit, or a depth of 8 or more, makes the first retry run at 7; a depth of 3 retries at
    // 2, and 0 goes straight to -1. This bounds the work, as each retry encodes the whole object
    // again.
    const std::int64_t start = !options.depth || *options.depth >= 8 ? 8 : *options.depth;
    std::int64_t depth = start - 1;
    for (;; --depth) {
        EncodeOptions retry = options;
        retry.depth = depth;
        encoded = encodeObject(object, true, retry, depth);
        // Below zero keyed lists are mere counts and a lower depth would shorten nothing, so that
        // result is taken whatever its size.
        if (depth < 0 || JSONValue(encoded).text(false).size() <= limit) {
            break;
        }
    }
    encoded.setValue(JSONValue(true), "truncated");
    // The last try at -1 is reported as 0, so the "depth" given is not negative.
    encoded.setValue(JSONValue(static_cast<double>(std::max<std::int64_t>(depth, 0))), "depth");
    return {JSONValue(std::move(encoded)), true};
}

JSONValue DocumentEncoder::outlineEntry(TarvoCoreObject& object) {
    return JSONValue(outlineObject(object));
}

JSONObject DocumentEncoder::outlineObject(TarvoCoreObject& object) {
    const TypeEntry& type = entryFor(object);
    if (type.role == TypeEntry::Role::variant) {
        if (const std::shared_ptr<TarvoCoreObject> content = contentOf(object)) {
            JSONObject entry = outlineObject(*content);
            return type.isKeyed() ? withIDAfterType(keyText(&object), entry) : entry;
        }
    }
    JSONObject result;
    result.setValue(JSONValue(jsonTypeName(object, type)), "type");
    if (type.isKeyed()) {
        result.setValue(JSONValue(keyText(&object)), "id");
    }
    outlineMembers(object, type, result);
    return result;
}

void DocumentEncoder::outlineMembers(TarvoCoreObject& object, const TypeEntry& type, JSONObject& target) {
    for (const PropertyEntry& property : type.properties) {
        switch (property.kind) {
        case PropertyKind::keyReference:
        case PropertyKind::foreignKey: {
            const TarvoCoreValue value = readValue(object, type.objc, property.objc);
            // A reference without a key is left out of the outline instead of being written as
            // null.
            if (const auto* key = std::get_if<std::shared_ptr<TarvoCoreDataKey>>(&value); key != nullptr && *key) {
                target.setValue(encodeScalar(property, object, type, table_, false), property.name);
            }
            break;
        }
        case PropertyKind::object:
        case PropertyKind::variant: {
            // Other nested objects are skipped to keep the entry short. The members of those let
            // through go into the same target, so they read as the node's own.
            if (!property.isFlattened() && property.name != "building") {
                break;
            }
            std::shared_ptr<TarvoCoreObject> inner = objectOf(readValue(object, type.objc, property.objc));
            if (inner != nullptr && property.kind == PropertyKind::variant) {
                inner = contentOf(*inner);
            }
            // Missing content is passed over here, while encodeMembers throws for it when
            // flattened, so an outline can still be made.
            if (inner != nullptr) {
                outlineMembers(*inner, entryFor(*inner), target);
            }
            break;
        }
        case PropertyKind::objectArray:
        case PropertyKind::variantArray: {
            if (!isKeyedList(property)) {
                break;
            }
            const TarvoCoreValue value = readValue(object, type.objc, property.objc);
            const auto* list = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value);
            // Uses the same "Count" names as encodeMembers below depth zero; an entry without the
            // member has an empty list or none.
            if (list != nullptr && !list->empty()) {
                target.setValue(JSONValue(static_cast<double>(list->size())), property.name + "Count");
            }
            break;
        }
        case PropertyKind::boolean:
            if (property.name == "hidden") {
                const TarvoCoreValue value = readValue(object, type.objc, property.objc);
                // Written only when true, so an entry without "hidden" is not hidden. The name
                // below is written even when it equals the default.
                if (const auto* hidden = std::get_if<bool>(&value); hidden != nullptr && *hidden) {
                    target.setValue(JSONValue(true), "hidden");
                }
            }
            break;
        case PropertyKind::string:
            if (property.name == "name") {
                target.setValue(encodeScalar(property, object, type, table_, false), "name");
            }
            break;
        default:
            break;
        }
    }
}

} // namespace TarvoCLI::JSON
