// The handlers of move_nodes and duplicate_nodes: nodes taken out and put
// into a list of a new parent with their ids, and copies put next to their
// nodes with new ids, the unshared materials they use copied with them.
//
// The node JSON walked here is the encoder's, whose nesting is bounded
// (DocumentEncoder::nestingLimit), so the walks recurse.
//
// Sections: node JSON walks; the handlers.
#include "TarvoCLI/mcp/WriteHandlers.hpp"

#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/WriteEdit.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"
#include "TarvoCore/api/TarvoCoreProperty.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <array>
#include <charconv>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// Marks a string as an equation. shiftLayer tests for it to tell an equation, which it extends,
// from other text, which it replaces.
constexpr std::string_view equationPrefix = ":=";

// Every string under "materialKey" anywhere in the value, depth first in
// member order, each once.
void collectMaterialKeys(const JSONValue& value, std::vector<std::string>& keys, std::set<std::string>& seen)
{
    // An array passes the work on to its items. A value that is neither an array nor an object
    // ends the recursion.
    if (const JSONArray* items = value.arrayValue()) {
        for (const JSONValue& item : *items) collectMaterialKeys(item, keys, seen);
        return;
    }
    const JSONObject* object = value.objectValue();
    if (object == nullptr) return;
    for (const JSONObject::Entry& entry : object->entries()) {
        const std::string* text = entry.value.stringValue();
        if (entry.key == "materialKey" && text != nullptr) {
            // The set answers whether the key is new and the vector keeps the order of first
            // sight. Keys met as m2, m1, m2 give the list m2, m1.
            if (seen.insert(*text).second) keys.push_back(*text);
            continue;
        }
        // A "materialKey" member that does not hold a string also comes here and is walked like
        // any other member.
        collectMaterialKeys(entry.value, keys, seen);
    }
}

// The names of the key-reference properties of the type table.
[[nodiscard]] std::set<std::string, std::less<>> keyReferenceNames(const JSON::TypeTable& table)
{
    // The names of all types go into one set without the type they came from. remapReferences
    // therefore matches by member name alone, whatever the type of the object that holds it.
    std::set<std::string, std::less<>> names;
    for (const JSON::TypeEntry& type : table.types()) {
        for (const JSON::PropertyEntry& property : type.properties) {
            if (property.kind == JSON::PropertyKind::keyReference) names.insert(property.name);
        }
    }
    return names;
}

// Every key-reference member anywhere in the value whose string the map
// holds gets the mapped id.
void remapReferences(JSONValue& value, const std::map<std::string, std::string>& map,
                     const std::set<std::string, std::less<>>& names)
{
    if (JSONArray* items = value.arrayValue()) {
        for (JSONValue& item : *items) remapReferences(item, map, names);
        return;
    }
    JSONObject* object = value.objectValue();
    if (object == nullptr) return;
    // Only the values behind the keys are changed, never the set of keys, so each lookup in the
    // loop finds its member.
    for (const std::string& key : object->keys()) {
        JSONValue* member = object->value(key);
        std::string* text = member->stringValue();
        if (text != nullptr && names.contains(key)) {
            // A string the map does not hold stays as it is, which is how references to shared
            // materials survive. With a map of m1 to m7, "m1" becomes "m7" and "m2" is left alone.
            // The whole string must match, not a part of it.
            if (const auto mapped = map.find(*text); mapped != map.end()) *text = mapped->second;
            continue;
        }
        remapReferences(*member, map, names);
    }
}

