#pragma once
// The registry of every agent tool: the thirteen groups joined in their
// fixed order (51 tools), the lookup by name, the tools/list listing and
// the provider that the server answers tools/call with.
//
//   const ToolDefinition* tool = toolNamed("open_document");   // exact names only
//   std::vector<ToolDescription> listing = toolListing();       // readOnlyHint on each
//   TarvoMCPServer::run(transport, toolRegistry());

#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCLI/mcp/protocol/ToolProvider.hpp"

#include <string_view>
#include <vector>

namespace TarvoCLI::MCP {

// Made once, safely against concurrent first use, and never changed.
[[nodiscard]] const std::vector<ToolDefinition>& allTools();
[[nodiscard]] const ToolDefinition* toolNamed(std::string_view name);
// One protocol tool a definition, in registry order; schemas made anew.
[[nodiscard]] std::vector<ToolDescription> toolListing();

// A call: the arguments with their keys sorted, the tool looked up
// ("unknownTool: There is no tool with the name <name>"), the arguments
// checked, then the handler. A failed call answers the text of its error
// with isError set; a tool without a handler answers
// "<tool> is not available yet".
[[nodiscard]] ToolProvider& toolRegistry();

} // namespace TarvoCLI::MCP
