// The size group: the document size and the tidy operations.
#include "TarvoCLI/mcp/ToolGroups.hpp"

namespace TarvoCLI::MCP {

const std::vector<ToolDefinition>& sizeTools()
{
    using namespace ToolTable;
    static const std::vector<ToolDefinition> tools{
        tool("set_document_size", false,
             "Changes the size of the document. canvas changes the size only, as a resize does in Tarvo: the content "
             "does not scale and stays where it is. crop cuts the edges by insets, moves the content, and flattens "
             "the transforms of groups.",
             {docParameter(), required("mode", Kind::string, "How the content follows the new size.", {"canvas", "crop"}),
              optional("width", Kind::number, "The new width, for canvas."),
              optional("height", Kind::number, "The new height, for canvas."),
              optional("insets", Kind::object,
                       R"(For crop: the amount to cut from each edge, { "top": 0, "left": 0, "bottom": 0, "right": 0 }.)")}),
        tool("tidy_document", false,
             "Cleans the document. Each option is off by default, and one option or more must be on.",
             {docParameter(), optional("cleanConstants", Kind::boolean, "Deletes the constants that nothing uses."),
              optional("cleanImages", Kind::boolean, "Deletes the images that nothing uses."),
              optional("cleanMaterials", Kind::boolean, "Deletes the materials that nothing uses."),
              optional("cleanBuildGroups", Kind::boolean, "Deletes the build groups that nothing uses."),
              optional("roundValues", Kind::boolean, "Rounds the values that are almost whole numbers."),
              optional("flattenTransforms", Kind::boolean, "Moves the transforms of groups into their layers."),
              optional("snapToGrid", Kind::object,
                       R"(Snaps the layers to a grid of this size: { "width": 1, "height": 1 }.)")}),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
