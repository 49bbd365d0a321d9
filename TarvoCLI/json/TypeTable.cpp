/*
 * Parses the JSON text of the type table into records and serves lookups by class, by JSON name
 * and by enumeration name. load first reads enumerations and then types; its readers share one
 * error slot, so the first mismatch stops the rest. After that it builds the indexes over the
 * finished records. The content is const behind a shared pointer, so copies of a table share it
 * and entry pointers hold while one copy lives. Records refer to each other by name, and a later
 * lookup gives null when nothing matches.
 */
#include "TarvoCLI/json/TypeTable.hpp"

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/json/TypeTableResource.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace TarvoCLI::JSON {

// Both EntryMaps point into types, so types must not grow or be reordered once they are filled.
// Moving the shared pointer leaves the records where they are.
struct TypeTable::Content {
    std::vector<TypeEntry> types;
    EnumMap enums;
    EntryMap typesByClass;
    EntryMap typesByName;
};

namespace {

// Reads the members of one record; the first mismatch is kept, prefixed by
// where the record sits, and every later read gives none.
class RecordReader {
public:
    // Readers of nested records are given the same error slot. A value that is not an object
    // leaves object_ null, and member then gives null for whatever key is asked.
    RecordReader(const JSONValue& value, std::string place, std::optional<std::string>& error)
        : object_(value.objectValue()), place_(std::move(place)), error_(error) {
        if (object_ == nullptr) {
            fail("is not an object");
        }
    }

    // None has two meanings: an optional field that is absent, which is no error, or a failure,
    // which is then in the error slot. A field that is present with another type fails even when
    // it is optional.
    [[nodiscard]] std::optional<std::string> text(std::string_view key, bool required) {
        const JSONValue* value = member(key, required);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (const std::string* text = value->stringValue()) {
            return *text;
        }
        fail(field(key) + " is not a text");
        return std::nullopt;
    }

    // An optional flag: false when absent.
    [[nodiscard]] bool flag(std::string_view key) {
        const JSONValue* value = member(key, false);
        if (value == nullptr) {
            return false;
        }
        if (const std::optional<bool> flag = value->boolValue()) {
            return *flag;
        }
        fail(field(key) + " is not a boolean");
        return false;
    }

    [[nodiscard]] std::optional<std::int64_t> integer(std::string_view key) {
        const JSONValue* value = member(key, true);
        if (value == nullptr) {
            return std::nullopt;
        }
        const std::optional<double> number = value->numberValue();
        // A double holds whole numbers exactly up to 2^53, which is 9007199254740992; above that
        // neighbours merge, so larger values are refused. 2.5 fails because trunc gives 2, NaN
        // because it is unequal to itself, and infinity passes that test but not the bound. The
        // cast below thus stays within the range of int64.
        if (!number || std::trunc(*number) != *number || std::fabs(*number) > 9007199254740992.0) {
            fail(field(key) + " is not an integer");
            return std::nullopt;
        }
        return static_cast<std::int64_t>(*number);
    }

    // The pointer leads into the parsed document, not into a copy, so the document has to stay
    // alive while it is used. The same holds for object.
    [[nodiscard]] const JSONArray* array(std::string_view key, bool required) {
        const JSONValue* value = member(key, required);
        if (value == nullptr) {
            return nullptr;
        }
        if (const JSONArray* array = value->arrayValue()) {
            return array;
        }
        fail(field(key) + " is not an array");
        return nullptr;
    }

    [[nodiscard]] const JSONObject* object(std::string_view key) {
        const JSONValue* value = member(key, true);
        if (value == nullptr) {
            return nullptr;
        }
        if (const JSONObject* object = value->objectValue()) {
            return object;
        }
        fail(field(key) + " is not an object");
        return nullptr;
    }

    // An absent list is empty and no error. One bad element discards the texts read before it, so
    // no partial list is returned.
    [[nodiscard]] std::vector<std::string> texts(std::string_view key) {
        std::vector<std::string> result;
        const JSONArray* list = array(key, false);
        if (list == nullptr) {
            return result;
        }
        for (const JSONValue& element : *list) {
            const std::string* text = element.stringValue();
            if (text == nullptr) {
                fail(field(key) + " holds an element that is not a text");
                return {};
            }
            result.push_back(*text);
        }
        return result;
    }

    // Keeps the first message and ignores later ones. With the place "Type 3 property 2", a
    // missing name gives: Type 3 property 2 lacks the required field "name". Indexes start at 0,
    // so that is the fourth type and its third property.
    void fail(const std::string& what) {
        if (!error_) {
            error_ = place_ + " " + what;
        }
    }

    // Looks at the shared slot, so it also turns false when a nested reader has failed.
    [[nodiscard]] bool ok() const noexcept { return !error_; }
    [[nodiscard]] const std::string& place() const noexcept { return place_; }

private:
    [[nodiscard]] static std::string field(std::string_view key) { return "field \"" + std::string(key) + "\""; }

    // The field reads go through here, which is how one failure silences the rest: once the slot
    // is set, nothing is looked up and the caller gets the same null as for an absent field.
    [[nodiscard]] const JSONValue* member(std::string_view key, bool required) {
        if (error_ || object_ == nullptr) {
            return nullptr;
        }
        const JSONValue* value = object_->value(key);
        if (value == nullptr && required) {
            fail("lacks the required " + field(key));
        }
        return value;
    }

    const JSONObject* object_;
    std::string place_;
    // The slot belongs to the caller and must outlive the reader.
    std::optional<std::string>& error_;
};

// The value_or fallbacks let reading go on after a failure. They do not reach a finished table,
// because load returns the error and drops what was read.
[[nodiscard]] PropertyEntry readProperty(const JSONValue& value, std::string place, std::optional<std::string>& error) {
    RecordReader reader(value, std::move(place), error);
    PropertyEntry entry;
    entry.objc = reader.text("objc", true).value_or("");
    entry.name = reader.text("name", true).value_or("");
    if (const std::optional<std::string> kind = reader.text("kind", true)) {
        if (const std::optional<PropertyKind> known = propertyKindNamed(*kind)) {
            entry.kind = *known;
        } else {
            // Without this the entry would silently keep its default kind, string.
            reader.fail("has the unknown kind \"" + *kind + "\"");
        }
    }
    entry.enumName = reader.text("enum", false);
    entry.className = reader.text("class", false);
    entry.nullable = reader.flag("nullable");
    entry.readonly = reader.flag("readonly");
    entry.getter = reader.text("getter", false);
    entry.hidden = reader.flag("hidden");
    entry.flatten = reader.flag("flatten");
    return entry;
}

[[nodiscard]] TypeEntry readType(const JSONValue& value, std::string place, std::optional<std::string>& error) {
    RecordReader reader(value, std::move(place), error);
    TypeEntry entry;
    entry.objc = reader.text("objc", true).value_or("");
    entry.group = reader.text("group", true).value_or("");
    if (const std::optional<std::string> role = reader.text("role", true)) {
        if (const std::optional<TypeEntry::Role> known = roleNamed(*role)) {
            entry.role = *known;
        } else {
            reader.fail("has the unknown role \"" + *role + "\"");
        }
    }
    entry.name = reader.text("name", true).value_or("");
    entry.memberOf = reader.text("memberOf", false);
    entry.family = reader.text("family", false);
    entry.keyed = reader.flag("keyed");
    entry.unreleased = reader.flag("unreleased");
    entry.members = reader.texts("members");
    if (const JSONArray* properties = reader.array("properties", true)) {
        entry.properties.reserve(properties->size());
        // The loop ends at the first bad property. The place text was moved into the reader, so it
        // is read back from there for the longer place.
        for (std::size_t i = 0; i < properties->size() && reader.ok(); ++i) {
            entry.properties.push_back(readProperty((*properties)[i],
                                                    reader.place() + " property " + std::to_string(i), error));
        }
    }
    return entry;
}

[[nodiscard]] EnumEntry readEnum(const JSONValue& value, std::string place, std::optional<std::string>& error) {
    RecordReader reader(value, std::move(place), error);
    EnumEntry entry;
    entry.objc = reader.text("objc", true).value_or("");
    entry.xsd = reader.text("xsd", true).value_or("");
    if (const JSONArray* cases = reader.array("cases", true)) {
        entry.cases.reserve(cases->size());
        for (std::size_t i = 0; i < cases->size() && reader.ok(); ++i) {
            // A case has its own reader and place, so a message names both the enumeration and the
            // index of the case.
            RecordReader caseReader((*cases)[i], reader.place() + " case " + std::to_string(i), error);
            EnumEntry::Case c;
            c.objc = caseReader.text("objc", true).value_or("");
            c.name = caseReader.text("name", true).value_or("");
            c.value = caseReader.integer("value").value_or(0);
            entry.cases.push_back(std::move(c));
        }
    }
    entry.xsdOnly = reader.texts("xsdOnly");
    return entry;
}

} // namespace

TypeTable::TypeTable(std::shared_ptr<const Content> content) noexcept : content_(std::move(content)) {}

std::expected<TypeTable, std::string> TypeTable::load(std::string_view bytes) {
    std::expected<JSONValue, JSONReadError> document = JSONValue::fromData(bytes);
    if (!document) {
        return std::unexpected(document.error().description());
    }
    std::optional<std::string> error;
    auto content = std::make_shared<Content>();
    RecordReader top(*document, "The table", error);
    const JSONObject* enums = top.object("enums");
    // When enums could not be read, this gives null as well, because the slot is already set.
    const JSONArray* types = top.array("types", true);
    if (enums != nullptr) {
        for (const JSONObject::Entry& member : enums->entries()) {
            EnumEntry entry = readEnum(member.value, "Enumeration \"" + member.key + "\"", error);
            // Tested before the insert, so that a partly read enumeration does not enter the map.
            if (error) {
                break;
            }
            content->enums.insert_or_assign(member.key, std::move(entry));
        }
    }
    if (types != nullptr && !error) {
        content->types.reserve(types->size());
        for (std::size_t i = 0; i < types->size() && !error; ++i) {
            content->types.push_back(readType((*types)[i], "Type " + std::to_string(i), error));
        }
    }
    if (error) {
        return std::unexpected(*error);
    }
    // Runs after the last push_back, since a vector that grows moves its records and would leave
    // the indexed pointers dangling. The class is the unique key, and a second record for it makes
    // the load fail.
    for (const TypeEntry& entry : content->types) {
        if (!content->typesByClass.emplace(entry.objc, &entry).second) {
            return std::unexpected("The class \"" + entry.objc + "\" has two type records");
        }
        // Scalar and excluded types can be found by class but not by JSON name. emplace keeps the
        // first holder of a name, so a later type of the same name is found by class alone.
        if (entry.isObjectOrVariant()) {
            content->typesByName.emplace(entry.name, &entry);
        }
    }
    return TypeTable(std::move(content));
}

const TypeTable& TypeTable::shared() {
    // A function-local static: made exactly once, also when several threads
    // ask at the same moment; never destroyed, since tasks may read it while
    // the process exits.
    static const TypeTable* const table = [] {
        std::expected<TypeTable, std::string> loaded = load(Detail::typeTableText());
        // A table that cannot be loaded ends the process, so callers of shared have no error to
        // test for.
        if (!loaded) {
            std::fprintf(stderr, "TypeTable.json is not readable: %s\n", loaded.error().c_str());
            // abort does not have to flush open streams, so the message is pushed out first.
            std::fflush(stderr);
            std::abort();
        }
        return new TypeTable(std::move(*loaded));
    }();
    return *table;
}

// These references lead into the shared content and hold as long as some table that shares it.
const std::vector<TypeEntry>& TypeTable::types() const noexcept { return content_->types; }
const TypeTable::EnumMap& TypeTable::enums() const noexcept { return content_->enums; }
const TypeTable::EntryMap& TypeTable::typesByClass() const noexcept { return content_->typesByClass; }
const TypeTable::EntryMap& TypeTable::typesByName() const noexcept { return content_->typesByName; }

// The object's class name has to match a record exactly. A null object gives null, just as an
// unknown class does.
const TypeEntry* TypeTable::entryForObject(const TarvoCoreObject* object) const noexcept {
    return object == nullptr ? nullptr : entryForClassName(object->className());
}

const TypeEntry* TypeTable::entryForClassName(std::string_view className) const noexcept {
    const auto found = content_->typesByClass.find(className);
    return found == content_->typesByClass.end() ? nullptr : found->second;
}

const TypeEntry* TypeTable::entryNamed(std::string_view name) const noexcept {
    const auto found = content_->typesByName.find(name);
    return found == content_->typesByName.end() ? nullptr : found->second;
}

// The name is the member key under "enums" in the JSON, not the record's objc or xsd text.
const EnumEntry* TypeTable::enumNamed(std::string_view name) const noexcept {
    const auto found = content_->enums.find(name);
    return found == content_->enums.end() ? nullptr : &found->second;
}

bool TypeTable::isGroupType(std::string_view name) const noexcept {
    const TypeEntry* entry = entryNamed(name);
    // A type without a family gives false, since an empty optional is unequal to a text.
    return entry != nullptr && entry->family == "Group";
}

} // namespace TarvoCLI::JSON
