// The export group: layers or pages that export images when the document
// is built.
#include "TarvoCLI/mcp/ToolGroups.hpp"

namespace TarvoCLI::MCP {

const std::vector<ToolDefinition>& exportTools()
{
    using namespace ToolTable;
    static const std::vector<ToolDefinition> tools{
        tool("add_export", false,
             "Makes layers or a page export images. Finds a build group with one matching task, or makes one, and "
             "sets building.buildGroupKey on each layer. The task dithers with blue noise; change "
             "formatOptions.ditherFilter with update_nodes for another filter or none. Then call build_group, "
             "build_layers or build_document. A layer has one build group, so this call replaces the group that a "
             "layer had. For two formats, add a task to the group with insert_nodes.",
             {docParameter(), requiredArray("ids", Kind::string, "The ids of page layers, or of pages."),
              optional("format", Kind::string, "The default is png.", {"jpeg", "png", "tga", "webp"}),
              optionalArray("scales", Kind::number, "The scales, such as [1, 2, 3]. The default is [1]."),
              optional("folder", Kind::string,
                       "The output folder, relative to the document or absolute. The default is export/. Give ./ for "
                       "the folder of the document."),
              optional("suffixStyle", Kind::string, "The suffix of a scale that is not 1. The default is @2x.",
                       {"-2x", "@2x", "_2x"})}),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
