#include "TarvoCLI/json/DocumentDecoder.hpp"

#include "TarvoCLI/json/NodeIndex.hpp"
#include "TarvoCLI/json/RichTextCoding.hpp"
#include "TarvoCLI/json/ValueReading.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"

#include <array>
#include <utility>

namespace TarvoCLI::JSON {

namespace {

// The 13 rich-text member names, in the order type descriptions list them.
[[nodiscard]] const std::vector<std::string>& textMemberNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (std::string_view name : RichTextCoding::topMemberNames) {
            all.emplace_back(name);
        }
        for (std::string_view name : RichTextCoding::styleMemberNames) {
            all.emplace_back(name);
        }
        for (std::string_view name : RichTextCoding::paragraphMemberNames) {
            all.emplace_back(name);
        }
        return all;
    }();
    return names;
}

[[nodiscard]] const PropertyEntry* textProperty(const TypeEntry& entry) {
    for (const PropertyEntry& property : entry.properties) {
        if (property.kind == PropertyKind::text) {
            return &property;
        }
    }
    return nullptr;
}

// A member takes its variant's key, when its class has one of its own.
void shareKey(TarvoCoreObject& variant, TarvoCoreObject& member) {
    const TarvoCoreValue key = variant.valueForKey("key");
    try {
        member.setValueForKey(key, "key");
    } catch (const TarvoCoreUnknownKey&) {
        // The member is keyed through its variant alone.
    }
}

} // namespace

const PropertyEntry* flattenedProperty(const TypeEntry& entry) noexcept {
    for (const PropertyEntry& property : entry.properties) {
        if (property.isFlattened()) {
            return &property;
        }
    }
    return nullptr;
}

DocumentDecoder::Nesting::Nesting(DocumentDecoder& decoder, const std::string& path) : decoder_(decoder) {
    if (decoder_.depth_ >= maximumDepth) {
        throw DecodeError(path, "The value is nested deeper than " + std::to_string(maximumDepth) + " levels");
    }
    ++decoder_.depth_;
}

std::shared_ptr<DocumentDecoder> DocumentDecoder::init(TypeTable table, DecodeOptions options) {
    return std::make_shared<DocumentDecoder>(std::move(table), std::move(options));
}

DocumentDecoder::DocumentDecoder(TypeTable table, DecodeOptions options)
    : table_(table), options_(std::move(options)), encoder_(DocumentEncoder::init(std::move(table))) {}

void DocumentDecoder::startCall() {
    labels_.clear();
    depth_ = 0;
}

std::shared_ptr<TarvoCoreObject> DocumentDecoder::decode(const JSONValue& value, std::string_view className) {
    startCall();
    assignLabels(value, false);
    return decodeObject(className, value, "");
}

std::shared_ptr<TarvoCoreObject> DocumentDecoder::decodeDocument(const JSONValue& value, const ValidatorMaker& makeValidator) {
    const JSONObject* object = value.objectValue();
    if (object == nullptr) {
        throw DecodeError("", "A document is a JSON object");
    }
    std::shared_ptr<TarvoCoreObject> document = makeObject("TarvoCoreDataDocument", "");
    const TypeEntry& entry = entryForClass("TarvoCoreDataDocument", "");
    startCall();
    assignLabels(value, false);
    if (!makeValidator) {
        decodeMembers(*object, *document, entry, "", true, std::nullopt, std::nullopt);
        return document;
    }

    // The kept validator comes back whatever happens.
    struct Restore {
        DecodeOptions& options;
        std::shared_ptr<const ValueValidator> kept;
        ~Restore() { options.validator = std::move(kept); }
    } restore{options_, options_.validator};

    JSONObject constants;
    JSONObject others;
    for (const JSONObject::Entry& member : object->entries()) {
        (member.key == "constants" ? constants : others).setValue(member.value, member.key);
    }
    options_.validator = nullptr;
    decodeMembers(constants, *document, entry, "", true, std::nullopt, std::nullopt);
    options_.validator = makeValidator(*document);
    decodeMembers(others, *document, entry, "", true, std::nullopt, std::nullopt);
    return document;
}

