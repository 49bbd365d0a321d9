// The handlers of set_constants and delete_constants: the document's
// constant list edited directly, by name, with the name rules of equations
// (ConstantName.hpp), and the nodes that still use a deleted name listed.
#include "TarvoCLI/mcp/WriteHandlers.hpp"

#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/json/PropertyReading.hpp"
#include "TarvoCLI/mcp/DocumentOutline.hpp"
#include "TarvoCLI/mcp/NodeSearch.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/WriteEdit.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"
#include "TarvoCLI/presets/ConstantName.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// Builds the error and leaves the throw to the caller, so the point where a handler stops stays
// visible there.
[[nodiscard]] ToolError invalidArguments(std::string message)
{
    return ToolError(ToolError::Code::invalidArguments, std::move(message));
}

// The document's constants property, with its element class.
[[nodiscard]] const JSON::PropertyEntry& constantsProperty(const DocumentEdit& edit)
{
    // The lookup goes from the document's class to its property named constants. An entry without
    // a class name is refused as well, because handleSetConstants dereferences className when it
    // decodes a constant and does not test it again.
    const JSON::TypeEntry* type = edit.table().entryForObject(edit.document().get());
    const JSON::PropertyEntry* property = type != nullptr ? type->property("constants") : nullptr;
    if (property == nullptr || !property->className) {
        throw ToolError(ToolError::Code::invalidParent, "The type table has no list of constants");
    }
    return *property;
}

// Returns a list of its own: adding or dropping members does not reach the document until the list
// goes back through setDocumentList. The constants in it are shared pointers. A property that
// holds something other than a list counts as an empty one.
[[nodiscard]] TarvoCoreArray<TarvoCoreObject> constantsOf(const DocumentEdit& edit, const JSON::PropertyEntry& property)
{
    const TarvoCoreValue value = edit.document()->valueForKey(property.objc);
    if (const auto* list = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value)) return *list;
    return {};
}

// The JSON type of the constant kind a constant wraps, or none.
[[nodiscard]] std::optional<std::string> kindName(TarvoCoreObject& constant, const JSON::TypeTable& table)
{
    // A variant type is only a wrapper, so its own name would be the same for constants of
    // different kinds; the name comes from the object it holds. A type that is no variant answers
    // with its own name. A wrapper with no object in it gives none, which compares unequal to
    // every type name a caller sends.
    const JSON::TypeEntry* type = table.entryForObject(&constant);
    if (type == nullptr) return std::nullopt;
    if (type->role != JSON::TypeEntry::Role::variant) return type->name;
    TarvoCoreValue content = JSON::readPropertyValue(constant, "object", type->objc, "object");
    const auto* object = std::get_if<std::shared_ptr<TarvoCoreObject>>(&content);
    const JSON::TypeEntry* kind = object != nullptr && *object != nullptr ? table.entryForObject(object->get()) : nullptr;
    return kind != nullptr ? std::optional<std::string>(kind->name) : std::nullopt;
}

// Refuses a new name that equations could not tell from a built-in name or
// from another constant.
void checkNewName(const std::string& prefix, const std::string& name, const TarvoCoreArray<TarvoCoreObject>& constants,
                  const JSON::TypeTable& table)
{
    if (!Presets::ConstantName::isValid(name)) {
        throw invalidArguments(prefix + ": " + name +
                               " is not a valid name. A name starts with a letter and has only the letters A to Z, "
                               "digits, underscores, and dots between them");
    }
    if (const std::optional<std::string> reserved = Presets::ConstantName::reservedName(name)) {
        throw invalidArguments(prefix + ": " + name + " matches the built-in name " + *reserved +
                               ". Equations ignore case, so choose a different name");
    }
    // Catches what the exact search of handleSetConstants lets through. With a constant Accent in
    // the document, an item named accent finds no exact match, arrives here as a new name and is
    // refused with Accent in the message. Constants without a name are passed over.
    for (const std::shared_ptr<TarvoCoreObject>& constant : constants) {
        const std::optional<std::string> other = readName(*constant, table);
        if (other && Presets::ConstantName::equalIgnoringCase(*other, name)) {
            throw invalidArguments(prefix + ": " + name + " matches the constant " + *other +
                                   ". Equations ignore case, so give " + *other +
                                   " to change that constant, or choose a different name");
        }
    }
}

} // namespace