// The shortest text that reads back as the number, ".0" after a whole one.
[[nodiscard]] std::string offsetText(double number)
{
    // The shortest form of a double needs far fewer than 64 characters, so the buffer is large
    // enough for each value. std::to_chars ignores the locale, so the decimal sign is always a
    // point, as an equation needs.
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

// Strips spaces and tabs at both ends, and gives an empty view for text that has nothing else. The
// result points into the given text and must not outlive it.
[[nodiscard]] std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Moves a page layer's JSON by the offset: numbers add it, equations gain
// "+ <offset>", anything else becomes the offset.
void shiftLayer(JSONValue& node, const std::map<std::string, double>& offset)
{
    // The transform and its translate are edited as copies and written back at the end. If either
    // is missing or is not an object, an empty one takes its place, so a layer without a transform
    // gains one.
    JSONObject* layer = node.objectValue();
    if (layer == nullptr) return;
    const JSONValue* givenTransform = layer->value("transform");
    JSONObject transform = givenTransform != nullptr && givenTransform->objectValue() != nullptr
                               ? *givenTransform->objectValue()
                               : JSONObject();
    const JSONValue* givenTranslate = transform.value("translate");
    JSONObject translate = givenTranslate != nullptr && givenTranslate->objectValue() != nullptr
                               ? *givenTranslate->objectValue()
                               : JSONObject();
    for (const char* name : {"x", "y"}) {
        const auto amount = offset.find(name);
        // An axis with no offset, or an offset of 0, is left out. Otherwise an equation would gain
        // a pointless "+ 0.0".
        if (amount == offset.end() || amount->second == 0) continue;
        const JSONValue* current = translate.value(name);
        const std::optional<double> number = current != nullptr ? current->numberValue() : std::nullopt;
        const std::string* text = current != nullptr ? current->stringValue() : nullptr;
        // The kind is tested as well, so only a real JSON number is added to. Any other kind goes
        // on to the branches below, even where numberValue gives a result.
        if (number && current->kind() == JSONValue::Kind::number) {
            translate.setValue(JSONValue(*number + amount->second), name);
        } else if (text != nullptr && std::string_view(*text).starts_with(equationPrefix)) {
            // The brackets keep the old equation as one term, whatever operators it holds. With an
            // offset of 10, ":= margin * 2" becomes ":= (margin * 2) + 10.0", and an offset of -4
            // gives "+ -4.0" at the end.
            const std::string_view rest = trimmed(std::string_view(*text).substr(equationPrefix.size()));
            translate.setValue(JSONValue(":= (" + std::string(rest) + ") + " + offsetText(amount->second)), name);
        } else {
            // A missing coordinate counts as 0, so the offset alone is the new position. Text that
            // is not an equation is replaced in the same way.
            translate.setValue(JSONValue(amount->second), name);
        }
    }
    // The inner object goes back first, because the transform put into the layer must already hold
    // the new translate.
    transform.setValue(JSONValue(std::move(translate)), "translate");
    layer->setValue(JSONValue(std::move(transform)), "transform");
}

// The material's "shared" flag, read under the table's getter when the
// class offers it, else under its name.
[[nodiscard]] bool isShared(TarvoCoreObject& material, const JSON::TypeTable& table)
{
    // Each lookup that finds nothing answers false, and handleDuplicateNodes then copies the
    // material instead of keeping the reference to it.
    const JSON::TypeEntry* type = table.entryForObject(&material);
    const JSON::PropertyEntry* property = type != nullptr ? type->property("shared") : nullptr;
    if (property == nullptr) return false;
    const TarvoCorePropertyTable* properties = material.propertyTable();
    std::string_view name = property->objc;
    if (property->getter && properties != nullptr && properties->find(*property->getter) != nullptr) {
        name = *property->getter;
    }
    // The name is looked up in the property table before the value is read, so valueForKey is only
    // asked for a property the class has.
    if (properties == nullptr || properties->find(name) == nullptr) return false;
    const TarvoCoreValue value = material.valueForKey(name);
    // A value of another type than bool counts as not shared.
    const bool* flag = std::get_if<bool>(&value);
    return flag != nullptr && *flag;
}

// The JSON made with these options is decoded again into the copy, so whatever the encoder left
// out would be missing there. That is why no depth is set and lossless is on.
constexpr JSON::EncodeOptions wholeNode{.verbose = false, .includeHidden = false, .depth = std::nullopt, .lossless = true};

} // namespace

// Checks all the ids, takes the nodes out, then puts them into the new list, all in one edit
// transaction. The checks come first because they need the tree as it was before the removal.
JSONValue handleMoveNodes(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    const std::string parent = ToolArguments::requireString("parent", arguments.values);
    const std::vector<std::string> moved =
        runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
            for (const std::string& id : ids) {
                (void)edit->object(id);
                const std::string head(headOf(id));
                // Compares each id with each other one. Taking out a node takes its subtree along,
                // so a node and one of its ancestors cannot both be moved: with s1 inside g1, the
                // ids g1 and s1 fail with "s1 is inside g1". The same id given twice is skipped
                // here and reduced to one later.
                for (const std::string& other : ids) {
                    if (other == id || !edit->index().entry(other)) continue;
                    if (edit->subtreeIDs(other).contains(head)) {
                        throw ToolError(ToolError::Code::invalidArguments,
                                        id + " is inside " + other + ". Move one of the two");
                    }
                }
                // A parent inside the moved subtree would leave the document together with the
                // node, and there would be no list left to insert into.
                if (edit->index().entry(id) && edit->subtreeIDs(id).contains(parent)) {
                    throw ToolError(ToolError::Code::invalidParent, id + " cannot move into itself");
                }
            }
            const std::optional<std::string> listName = ToolArguments::optionalString("list", arguments.values);
            (void)edit->list(parent, listName, true);
            // A node named twice moves once.
            const TarvoCoreArray<TarvoCoreObject> removed = edit->remove(distinctIDs(*edit, ids));
            // The destination is resolved a second time, since the removal may have changed the
            // very list it names. The index then counts in the shortened list: moving a within a,
            // b, c means that the index applies to b, c.
            const DocumentEdit::List destination = edit->list(parent, listName, true);
            const std::optional<std::int64_t> index = ToolArguments::optionalInteger("index", arguments.values);
            std::vector<std::string> inserted = edit->insert(removed, destination, index);
            return inserted;
        });
    return JSONValue(writeAnswer(*session, moved));
}

