// The write group (insert, update and delete nodes, set and delete
// constants) and the structure group (move, copy and duplicate nodes): the
// tables, and the handlers of insert_nodes, update_nodes and delete_nodes.
// The constants tools are in ConstantTools.cpp, move and duplicate in
// StructureTools.cpp.
//
// Sections: node JSON checks; the handlers; the tables.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/mcp/CopyTools.hpp"
#include "TarvoCLI/mcp/ReferenceScanner.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/WriteEdit.hpp"
#include "TarvoCLI/mcp/WriteHandlers.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// Shared by the insert, move and copy tools. It only describes the default; handleInsertNodes
// passes a missing index on as nullopt.
constexpr const char* listIndexDescription =
    "The position in the list. The default is 0 (the top) for layers, and the end for all other lists.";

// Refuses child layers under page-layer kinds that cannot hold them, at any
// depth, before the node is decoded. An item without a known type is not
// refused itself, but its layers are still examined.
void checkNestedLayers(const JSON::TypeTable& table, const JSONValue& node)
{
    // An explicit stack replaces recursion, so deep nesting costs heap memory here, not call
    // depth. The pointers lead into the unchanged input.
    std::vector<const JSONValue*> pending{&node};
    while (!pending.empty()) {
        const JSONValue* value = pending.back();
        pending.pop_back();
        const JSONObject* object = value->objectValue();
        const JSONValue* layers = object != nullptr ? object->value("layers") : nullptr;
        const JSONArray* children = layers != nullptr ? layers->arrayValue() : nullptr;
        // A value that is no object or has no layers array ends its own branch without an error.
        // Past this line object cannot be null.
        if (children == nullptr) continue;
        const JSONValue* type = object->value("type");
        const std::string* typeName = type != nullptr ? type->stringValue() : nullptr;
        const JSON::TypeEntry* entry = typeName != nullptr ? table.entryNamed(*typeName) : nullptr;
        // An empty layers array passes even under a kind that cannot hold children, because the
        // refusal needs at least one child. An unknown type name passes too.
        if (entry != nullptr && entry->memberOf && entry->family && !children->empty() && *entry->family != "Group") {
            throw ToolError(ToolError::Code::invalidParent,
                            "A " + *typeName + " cannot have child layers. Only group, maskGroup and vectorGroup can");
        }
        // Depth first, in the order of the items.
        for (auto child = children->rbegin(); child != children->rend(); ++child) pending.push_back(&*child);
    }
}


} // namespace

// Decodes the whole batch before one insert call, so a bad item stops the step before the list
// changes. Labels leave the step through a captured map.
JSONValue handleInsertNodes(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const JSONArray& nodes = ToolArguments::nonEmptyArray("nodes", arguments.values);
    std::map<std::string, std::string> labels;
    const std::vector<std::string> ids =
        runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
            const std::optional<std::string> listName = ToolArguments::optionalString("list", arguments.values);
            const std::string parent = ToolArguments::requireString("parent", arguments.values);
            const DocumentEdit::List list = edit->list(parent, listName, true);
            // className is optional and is dereferenced in the decode call below, so this check
            // has to come before the loop.
            if (!list.property.className) {
                throw ToolError(ToolError::Code::invalidParent, "The list has no class in the type table");
            }
            // With keepsIDs false, an id in the JSON serves as a label and the node gets a new
            // one. handleUpdateNodes passes true instead.
            const std::shared_ptr<JSON::DocumentDecoder> decoder =
                JSON::DocumentDecoder::init(edit->table(), editDecodeOptions(*edit, false));
            TarvoCoreArray<TarvoCoreObject> objects;
            objects.reserve(nodes.size());
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                // Runs before the decoder so that a misplaced child gives invalidParent. This
                // message carries no nodes[i] prefix.
                checkNestedLayers(edit->table(), nodes[i]);
                objects.push_back(decodeFailureAsInvalidNode(
                    itemPrefix("nodes", i), [&] { return decoder->decode(nodes[i], *list.property.className); }));
                // When nodes[0] and nodes[1] both use the label a, the second assignment
                // overwrites the first, and the answer gives the id made for nodes[1].
                for (auto& [label, id] : decoder->assignedIDs()) labels[label] = std::move(id);
            }
            const std::optional<std::int64_t> index = ToolArguments::optionalInteger("index", arguments.values);
            std::vector<std::string> inserted = edit->insert(objects, list, index);
            return inserted;
        });
    JSONObject answer = writeAnswer(*session, ids);
    if (!labels.empty()) {
        JSONObject labelObject;
        for (const auto& [label, id] : labels) labelObject.setValue(JSONValue(id), label);
        answer["labels"] = JSONValue(std::move(labelObject));
    }
    return JSONValue(std::move(answer));
}

