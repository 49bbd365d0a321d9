/*
 * Answers, as JSON, which object types the type table offers and what one of them looks like.
 * Kinds, allowed values and nesting come from the table's records, while defaults come from a
 * newly made object: describe finds the owner with flatteningOwner, lets makeExample build the
 * object, encodes it verbosely and looks up member defaults in that result by JSON name. The same
 * object is then encoded plainly as the example. parents runs the relation backwards and searches
 * the table for arrays that can hold the type. The TypeEntry pointers handed out lead into the
 * table's content and must not outlive it.
 */
#include "TarvoCLI/json/TypeDescription.hpp"

#include "TarvoCore/api/TarvoCoreClassRegistry.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <algorithm>
#include <utility>

namespace TarvoCLI::JSON {

// A text property has no single JSON member; textMembers writes these rows in its place, in this
// order. The name is also the key under which the default is looked up in the encoded example, so
// it has to match what the encoder writes. The size is repeated in the header's declaration: a row
// too many does not compile, and a row too few leaves an empty one at the end.
const std::array<TypeDescription::TextMember, 13> TypeDescription::textMemberTable{{
    {"text", "string", "The plain text. A write of text alone keeps the style of the first run. {name} inserts a constant."},
    {"runs", "array",
     "Objects with range [start, end) in UTF-16 units and the style members font to baselineOffset. Left out when "
     "the text has one style; the style is then on the node. A write replaces all runs."},
    {"font", "string",
     "The PostScript name of the font. Bold and italic are fonts of their own: to make Helvetica text bold, set font "
     "to Helvetica-Bold. The system must have the font. A name that it does not have fails, and the message lists "
     "the fonts of the family."},
    {"size", "number", "The font size in points."},
    {"color", "color", "#RRGGBBAA, or an object with space and components. A constant is not possible here."},
    {"kern", "number", "Extra space between characters, in points."},
    {"underline", "bool", "A single underline."},
    {"strikethrough", "bool", "A single strikethrough."},
    {"baselineOffset", "number", "The offset from the baseline, in points."},
    {"alignment", "enum", "For the whole text."},
    {"lineHeight", "number", "Extra space between lines, in points. For the whole text."},
    {"paragraphSpacing", "number", "Space after each paragraph, in points. For the whole text."},
    {"paragraphSpacingBefore", "number", "Space before each paragraph, in points. For the whole text."},
}};

namespace {

// Merges kinds that look alike to a reader of the JSON. cgColor becomes "color", the text that
// kind color has anyway; foreignKey becomes "keyReference", and describeProperty adds
// foreignKeyNote to tell the two apart. Kinds not named here keep their table text. "array" is no
// table text, so propertyKindNamed cannot read it back.
[[nodiscard]] std::string_view kindName(PropertyKind kind) noexcept {
    switch (kind) {
    case PropertyKind::cgColor:
        return "color";
    case PropertyKind::foreignKey:
        return "keyReference";
    case PropertyKind::objectArray:
    case PropertyKind::variantArray:
        return "array";
    case PropertyKind::variant:
        return "object";
    default:
        return propertyKindText(kind);
    }
}

// The result points into type.properties and is null when nothing is flattened. Of several
// flattened properties the first in table order counts.
[[nodiscard]] const PropertyEntry* firstFlattened(const TypeEntry& type) noexcept {
    const auto found = std::find_if(type.properties.begin(), type.properties.end(),
                                    [](const PropertyEntry& property) { return property.isFlattened(); });
    return found == type.properties.end() ? nullptr : &*found;
}

[[nodiscard]] JSONObject memberHead(std::string_view name, std::string_view kind, std::string_view note) {
    JSONObject head;
    head.setValue(JSONValue(std::string(name)), "name");
    head.setValue(JSONValue(std::string(kind)), "kind");
    // A member without a note has no "note" key at all, rather than an empty text.
    if (!note.empty()) {
        head.setValue(JSONValue(std::string(note)), "note");
    }
    return head;
}

[[nodiscard]] JSONValue texts(const std::vector<std::string>& names) {
    JSONArray list;
    list.reserve(names.size());
    for (const std::string& name : names) {
        list.emplace_back(name);
    }
    return JSONValue(std::move(list));
}

// The verbose form supplies the defaults and the plain form the example; the two differ in the
// verbose flag alone.
constexpr EncodeOptions verboseOptions{.verbose = true, .includeHidden = false, .depth = std::nullopt, .lossless = false};
constexpr EncodeOptions plainOptions{.verbose = false, .includeHidden = false, .depth = std::nullopt, .lossless = false};

} // namespace

TypeDescription::TypeDescription(TypeTable table, std::shared_ptr<DocumentEncoder> encoder) noexcept
    : table_(std::move(table)), encoder_(std::move(encoder)) {}

TypeDescription TypeDescription::init(TypeTable table) {
    // The encoder gets its table before the move. As two arguments of one call these could be
    // evaluated in either order, and the table might already be moved from when the encoder is
    // made.
    auto encoder = DocumentEncoder::init(table);
    return TypeDescription(std::move(table), std::move(encoder));
}

std::vector<const TypeEntry*> TypeDescription::describableTypes() const {
    std::vector<const TypeEntry*> result;
    for (const TypeEntry& type : table_.types()) {
        // A type that flattens a variant is left out because the variant's members are listed
        // instead; describe then adds the owner's members to theirs.
        if (type.role == TypeEntry::Role::object && !type.isUnreleased() && firstFlattened(type) == nullptr) {
            result.push_back(&type);
        }
    }
    return result;
}

JSONValue TypeDescription::listByFamily() const {
    JSONObject families;
    for (const TypeEntry* type : describableTypes()) {
        const std::string& key = type->family ? *type->family : type->group;
        // A new key starts as a null value, which becomes an array at the first type of that
        // family. Later types append to the same array through the reference. A type without a
        // family is filed under its group.
        JSONValue& names = families[key];
        if (names.isNull()) {
            names = JSONValue(JSONArray{});
        }
        names.arrayValue()->emplace_back(type->name);
    }
    return JSONValue(std::move(families));
}

const TypeEntry* TypeDescription::flatteningOwner(const TypeEntry& type) const {
    // Needed before the comparison below: two empty optionals are equal, so a type without
    // memberOf would match a flattened property that has no class.
    if (!type.memberOf) {
        return nullptr;
    }
    for (const TypeEntry& candidate : table_.types()) {
        for (const PropertyEntry& property : candidate.properties) {
            if (property.isFlattened() && property.className == type.memberOf) {
                return &candidate;
            }
        }
    }
    return nullptr;
}

// Builds from the inside out: the instance, a wrapper that holds it under "object", and an owner
// that holds the wrapper under the flattened property's key-value name. Without an owner, or when
// the registry lacks the class of the owner or the wrapper, the bare instance is the example.
std::shared_ptr<TarvoCoreObject> TypeDescription::makeExample(const TypeEntry& type, const TypeEntry* owner) const {
    std::shared_ptr<TarvoCoreObject> instance = TarvoCoreClassRegistry::make(type.objc);
    if (instance == nullptr) {
        throw EncodeError::unknownClass(type.objc);
    }
    const PropertyEntry* flattened = owner != nullptr ? firstFlattened(*owner) : nullptr;
    if (flattened == nullptr || !flattened->className || TarvoCoreClassRegistry::entry(owner->objc) == nullptr ||
        TarvoCoreClassRegistry::entry(*flattened->className) == nullptr) {
        return instance;
    }
    std::shared_ptr<TarvoCoreObject> wrapper = TarvoCoreClassRegistry::make(*flattened->className);
    std::shared_ptr<TarvoCoreObject> example = TarvoCoreClassRegistry::make(owner->objc);
    // Standard exceptions from the key-value writes are turned into EncodeError, so a caller of
    // describe has one type to catch for a failed example.
    try {
        wrapper->setValueForKey(TarvoCoreValue(instance), "object");
        example->setValueForKey(TarvoCoreValue(wrapper), flattened->objc);
    } catch (const std::exception&) {
        throw EncodeError::unexpectedValue(owner->objc, flattened->objc);
    }
    return example;
}

// Turns member classes into JSON names, in the variant's order. Classes without a record and
// unreleased types are dropped without an error, so the result can be shorter than members, or
// empty.
std::vector<std::string> TypeDescription::variantMemberNames(const TypeEntry& variant) const {
    std::vector<std::string> names;
    for (const std::string& member : variant.members) {
        const TypeEntry* type = table_.entryForClassName(member);
        if (type != nullptr && !type->isUnreleased()) {
            names.push_back(type->name);
        }
    }
    return names;
}

JSONObject TypeDescription::describeProperty(const PropertyEntry& property, const JSONObject& defaults) const {
    JSONObject description = memberHead(property.name, kindName(property.kind),
                                        property.kind == PropertyKind::foreignKey ? foreignKeyNote : std::string_view{});
    // An enumeration name without a record adds no "values" and is not an error.
    if (const EnumEntry* entry = property.enumName ? table_.enumNamed(*property.enumName) : nullptr) {
        std::vector<std::string> values;
        for (const EnumEntry::Case& c : entry->cases) {
            values.push_back(c.name);
        }
        description.setValue(texts(values), "values");
    }
    // Nesting takes one of three forms. A variant lists its member types; a class that flattens a
    // variant lists the members of that variant; another class gives its own name under "of". A
    // class without a record adds neither key.
    if (const TypeEntry* type = property.className ? table_.entryForClassName(*property.className) : nullptr) {
        if (type->role == TypeEntry::Role::variant) {
            description.setValue(texts(variantMemberNames(*type)), "types");
        } else if (const PropertyEntry* flattened = firstFlattened(*type); flattened != nullptr && flattened->className) {
            const TypeEntry* variant = table_.entryForClassName(*flattened->className);
            // "types" is written even when the variant has no record; the list is then empty.
            description.setValue(texts(variant != nullptr ? variantMemberNames(*variant) : std::vector<std::string>{}),
                                 "types");
        } else {
            description.setValue(JSONValue(type->name), "of");
        }
    }
    // This flag and the next are written when true; a missing key means false.
    if (property.isNullable()) {
        description.setValue(JSONValue(true), "nullable");
    }
    if (property.isReadonly()) {
        description.setValue(JSONValue(true), "readOnly");
    }
    // The lookup is by JSON name at the top level of the encoded object. A member that the encoder
    // left out gets no "default".
    if (const JSONValue* value = defaults.value(property.name)) {
        description.setValue(*value, "default");
    }
    return description;
}

std::vector<JSONValue> TypeDescription::textMembers(const JSONObject& defaults) const {
    std::vector<JSONValue> members;
    for (const TextMember& row : textMemberTable) {
        JSONObject member = memberHead(row.name, row.kind, row.note);
        // A row has no room for a list of values, so alignment gets its five here. They are fixed
        // texts and do not follow an enumeration record.
        if (row.name == "alignment") {
            member.setValue(texts({"left", "center", "right", "justified", "natural"}), "values");
        }
        if (const JSONValue* value = defaults.value(row.name)) {
            member.setValue(*value, "default");
        }
        members.emplace_back(std::move(member));
    }
    return members;
}

// An object type is a place when the element class of one of its arrays is among the candidates.
// Properties that hold a single object are not considered. Places come out as "type.property", in
// table order.
std::vector<std::string> TypeDescription::parents(const std::vector<std::string>& candidates) const {
    std::vector<std::string> places;
    for (const TypeEntry& container : table_.types()) {
        if (container.role != TypeEntry::Role::object) {
            continue;
        }
        const PropertyEntry* flattened = firstFlattened(container);
        const TypeEntry* variant =
            flattened != nullptr && flattened->className ? table_.entryForClassName(*flattened->className) : nullptr;
        for (const PropertyEntry& property : container.properties) {
            if ((property.kind != PropertyKind::objectArray && property.kind != PropertyKind::variantArray) ||
                !property.className ||
                std::find(candidates.begin(), candidates.end(), *property.className) == candidates.end()) {
                continue;
            }
            if (variant == nullptr) {
                places.push_back(container.name + "." + property.name);
                continue;
            }
            // A container that flattens a variant is not listed under its own name, so its array
            // is credited to the variant's members of family Group. With three members of the
            // families Group, Shape and Group, one matching array gives two places, one for each
            // Group type and none for the Shape.
            for (const std::string& member : variant->members) {
                const TypeEntry* type = table_.entryForClassName(member);
                if (type != nullptr && type->family == "Group") {
                    places.push_back(type->name + "." + property.name);
                }
            }
        }
    }
    return places;
}

std::optional<JSONValue> TypeDescription::describe(std::string_view name) const {
    const TypeEntry* type = table_.entryNamed(name);
    // The name index holds variants too, so the role is tested as well. An unreleased type answers
    // like an unknown name.
    if (type == nullptr || type->role != TypeEntry::Role::object || type->isUnreleased()) {
        return std::nullopt;
    }
    JSONObject answer;
    answer.setValue(JSONValue(type->name), "type");
    answer.setValue(JSONValue(type->family ? *type->family : type->group), "family");
    const TypeEntry* owner = flatteningOwner(*type);
    const std::shared_ptr<TarvoCoreObject> example = makeExample(*type, owner);
    const JSONValue verbose = encoder_->encode(*example, verboseOptions);
    // This refers into verbose, which therefore has to live until the last member is described.
    const JSONObject& defaults = *verbose.objectValue();

    JSONArray properties;
    // With an owner, the id is the owner's, so the owner's flag decides and the content's own flag
    // is not looked at.
    if (owner != nullptr ? owner->isKeyed() : type->isKeyed()) {
        properties.emplace_back(memberHead("id", "key", "Set by the server. Read only."));
    }
    std::vector<const PropertyEntry*> listed;
    if (owner != nullptr) {
        for (const PropertyEntry& property : owner->properties) {
            listed.push_back(&property);
        }
    }
    for (const PropertyEntry& property : type->properties) {
        listed.push_back(&property);
    }
    for (const PropertyEntry* property : listed) {
        // The flattened property is skipped because the members of the content it holds are in the
        // list themselves; naming it too would describe a nesting level that the flattened JSON
        // does not have.
        if (property->isHidden() || property->isFlattened() || property->kind == PropertyKind::payload ||
            property->kind == PropertyKind::payloadArray) {
            continue;
        }
        if (property->kind == PropertyKind::text) {
            for (JSONValue& member : textMembers(defaults)) {
                properties.push_back(std::move(member));
            }
            continue;
        }
        properties.emplace_back(describeProperty(*property, defaults));
    }
    answer.setValue(JSONValue(std::move(properties)), "properties");

    // An array names the class of its elements. Content sits inside an owner, so the owner's class
    // is the one to search for. Without an owner, an array can name the class itself or the
    // variant that the class is a member of.
    std::vector<std::string> candidates;
    if (owner != nullptr) {
        candidates.push_back(owner->objc);
    } else {
        candidates.push_back(type->objc);
        if (type->memberOf) {
            candidates.push_back(*type->memberOf);
        }
    }
    // When no array can hold the type, the "parents" key is left out instead of being written
    // empty.
    if (const std::vector<std::string> places = parents(candidates); !places.empty()) {
        answer.setValue(texts(places), "parents");
    }
    answer.setValue(encoder_->encode(*example, plainOptions), "example");
    return JSONValue(std::move(answer));
}

} // namespace TarvoCLI::JSON
