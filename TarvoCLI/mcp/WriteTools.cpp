// The write group (insert, update and delete nodes, set and delete
// constants) and the structure group (move, copy and duplicate nodes).
#include "TarvoCLI/mcp/ToolGroups.hpp"

namespace TarvoCLI::MCP {

namespace {

constexpr const char* listIndexDescription =
    "The position in the list. The default is 0 (the top) for layers, and the end for all other lists.";

} // namespace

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
              requiredArray("nodes", Kind::object, "The nodes. Call describe_type for the shape of a type.")}),
        tool("update_nodes", false,
             "Changes nodes by JSON merge patch: only the given properties change. All patches are checked before "
             "any is applied. An array in a patch replaces the whole array. A patch cannot contain layers. For a "
             "text layer, patch the textShape: text changes the words, and font, size, color and alignment change "
             "the style (bold is a font name, such as Helvetica-Bold).",
             {docParameter(), requiredArray("updates", Kind::object,
                                            "Objects with id and patch. The id document changes the document itself.")}),
        tool("delete_nodes", false,
             "Deletes nodes and all nodes below them. Fails when other nodes refer to a deleted node, unless force "
             "is true. The answer lists those references.",
             {docParameter(),
              requiredArray("ids", Kind::string, "The ids of the nodes. A build task is <buildGroupId>/tasks/<index>."),
              optional("force", Kind::boolean, "Deletes the nodes and leaves the references that point at nothing.")}),
        tool("set_constants", false,
             "Inserts constants, or updates them when the name exists. Each constant is a node with type and name, "
             "such as {\"type\": \"valueConstant\", \"name\": \"margin\", \"value\": 8}. A new name starts with a "
             "letter and has only the letters A to Z, digits, underscores, and dots between them, such as "
             "padding.left. Equations ignore case. Thus a new name must not match a built-in name, such as width, pi "
             "or min, or another constant. A constant with \"visibility\": \"Private\" is hidden from the components "
             "of the document, which can neither see nor override it.",
             {docParameter(), requiredArray("constants", Kind::object, "The constant nodes.")}),
        tool("delete_constants", false,
             "Deletes constants by name, and lists the nodes that still use each name. Change those nodes, or call "
             "undo_last_change.",
             {docParameter(), requiredArray("names", Kind::string, "The names of the constants.")}),
    };
    return tools;
}

const std::vector<ToolDefinition>& structureTools()
{
    using namespace ToolTable;
    static const std::vector<ToolDefinition> tools{
        tool("move_nodes", false,
             "Moves nodes to a new parent, or to a new position in the same parent. The ids do not change. The "
             "nodes are taken out first, and index is a position in the list after that.",
             {docParameter(),
              requiredArray("ids", Kind::string, "The ids of the nodes, in the order that they get in the new parent."),
              required("parent", Kind::string, "The id of the new parent, or document."),
              optional("list", Kind::string, "The list of the parent, when it has more than one."),
              optional("index", Kind::integer, listIndexDescription)}),
        tool("copy_nodes", false,
             "Copies page layers, pages, materials or build groups to a different open document, as copy and paste "
             "does in Tarvo. The materials and images that the nodes use are added when the target does not have "
             "them. Constants that the target has by name are kept and listed. The copies get new ids.",
             {docParameter(),
              requiredArray("ids", Kind::string, "The ids of the nodes in doc. All nodes must be of one kind."),
              required("toDoc", Kind::string, "The handle of the target document."),
              required("parent", Kind::string, "The id of the parent in the target, or document."),
              optional("list", Kind::string, "The list of the parent, when it has more than one."),
              optional("index", Kind::integer, listIndexDescription)}),
        tool("duplicate_nodes", false,
             "Makes a copy of each node next to it, with new ids for the copy and for all nodes inside it. A "
             "material that is not shared is copied for the new layers, as Tarvo does.",
             {docParameter(), requiredArray("ids", Kind::string, "The ids of the nodes."),
              optional("offset", Kind::object, "Moves each copied layer: { \"x\": 20, \"y\": 20 }.")}),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
