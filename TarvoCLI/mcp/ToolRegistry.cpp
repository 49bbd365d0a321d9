/*
 * Joins the tool groups into one list and answers lookups and listings from it. The list is built
 * at the first call of allTools and stays unchanged until the program ends, so pointers from
 * toolNamed remain valid meanwhile.
 */
#include "TarvoCLI/mcp/ToolRegistry.hpp"

#include "TarvoCLI/mcp/ToolGroups.hpp"
#include "TarvoCLI/mcp/protocol/ValueConversion.hpp"

namespace TarvoCLI::MCP {

namespace {

// Copies the definitions, so the joined list does not depend on the groups' own vectors. The order
// written here is the order of the listing.
[[nodiscard]] std::vector<ToolDefinition> joinGroups()
{
    std::vector<ToolDefinition> tools;
    for (const std::vector<ToolDefinition>* group :
         {&documentTools(), &readTools(), &writeTools(), &structureTools(), &sizeTools(), &buildTools(),
          &previewTools(), &shapeTools(), &imageTools(), &paintTools(), &exportTools(), &componentTools(),
          &collectionTools()}) {
        tools.insert(tools.end(), group->begin(), group->end());
    }
    return tools;
}

} // namespace

const std::vector<ToolDefinition>& allTools()
{
    static const std::vector<ToolDefinition> tools = joinGroups();
    return tools;
}

const ToolDefinition* toolNamed(std::string_view name)
{
    // Scans in registry order, so the first definition with the name is the answer.
    for (const ToolDefinition& tool : allTools()) {
        if (tool.name == name) return &tool;
    }
    return nullptr;
}

std::vector<ToolDescription> toolListing()
{
    std::vector<ToolDescription> listing;
    listing.reserve(allTools().size());
    for (const ToolDefinition& tool : allTools()) {
        listing.push_back(
            ToolDescription{tool.name, tool.description, convertToProtocolValue(tool.inputSchema()), tool.isReadOnly});
    }
    return listing;
}

} // namespace TarvoCLI::MCP
