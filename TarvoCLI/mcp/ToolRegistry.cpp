#include "TarvoCLI/mcp/ToolRegistry.hpp"

#include "TarvoCLI/mcp/ToolGroups.hpp"
#include "TarvoCLI/mcp/protocol/ValueConversion.hpp"

#include <stdexcept>
#include <utility>

namespace TarvoCLI::MCP {

namespace {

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

[[nodiscard]] JSON::JSONObject sortedArguments(const ProtocolObject& arguments)
{
    const JSON::JSONValue value = convertToJSONValue(ProtocolValue(arguments));
    std::vector<std::pair<std::string, JSON::JSONValue>> members;
    if (const JSON::JSONObject* object = value.objectValue()) {
        members.reserve(object->size());
        for (const JSON::JSONObject::Entry& entry : object->entries()) members.emplace_back(entry.key, entry.value);
    }
    return makeSortedObject(std::move(members));
}

[[nodiscard]] CallToolResult failedCall(const std::string& text)
{
    return CallToolResult{{ToolContent::textItem(text)}, true};
}

[[nodiscard]] CallToolResult runCall(const std::string& name, const ToolArguments& arguments)
{
    const ToolDefinition* tool = toolNamed(name);
    if (tool == nullptr) throw ToolError(ToolError::Code::unknownTool, "There is no tool with the name " + name);
    tool->checkArguments(arguments);
    if (!tool->handler) throw std::runtime_error(tool->name + " is not available yet");
    throw std::logic_error(tool->name + " has no session store to run on");
}

class RegistryToolProvider final : public ToolProvider {
public:
    std::vector<ToolDescription> tools() override { return toolListing(); }

    ToolWork prepareCall(std::string name, ProtocolObject arguments) override
    {
        return [name = std::move(name), arguments = std::move(arguments)](TaskCancellation&) {
            try {
                return runCall(name, ToolArguments{sortedArguments(arguments)});
            } catch (const ToolError& error) {
                return failedCall(error.description());
            } catch (const std::exception& error) {
                return failedCall(error.what());
            }
        };
    }
};

} // namespace

const std::vector<ToolDefinition>& allTools()
{
    static const std::vector<ToolDefinition> tools = joinGroups();
    return tools;
}

const ToolDefinition* toolNamed(std::string_view name)
{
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

ToolProvider& toolRegistry()
{
    static RegistryToolProvider provider;
    return provider;
}

} // namespace TarvoCLI::MCP