// Applies the patches in order to a single edit. An id is looked up when its turn comes, so a
// second patch for it works on the node that the first put in place. A failure at updates[2] also
// discards updates[0] and updates[1], since the session takes nothing until the step returns.
JSONValue handleUpdateNodes(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const JSONArray& updates = ToolArguments::nonEmptyArray("updates", arguments.values);
    const std::vector<std::string> ids =
        runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
            std::vector<std::string> patched;
            patched.reserve(updates.size());
            for (std::size_t i = 0; i < updates.size(); ++i) {
                const JSONObject* item = updates[i].objectValue();
                const JSONValue* id = item != nullptr ? item->value("id") : nullptr;
                const JSONValue* patch = item != nullptr ? item->value("patch") : nullptr;
                // With id and patch both found, a size of 2 proves there is no third member:
                // {"id": "C1", "patch": {}, "list": "layers"} has size 3 and is refused. For an
                // item that is no object, id stays null.
                if (id == nullptr || id->stringValue() == nullptr || patch == nullptr || item->size() != 2) {
                    throw ToolError(ToolError::Code::invalidArguments,
                                    itemPrefix("updates", i) + " must have id and patch, and no other member");
                }
                const std::string& target = *id->stringValue();
                const std::shared_ptr<JSON::DocumentDecoder> decoder =
                    JSON::DocumentDecoder::init(edit->table(), editDecodeOptions(*edit, true));
                const std::string prefix = itemPrefix("updates", i) + ".patch";
                // The word document is matched before the lookup by id. Its patched object
                // replaces the root of the edit, and the transaction commits that new object.
                if (target == "document") {
                    std::shared_ptr<TarvoCoreObject> document = decodeFailureAsInvalidNode(
                        prefix, [&] { return decoder->applyPatch(*edit->document(), *patch); });
                    edit->replaceDocument(std::move(document));
                } else {
                    // An id that names nothing throws here. The location is taken anew for each
                    // item, because one kept across a replace would still hold the old node.
                    const DocumentEdit::Location location = edit->object(target);
                    std::shared_ptr<TarvoCoreObject> node = decodeFailureAsInvalidNode(
                        prefix, [&] { return decoder->applyPatch(*location.object, *patch); });
                    edit->replace(location, std::move(node));
                }
                // The id is listed as the client wrote it, once for each patch, so repeats stay in
                // the answer.
                patched.push_back(target);
            }
            return patched;
        });
    return JSONValue(writeAnswer(*session, ids));
}