// Changes a constant whose name matches exactly and appends one for a name not found. The items
// are handled in the order given, each on the result of those before it, within one transaction.
JSONValue handleSetConstants(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const JSONArray& items = ToolArguments::nonEmptyArray("constants", arguments.values);
    std::vector<std::string> inserted;
    std::vector<std::string> updated;
    runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
        const JSON::PropertyEntry& property = constantsProperty(*edit);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string prefix = itemPrefix("constants", i);
            // The chain turns four cases into one error: an item that is no object, one without a
            // name, a name that is not text, and an empty name.
            const JSONObject* item = items[i].objectValue();
            const JSONValue* nameValue = item != nullptr ? item->value("name") : nullptr;
            const std::string* name = nameValue != nullptr ? nameValue->stringValue() : nullptr;
            if (name == nullptr || name->empty()) throw invalidArguments(prefix + " needs a name");

            // Made anew for each item, so its options are taken from the edit after the earlier
            // items have gone in.
            const std::shared_ptr<JSON::DocumentDecoder> decoder =
                JSON::DocumentDecoder::init(edit->table(), editDecodeOptions(*edit, true));
            // Read again for each item. If two items are both named speed and the document has no
            // such constant, the first is appended and the second finds it and changes it, so
            // speed stands in both inserted and updated.
            TarvoCoreArray<TarvoCoreObject> constants = constantsOf(*edit, property);
            std::optional<std::size_t> position;
            // The comparison is exact, including case, and the search stops at the first match.
            for (std::size_t p = 0; p < constants.size() && !position; ++p) {
                if (readName(*constants[p], edit->table()) == *name) position = p;
            }
            if (!position) {
                // Only a new name is checked. A constant that is already there can be changed even
                // if its name would be refused today.
                checkNewName(prefix, *name, constants, edit->table());
                constants.push_back(
                    decodeFailureAsInvalidNode(prefix, [&] { return decoder->decode(items[i], *property.className); }));
                inserted.push_back(*name);
            } else {
                TarvoCoreObject& current = *constants[*position];
                const JSONValue* type = item->value("type");
                const std::string* typeName = type != nullptr ? type->stringValue() : nullptr;
                // Without a type, or with the type the constant already has, the item is a patch
                // on the current constant. Another type makes the item a whole new constant,
                // decoded from its own members alone. In both cases the result takes the old
                // position, so the order of the list stays.
                const bool sameKind = typeName == nullptr || *typeName == kindName(current, edit->table());
                constants[*position] = decodeFailureAsInvalidNode(prefix, [&] {
                    return sameKind ? decoder->applyPatch(current, items[i])
                                     : decoder->decode(items[i], *property.className);
                });
                updated.push_back(*name);
            }
            // Later items are checked against the constants as they are now.
            edit->setDocumentList(property, constants);
        }
    });
    // Constants are reported by name and not as node ids, so the list of ids stays empty here. The
    // two name lists were filled during the transaction and are read only after it has returned.
    JSONObject answer = writeAnswer(*session, {});
    JSONArray insertedNames;
    for (const std::string& name : inserted) insertedNames.emplace_back(name);
    JSONArray updatedNames;
    for (const std::string& name : updated) updatedNames.emplace_back(name);
    answer["inserted"] = JSONValue(std::move(insertedNames));
    answer["updated"] = JSONValue(std::move(updatedNames));
    return JSONValue(std::move(answer));
}

// Checks the names, then finds the users, then shortens the list. A name that is still in use is
// deleted all the same: the nodes that use it are listed in the answer and not changed.
JSONValue handleDeleteConstants(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<std::string> names = ToolArguments::stringArray("names", arguments.values);
    JSONObject users;
    runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
        const JSON::PropertyEntry& property = constantsProperty(*edit);
        const TarvoCoreArray<TarvoCoreObject> constants = constantsOf(*edit, property);
        // Runs parallel to constants: position c in one belongs to position c in the other, and
        // the loop that builds the kept list relies on it. A constant without a readable name
        // keeps its place as an empty optional.
        std::vector<std::optional<std::string>> constantNames;
        constantNames.reserve(constants.size());
        for (const std::shared_ptr<TarvoCoreObject>& constant : constants) {
            constantNames.push_back(readName(*constant, edit->table()));
        }
        // The names are all tested before anything is changed, so one unknown name stops the whole
        // deletion. The match is exact, and an unnamed constant matches none.
        for (const std::string& name : names) {
            if (std::find(constantNames.begin(), constantNames.end(), name) == constantNames.end()) {
                std::vector<std::string> known;
                for (const std::optional<std::string>& constantName : constantNames) {
                    if (constantName) known.push_back(*constantName);
                }
                throw ToolError(ToolError::Code::unknownNode,
                                "No constant has the name " + name + ". The constants: " + joinedTexts(known));
            }
        }

        // Each node is encoded once and tested for every name.
        DocumentOutline outline(edit->index(), edit->encoder());
        const JSON::EncodeOptions alone{.verbose = false, .includeHidden = false, .depth = 0, .lossless = false};
        // Parallel to names. A name for which no expression can be made gets an empty entry, and
        // the search below then passes a null pointer for it, so the positions still agree.
        std::vector<std::optional<RegularExpression>> expressions;
        for (const std::string& name : names) {
            std::expected<RegularExpression, std::string> expression = constantUseExpression(name);
            expressions.push_back(expression ? std::optional<RegularExpression>(std::move(*expression)) : std::nullopt);
        }
        std::vector<JSONArray> found(names.size());
        // Runs over the index entries once and tries the names on each, so ten names do not cost
        // ten encodings of a node. A node that uses two of the names is listed under both.
        for (const JSON::NodeIndex::Entry& entry : edit->index().entries()) {
            const JSONValue json = edit->encoder().encode(*entry.object, alone);
            for (std::size_t n = 0; n < names.size(); ++n) {
                RegularExpression* expression = expressions[n] ? &*expressions[n] : nullptr;
                if (referencesConstant(json, std::nullopt, names[n], expression)) {
                    found[n].push_back(outline.outlineNode(entry.id, 0));
                }
            }
        }
        // A name without users gets an empty array, so the caller finds a key for each name asked.
        for (std::size_t n = 0; n < names.size(); ++n) users.setValue(JSONValue(std::move(found[n])), names[n]);

        TarvoCoreArray<TarvoCoreObject> kept;
        // Unnamed constants are kept. Two constants with the same name both go, because the test
        // is by name and not by position.
        for (std::size_t c = 0; c < constants.size(); ++c) {
            const bool named = constantNames[c] &&
                               std::find(names.begin(), names.end(), *constantNames[c]) != names.end();
            if (!named) kept.push_back(constants[c]);
        }
        // One write for all the names together, after the users have been collected.
        edit->setDocumentList(property, kept);
    });
    JSONObject answer = writeAnswer(*session, {});
    JSONArray deleted;
    for (const std::string& name : names) deleted.emplace_back(name);
    answer["deleted"] = JSONValue(std::move(deleted));
    answer["users"] = JSONValue(std::move(users));
    return JSONValue(std::move(answer));
}

} // namespace TarvoCLI::MCP
