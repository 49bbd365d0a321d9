// The documents group: create, open, list, save, reload and close documents
// and undo the last write.
#include "TarvoCLI/mcp/ToolGroups.hpp"

namespace TarvoCLI::MCP {

const std::vector<ToolDefinition>& documentTools()
{
    using namespace ToolTable;
    static const std::vector<ToolDefinition> tools{
        tool("create_document", false,
             "Makes a new document with one page and opens it. With path, the document is saved there at once. "
             "Returns the handle and an outline.",
             {required("width", Kind::number, "The width of the document in points."),
              required("height", Kind::number, "The height of the document in points."),
              optional("path", Kind::string,
                       "Where to save the document. It must end with .tarvo or .tarvoxz, and no file can be there. "
                       "Missing folders are made."),
              optional("pageName", Kind::string, "The name of the first page.")}),
        tool("open_document", true,
             "Opens a .tarvo document from disk. Returns the handle and a short outline. A path that is open "
             "already gives the same handle.",
             {required("path", Kind::string, "The path of the document.")}),
        tool("list_documents", true, "Lists the open documents and the open collections: handle, path and dirty flag.",
             {}),
        tool("save_document", false,
             "Writes the document to disk. Fails when the file on disk changed after the load, unless force is "
             "true. Then call reload_document, or save with force. The components of the other open documents that "
             "draw this file show the saved file.",
             {docParameter(),
              optional("path", Kind::string, "Save as: the new path of the document. Missing folders are made."),
              optional("force", Kind::boolean,
                       "Replaces a file that changed on disk, or a file that is at the new path.")}),
        tool("reload_document", false,
             "Drops all changes that are not saved and loads the document from disk again. The guests of its "
             "components load again too, so call this after a guest file changed outside the server.",
             {docParameter()}),
        tool("close_document", false,
             "Closes the document. Fails when the document has changes that are not saved, unless discard is true.",
             {docParameter(), optional("discard", Kind::boolean, "Closes the document and loses the changes.")}),
        tool("undo_last_change", false,
             "Restores the document as it was before the last write tool. Only one step is kept.", {docParameter()}),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