// Gathers the ids that will vanish, reduces the request to the topmost nodes, removes them, then
// searches what is left for references to the vanished ids. Without force such references refuse
// the write; with force they are returned for the answer.
JSONValue handleDeleteNodes(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    const bool force = ToolArguments::flag("force", arguments.values);
    const std::vector<ReferenceScanner::Reference> dangling =
        runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
            // Used twice: to drop nodes that go with a parent, and to recognise dangling
            // references. It is filled before the removal, while the index still knows the
            // subtrees.
            std::set<std::string> deleted;
            // The result of object is not used; the call is there to throw for an unknown id
            // before the removal starts.
            for (const std::string& id : ids) {
                (void)edit->object(id);
                // A task address names an object but has no index entry, so it adds nothing to the
                // set.
                if (edit->index().entry(id)) deleted.merge(edit->subtreeIDs(id));
            }
            // A node below another deleted node, or a task of a deleted build
            // group, goes with it; a node named twice goes once.
            std::vector<std::string> chosen;
            // Looking at the direct parent is enough, because deleted holds whole subtrees. With G
            // holding M, and M holding L, the ids [G, L, G] are first reduced to [G, L]. The
            // parent of L is M, which is in the subtree of G, so L is dropped and chosen is [G]. A
            // node without a parentID is kept.
            for (const std::string& id : distinctIDs(*edit, ids)) {
                std::optional<std::string> anchor;
                if (const std::optional<JSON::NodeIndex::Entry> entry = edit->index().entry(id)) {
                    anchor = entry->parentID;
                } else {
                    // For B1/tasks/0 the anchor is B1, so the task is dropped when B1 is deleted
                    // and chosen otherwise.
                    anchor = std::string(headOf(id));
                }
                if (!anchor || !deleted.contains(*anchor)) chosen.push_back(id);
            }
            (void)edit->remove(chosen);

            // The scan has to follow the removal: a reference from one deleted node to another has
            // then gone with its owner and cannot block the delete.
            std::vector<ReferenceScanner::Reference> references;
            ReferenceScanner{edit->table()}.collect(*edit->document(), std::nullopt, references);
            std::vector<ReferenceScanner::Reference> left;
            for (ReferenceScanner::Reference& reference : references) {
                // A reference that already pointed at some other missing node has a target outside
                // this set and is not counted.
                if (deleted.contains(reference.target)) left.push_back(std::move(reference));
            }
            // The nodes are already gone from the working copy. The throw skips recordWrite, so
            // that copy is dropped and the session keeps its document.
            if (!left.empty() && !force) {
                std::vector<std::string> entries;
                entries.reserve(left.size());
                for (const ReferenceScanner::Reference& reference : left) {
                    entries.push_back(reference.ownerID.value_or("document") + "." + reference.property +
                                      " \u2192 " + reference.target);
                }
                throw ToolError(ToolError::Code::danglingReferences,
                                "Other nodes refer to the deleted nodes: " + joinedTexts(entries) +
                                    ". Change them first, or delete with force");
            }
            return left;
        });
    // These are the ids of the request, including repeats and nodes that went with a parent, not
    // the reduced list in chosen.
    JSONObject answer = writeAnswer(*session, ids);
    // Non-empty only with force, since the step throws otherwise.
    if (!dangling.empty()) {
        JSONArray references;
        references.reserve(dangling.size());
        for (const ReferenceScanner::Reference& reference : dangling) {
            JSONObject item;
            item["id"] = reference.ownerID ? JSONValue(*reference.ownerID) : JSONValue();
            item["property"] = JSONValue(reference.property);
            item["target"] = JSONValue(reference.target);
            references.emplace_back(std::move(item));
        }
        answer["danglingReferences"] = JSONValue(std::move(references));
    }
    return JSONValue(std::move(answer));
}

