/*
 * Carries one tool call from protocol values to a protocol result and back. The provider takes a
 * store ticket when a call is prepared, and the work it returns later runs callTool with that
 * ticket, which turns output and exceptions alike into content.
 */
#include "TarvoCLI/mcp/CallTool.hpp"

#include "TarvoCLI/mcp/ToolRegistry.hpp"
#include "TarvoCLI/mcp/protocol/ValueConversion.hpp"

#include <utility>

namespace TarvoCLI::MCP {

namespace {

// Arguments that do not convert to an object give an empty one.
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

} // namespace

CallToolResult callTool(SessionStore& store, SessionStore::Ticket ticket, const std::string& name,
                        const ProtocolObject& arguments, TaskCancellation* cancellation)
{
    // Converting the arguments is inside the try as well, so its errors also become a failed
    // result.
    try {
        const ToolArguments values{sortedArguments(arguments)};
        ToolOutput output = store.runTool(std::move(ticket), name, values, cancellation);
        CallToolResult result;
        result.content.push_back(ToolContent::textItem(output.json.text(false)));
        for (ToolImage& image : output.images) {
            result.content.push_back(ToolContent::imageItem(std::move(image.data), std::move(image.mimeType)));
        }
        return result;
    } catch (const ToolError& error) {
        return failedCall(error.description());
    } catch (const std::exception& error) {
        return failedCall(error.what());
    }
}

std::vector<ToolDescription> SessionToolProvider::tools()
{
    return toolListing();
}

ToolWork SessionToolProvider::prepareCall(std::string name, ProtocolObject arguments)
{
    // admit runs now, not when the work runs, so the ticket dates from preparation. The work moves
    // the ticket out, so it can run only once, and it holds this, so the provider must outlive it.
    return [this, ticket = store_.admit(), name = std::move(name),
            arguments = std::move(arguments)](TaskCancellation& cancellation) mutable {
        return callTool(store_, std::move(ticket), name, arguments, &cancellation);
    };
}

ToolProvider& serverTools()
{
    static SessionToolProvider provider;
    return provider;
}

} // namespace TarvoCLI::MCP