// Each node is encoded to JSON, its references are pointed at fresh material copies, and the JSON
// is decoded into a new node. Working on the JSON lets references at any depth be changed by one
// walk, without touching the original.
JSONValue handleDuplicateNodes(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    const std::optional<std::map<std::string, double>> offset =
        ToolArguments::namedNumbers("offset", arguments.values, {"x", "y"});
    // Lives outside the transaction so that the answer can list the new materials after it. The
    // ids of the copied nodes come back as the result of the transaction instead.
    std::vector<std::string> materialIDs;
    const std::vector<std::string> copies =
        runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
            const std::set<std::string, std::less<>> referenceNames = keyReferenceNames(edit->table());
            std::vector<std::string> made;
            for (const std::string& id : ids) {
                const DocumentEdit::Location location = edit->object(id);
                // The class name of the list is what the decoder needs to build the copy. A node
                // without one is passed over and adds no id to the answer, so there can be fewer
                // copies than ids.
                if (!location.list.className) continue;
                JSONValue json = edit->encoder().encode(*location.object, wholeNode);

                std::vector<std::string> keys;
                std::set<std::string> seen;
                collectMaterialKeys(json, keys, seen);
                // The map is new for each node. Two layers inside one duplicated node that use the
                // same unshared material go on sharing one copy, while two nodes duplicated in one
                // call get a copy each.
                std::map<std::string, std::string> materialMap;
                for (const std::string& key : keys) {
                    const std::optional<JSON::NodeIndex::Entry> material = edit->index().entry(key);
                    // A key that finds no entry, or finds something other than a material, is not
                    // copied, and neither is a shared material. All three stay out of the map, so
                    // the duplicate keeps the original key.
                    if (!material || material->object->className() != "TarvoCoreDataMaterial" ||
                        isShared(*material->object, edit->table())) {
                        continue;
                    }
                    const JSONValue materialJSON = edit->encoder().encode(*material->object, wholeNode);
                    const std::shared_ptr<JSON::DocumentDecoder> decoder =
                        JSON::DocumentDecoder::init(edit->table(), editDecodeOptions(*edit, false));
                    std::shared_ptr<TarvoCoreObject> materialCopy =
                        decoder->decode(materialJSON, material->object->className());
                    // The copy joins the document's material list before the node itself is
                    // decoded, so the new key in the node's JSON already names a material in the
                    // document.
                    const DocumentEdit::List materials = edit->list("document", std::string("materials"), true);
                    const std::vector<std::string> materialID = edit->insert({materialCopy}, materials, std::nullopt);
                    materialMap[key] = materialID.front();
                    materialIDs.push_back(materialID.front());
                }
                remapReferences(json, materialMap, referenceNames);
                // Only a node of exactly this class moves. For others the offset has no effect,
                // and the copy keeps the position in its JSON.
                if (offset && location.object->className() == "TarvoCoreDataPageLayer") shiftLayer(json, *offset);

                const std::shared_ptr<JSON::DocumentDecoder> decoder =
                    JSON::DocumentDecoder::init(edit->table(), editDecodeOptions(*edit, false));
                std::shared_ptr<TarvoCoreObject> duplicate = decoder->decode(json, *location.list.className);
                // Looked up again because the material inserts, and the copies made for earlier
                // ids, may have shifted positions since the first lookup. A node with no parent id
                // is taken to belong to the document itself.
                const DocumentEdit::Location current = edit->object(id);
                const DocumentEdit::List list = edit->list(current.parentID.value_or("document"), current.list.name, false);
                made.push_back(edit->insert({duplicate}, list, current.index).front());
            }
            return made;
        });
    JSONObject answer = writeAnswer(*session, copies);
    // The member is left out, not given as an empty array, when no material was copied.
    if (!materialIDs.empty()) {
        JSONArray materials;
        for (const std::string& id : materialIDs) materials.emplace_back(id);
        answer["materialIds"] = JSONValue(std::move(materials));
    }
    return JSONValue(std::move(answer));
}

} // namespace TarvoCLI::MCP
