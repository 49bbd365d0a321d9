// The collections group: the lists of documents in groups that a
// .tarvocollection file keeps.
#include "TarvoCLI/mcp/ToolGroups.hpp"

namespace TarvoCLI::MCP {

const std::vector<ToolDefinition>& collectionTools()
{
    using namespace ToolTable;
    static const ToolParameter parent = optional("parent", Kind::string, "The id of a group. The default is the root.");
    static const ToolParameter position =
        optional("position", Kind::integer, "The index in the parent. The default is the end.");
    static const ToolParameter itemIDs = requiredArray("ids", Kind::string, "The ids of the items.");
    static const std::vector<ToolDefinition> tools{
        tool("create_collection", false,
             "Makes an empty collection, saves it at the path and opens it. Returns the handle and the tree.",
             {required("path", Kind::string,
                       "Where to save the collection. It must end with .tarvocollection, and no file can be there. "
                       "Missing folders are made.")}),
        tool("open_collection", true,
             "Opens a .tarvocollection file. Returns the handle and the tree, as get_collection does. A path that is "
             "open already gives the same handle. The documents do not open: call open_document on the paths that "
             "you need.",
             {required("path", Kind::string, "The path of the collection.")}),
        tool("get_collection", true,
             "The tree of the collection. A group has an id, a name and its items. A document has an id, the "
             "location that the file stores, the absolute path and exists, which is false when no file is at the "
             "path.",
             {collectionParameter()}),
        tool("save_collection", false,
             "Writes the collection to disk. Fails when the file on disk changed after the load, unless force is true.",
             {collectionParameter(), optional("force", Kind::boolean, "Replaces a file that changed on disk.")}),
        tool("close_collection", false,
             "Closes the collection. Fails when the collection has changes that are not saved, unless discard is "
             "true. The documents of the collection stay open.",
             {collectionParameter(),
              optional("discard", Kind::boolean, "Closes the collection and loses the changes.")}),
        tool("undo_last_collection_change", false,
             "Restores the collection as it was before the last collection write tool. Only one step is kept.",
             {collectionParameter()}),
        tool("add_collection_documents", false,
             "Adds documents to the collection. The collection stores each path relative to its own folder. A "
             "document that is in the collection already is reported in skipped and not added again. Returns the "
             "new ids.",
             {collectionParameter(),
              requiredArray("paths", Kind::string,
                            "The .tarvo or .tarvoxz documents, as absolute paths or paths relative to the collection."),
              parent, position}),
        tool("add_collection_group", false, "Adds an empty group to the collection. Returns its id.",
             {collectionParameter(), required("name", Kind::string, "The name of the group."), parent, position,
              optional("expanded", Kind::boolean,
                       "Shows the group open in the sidebar of Tarvo. The default is false.")}),
        tool("rename_collection_group", false, "Changes the name of a group.",
             {collectionParameter(), required("id", Kind::string, "The id of the group."),
              required("name", Kind::string, "The new name.")}),
        tool("move_collection_items", false,
             "Moves items to a group or to the root, in the order of ids. A group moves with its items, and cannot "
             "move into itself.",
             {collectionParameter(), itemIDs,
              optional("parent", Kind::string, "The id of the new group. The default is the root."),
              optional("position", Kind::integer,
                       "The index in the parent, counted after the items are taken out. The default is the end.")}),
        tool("remove_collection_items", false,
             "Removes items from the collection. A group goes with all its items. The files on disk do not change.",
             {collectionParameter(), itemIDs}),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
