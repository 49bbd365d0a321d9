#pragma once
// The registry of every agent tool: the thirteen groups joined in their
// fixed order (51 tools), the lookup by name and the tools/list listing.
//
//   const ToolDefinition* tool = toolNamed("open_document");   // exact names only
//   std::vector<ToolDescription> listing = toolListing();       // readOnlyHint on each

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

} // namespace TarvoCLI::MCP