// The static table is built on the first call and returned by reference from then on. The
// descriptions state rules that the handlers enforce, so a change in a handler needs a matching
// look here.
const std::vector<ToolDefinition>& writeTools()
{
    using namespace ToolTable;
    static const std::vector<ToolDefinition> tools{
        tool("insert_nodes", false,
             "Makes new nodes from full JSON and puts them in a list of the parent. Children are allowed. An id in "
             "the JSON is a label only: each node gets a new id, and references to the labels in the same node are "
             "kept. Returns the new ids.",
             {docParameter(), required("parent", Kind::string, "The id of the parent, or document."),
              optional("list", Kind::string,
                       "The list of the parent, when it has more than one: pages, materials, buildGroups, images or "
                       "userNotes for the document; layers or targets for a material."),
              optional("index", Kind::integer, listIndexDescription),
              requiredArray("nodes", Kind::object, "The nodes. Call describe_type for the shape of a type.")},
             standardBinding(handleInsertNodes)),
        tool("update_nodes", false,
             "Changes nodes by JSON merge patch: only the given properties change. All patches are checked before "
             "any is applied. An array in a patch replaces the whole array. A patch cannot contain layers. For a "
             "text layer, patch the textShape: text changes the words, and font, size, color and alignment change "
             "the style (bold is a font name, such as Helvetica-Bold).",
             {docParameter(), requiredArray("updates", Kind::object,
                                            "Objects with id and patch. The id document changes the document itself.")},
             standardBinding(handleUpdateNodes)),
        tool("delete_nodes", false,
             "Deletes nodes and all nodes below them. Fails when other nodes refer to a deleted node, unless force "
             "is true. The answer lists those references.",
             {docParameter(),
              requiredArray("ids", Kind::string, "The ids of the nodes. A build task is <buildGroupId>/tasks/<index>."),
              optional("force", Kind::boolean, "Deletes the nodes and leaves the references that point at nothing.")},
             standardBinding(handleDeleteNodes)),
        tool("set_constants", false,
             "Inserts constants, or updates them when the name exists. Each constant is a node with type and name, "
             "such as {\"type\": \"valueConstant\", \"name\": \"margin\", \"value\": 8}. A new name starts with a "
             "letter and has only the letters A to Z, digits, underscores, and dots between them, such as "
             "padding.left. Equations ignore case. Thus a new name must not match a built-in name, such as width, pi "
             "or min, or another constant. A constant with \"visibility\": \"Private\" is hidden from the components "
             "of the document, which can neither see nor override it.",
             {docParameter(), requiredArray("constants", Kind::object, "The constant nodes.")},
             standardBinding(handleSetConstants)),
        tool("delete_constants", false,
             "Deletes constants by name, and lists the nodes that still use each name. Change those nodes, or call "
             "undo_last_change.",
             {docParameter(), requiredArray("names", Kind::string, "The names of the constants.")},
             standardBinding(handleDeleteConstants)),
    };
    return tools;
}

const std::vector<ToolDefinition>& structureTools()
{
    using namespace ToolTable;
    // For move_nodes, index counts after the nodes are taken out: in the list [A, B, C], moving A
    // to index 1 first leaves [B, C], then gives [B, A, C].
    static const std::vector<ToolDefinition> tools{
        tool("move_nodes", false,
             "Moves nodes to a new parent, or to a new position in the same parent. The ids do not change. The "
             "nodes are taken out first, and index is a position in the list after that.",
             {docParameter(),
              requiredArray("ids", Kind::string, "The ids of the nodes, in the order that they get in the new parent."),
              required("parent", Kind::string, "The id of the new parent, or document."),
              optional("list", Kind::string, "The list of the parent, when it has more than one."),
              optional("index", Kind::integer, listIndexDescription)},
             standardBinding(handleMoveNodes)),
        tool("copy_nodes", false,
             "Copies page layers, pages, materials or build groups to a different open document, as copy and paste "
             "does in Tarvo. The materials and images that the nodes use are added when the target does not have "
             "them. Constants that the target has by name are kept and listed. The copies get new ids.",
             {docParameter(),
              requiredArray("ids", Kind::string, "The ids of the nodes in doc. All nodes must be of one kind."),
              required("toDoc", Kind::string, "The handle of the target document."),
              required("parent", Kind::string, "The id of the parent in the target, or document."),
              optional("list", Kind::string, "The list of the parent, when it has more than one."),
              optional("index", Kind::integer, listIndexDescription)},
             standardBinding(handleCopyNodes)),
        tool("duplicate_nodes", false,
             "Makes a copy of each node next to it, with new ids for the copy and for all nodes inside it. A "
             "material that is not shared is copied for the new layers, as Tarvo does.",
             {docParameter(), requiredArray("ids", Kind::string, "The ids of the nodes."),
              optional("offset", Kind::object, "Moves each copied layer: { \"x\": 20, \"y\": 20 }.")},
             standardBinding(handleDuplicateNodes)),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