std::map<std::string, std::string> DocumentDecoder::assignedIDs() const {
    std::map<std::string, std::string> ids;
    for (const auto& [label, key] : labels_) {
        ids.emplace(label, key ? key->string() : std::string());
    }
    return ids;
}

const TypeEntry& DocumentDecoder::entryForClass(std::string_view className, const std::string& path) const {
    const TypeEntry* entry = table_.entryForClassName(className);
    if (entry == nullptr) {
        throw DecodeError(path, "The type table has no class " + std::string(className));
    }
    return *entry;
}

void DocumentDecoder::assignLabels(const JSONValue& value, bool skipTopID) {
    const Nesting nesting(*this, "");
    if (const JSONObject* object = value.objectValue()) {
        const JSONValue* id = skipTopID ? nullptr : object->value("id");
        if (id != nullptr && id->stringValue() != nullptr) {
            const std::string& label = *id->stringValue();
            if (labels_.contains(label)) {
                throw DecodeError("", "The id " + label + " is on more than one node");
            }
            std::shared_ptr<TarvoCoreDataKey> key;
            if (options_.keepsIDs && options_.keySource) {
                key = options_.keySource(label);
            }
            labels_.emplace(label, key ? std::move(key) : TarvoCoreDataKey::uniqueKey());
        }
        for (const JSONObject::Entry& entry : object->entries()) {
            assignLabels(entry.value, false);
        }
    } else if (const JSONArray* array = value.arrayValue()) {
        for (const JSONValue& element : *array) {
            assignLabels(element, false);
        }
    }
}

std::shared_ptr<TarvoCoreObject> DocumentDecoder::decodeObject(std::string_view className, const JSONValue& value,
                                                               const std::string& path) {
    const Nesting nesting(*this, path);
    const JSONObject* json = value.objectValue();
    if (json == nullptr) {
        throw DecodeError(path, "Expected a JSON object");
    }
    const TypeEntry& entry = entryForClass(className, path);
    std::shared_ptr<TarvoCoreObject> object = makeObject(entry.objc, path);

    if (entry.role == TypeEntry::Role::variant) {
        const TypeEntry& member = chooseMember(entry, json->value("type"), path);
        std::shared_ptr<TarvoCoreObject> memberObject = makeObject(member.objc, path);
        decodeMembers(*json, *memberObject, member, path, true, std::nullopt, Owner{*object, entry});
        object->setValueForKey(TarvoCoreValue(memberObject), "object");
        return object;
    }
    if (const PropertyEntry* flattened = flattenedProperty(entry)) {
        const TypeEntry& wrapperEntry = entryForClass(flattened->className.value_or(""), path);
        const TypeEntry& member = chooseMember(wrapperEntry, json->value("type"), path);
        std::shared_ptr<TarvoCoreObject> wrapper = makeObject(wrapperEntry.objc, path);
        std::shared_ptr<TarvoCoreObject> memberObject = makeObject(member.objc, path);
        decodeMembers(*json, *object, entry, path, true, Content{*memberObject, member}, std::nullopt);
        wrapper->setValueForKey(TarvoCoreValue(memberObject), "object");
        object->setValueForKey(TarvoCoreValue(wrapper), flattened->objc);
        return object;
    }
    decodeMembers(*json, *object, entry, path, true, std::nullopt, std::nullopt);
    return object;
}

const TypeEntry& DocumentDecoder::chooseMember(const TypeEntry& variant, const JSONValue* type, const std::string& path) const {
    std::vector<const TypeEntry*> candidates;
    for (const std::string& className : variant.members) {
        const TypeEntry* member = table_.entryForClassName(className);
        if (member != nullptr && (options_.allowUnreleased || !member->isUnreleased())) {
            candidates.push_back(member);
        }
    }
    if (type != nullptr && type->stringValue() != nullptr) {
        for (const TypeEntry* candidate : candidates) {
            if (candidate->name == *type->stringValue()) {
                return *candidate;
            }
        }
    }
    std::vector<std::string> allowed;
    allowed.reserve(candidates.size());
    for (const TypeEntry* candidate : candidates) {
        allowed.push_back(candidate->name);
    }
    const std::string typePath = memberPath(path, "type");
    if (type == nullptr) {
        throw DecodeError(typePath, "The node needs a type", std::move(allowed));
    }
    throw DecodeError(typePath, "Unknown type " + type->text(false), std::move(allowed));
}

