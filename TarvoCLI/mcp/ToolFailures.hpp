#pragma once
// The tool errors that many handlers raise with the same words.
//
//   throw invalidArgumentsError("frame needs the member x");
//   throw unknownNodeError("C101");   // "No node has the id C101. Use get_outline or find_nodes to get ids"

#include "TarvoCLI/mcp/ToolModel.hpp"

#include <string>

namespace TarvoCLI::MCP {

[[nodiscard]] inline ToolError invalidArgumentsError(std::string message)
{
    return ToolError(ToolError::Code::invalidArguments, std::move(message));
}

[[nodiscard]] inline ToolError unknownNodeError(const std::string& id)
{
    return ToolError(ToolError::Code::unknownNode, "No node has the id " + id + ". Use get_outline or find_nodes to get ids");
}

} // namespace TarvoCLI::MCP
