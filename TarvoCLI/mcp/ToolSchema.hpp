#pragma once
// The two parameters that many tools share: the document handle "doc" and
// the collection handle "collection". Each is made once and copied into
// the parameter lists (ToolDefinition::inputSchema makes the schemas).

#include "TarvoCLI/mcp/ToolModel.hpp"

namespace TarvoCLI::MCP {

[[nodiscard]] const ToolParameter& docParameter();
[[nodiscard]] const ToolParameter& collectionParameter();

} // namespace TarvoCLI::MCP