std::vector<std::string> DocumentDecoder::memberNames(const TypeEntry& entry, const TypeEntry* contentEntry,
                                                      bool withText) const {
    std::vector<std::string> names;
    const auto add = [&names](const TypeEntry& from) {
        for (const PropertyEntry& property : from.properties) {
            const bool structural = property.kind == PropertyKind::payload || property.kind == PropertyKind::payloadArray ||
                                    property.kind == PropertyKind::text;
            if (!structural && !property.isFlattened() && !property.isHidden()) {
                names.push_back(property.name);
            }
        }
    };
    add(entry);
    if (contentEntry != nullptr) {
        add(*contentEntry);
    }
    if (withText) {
        names.insert(names.end(), textMemberNames().begin(), textMemberNames().end());
    }
    return names;
}

void DocumentDecoder::decodeMembers(const JSONObject& json, TarvoCoreObject& object, const TypeEntry& entry,
                                    const std::string& path, bool isNew, std::optional<Content> content,
                                    std::optional<Owner> owner) {
    const Nesting nesting(*this, path);
    const PropertyEntry* text = textProperty(entry);
    TarvoCoreObject* textTarget = &object;
    const TypeEntry* textEntry = &entry;
    if (text == nullptr && content) {
        text = textProperty(content->entry);
        textTarget = &content->object;
        textEntry = &content->entry;
    }
    JSONObject textMembers;
    const TypeEntry& typeEntry = content ? content->entry : entry;

    for (const JSONObject::Entry& member : json.entries()) {
        const std::string path2 = memberPath(path, member.key);
        if (text != nullptr && RichTextCoding::isMemberName(member.key)) {
            textMembers.setValue(member.value, member.key);
            continue;
        }
        const auto writable = [](const PropertyEntry* property) {
            return property != nullptr && property->kind != PropertyKind::payload &&
                   property->kind != PropertyKind::payloadArray && !property->isFlattened();
        };
        if (const PropertyEntry* property = entry.property(member.key); writable(property)) {
            writeProperty(*property, object, entry, member.value, path2, isNew);
            continue;
        }
        if (content) {
            if (const PropertyEntry* property = content->entry.property(member.key); writable(property)) {
                writeProperty(*property, content->object, content->entry, member.value, path2, isNew);
                continue;
            }
        }
        if (member.key == "type") {
            const std::string* given = member.value.stringValue();
            if (given == nullptr || *given != typeEntry.name) {
                throw DecodeError(path2, "The type of a node cannot change. It is " + typeEntry.name);
            }
            continue;
        }
        if (member.key == "id") {
            if (owner && owner->entry.isKeyed()) {
                applyID(member.value, owner->object, path2, isNew);
                if (isNew) {
                    shareKey(owner->object, object);
                }
                continue;
            }
            if (entry.isKeyed()) {
                applyID(member.value, object, path2, isNew);
                continue;
            }
        }
        throw DecodeError(path2, typeEntry.name + " has no property with this name",
                          memberNames(entry, content ? &content->entry : nullptr, text != nullptr));
    }

    if (text != nullptr && !textMembers.isEmpty()) {
        decodeText(*text, *textTarget, *textEntry, textMembers, path, *this);
    }
}

void DocumentDecoder::applyID(const JSONValue& value, TarvoCoreObject& object, const std::string& path, bool isNew) {
    const std::string* id = value.stringValue();
    if (id == nullptr) {
        throw DecodeError(path, "An id is a string");
    }
    if (isNew) {
        const auto label = labels_.find(*id);
        if (label == labels_.end()) {
            throw DecodeError(path, "No key for the id " + *id);
        }
        object.setValueForKey(TarvoCoreValue(label->second), "key");
        return;
    }
    const std::string current = keyText(&object);
    if (*id != current) {
        throw DecodeError(path, "The id of a node cannot change. It is " + current);
    }
}

} // namespace TarvoCLI::JSON
