// The build group: the builds of a whole document, of page layers, of one
// build group and of one page.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include <string>

namespace TarvoCLI::MCP {

namespace {

constexpr const char* commonText = "The build uses the document in memory, with the changes that are not saved. The "
                                   "result has the written paths and the issues. An issue does not make the tool fail.";

} // namespace

const std::vector<ToolDefinition>& buildTools()
{
    using namespace ToolTable;
    static const ToolParameter outputFolder =
        optional("outputFolder", Kind::string,
                 "Writes all files below this folder and not to the paths of the build tasks. A relative task path "
                 "keeps its last folder name.");
    static const std::vector<ToolDefinition> tools{
        tool("build_document", false,
             std::string("Runs all builds of the document, as Build All does in Tarvo. ") + commonText,
             {docParameter(), outputFolder}),
        tool("build_layers", false,
             std::string("Builds the given page layers only. Each layer needs a building.buildGroupKey. For a page, "
                         "use build_page. ") +
                 commonText,
             {docParameter(), requiredArray("ids", Kind::string, "The ids of the page layers."), outputFolder}),
        tool("build_group", false,
             std::string("Builds the pages and layers that use one build group. ") + commonText,
             {docParameter(), required("id", Kind::string, "The id of the build group."), outputFolder}),
        tool("build_page", false, std::string("Builds one page and the layers below it. ") + commonText,
             {docParameter(), required("id", Kind::string, "The id of the page."), outputFolder}),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
