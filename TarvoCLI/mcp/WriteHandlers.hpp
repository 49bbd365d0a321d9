#pragma once
// The handlers of the write and structure groups, which the tables in
// WriteTools.cpp bind: each finds the session of "doc", runs one write
// transaction and answers writeAnswer with its own members.
//
// Failure contract: every refusal is a ToolError; any failure leaves the
// session as it was.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"

namespace TarvoCLI::MCP {

class SessionStore;

[[nodiscard]] JSON::JSONValue handleInsertNodes(const ToolArguments& arguments, SessionStore& store);
[[nodiscard]] JSON::JSONValue handleUpdateNodes(const ToolArguments& arguments, SessionStore& store);
[[nodiscard]] JSON::JSONValue handleDeleteNodes(const ToolArguments& arguments, SessionStore& store);
[[nodiscard]] JSON::JSONValue handleSetConstants(const ToolArguments& arguments, SessionStore& store);
[[nodiscard]] JSON::JSONValue handleDeleteConstants(const ToolArguments& arguments, SessionStore& store);
[[nodiscard]] JSON::JSONValue handleMoveNodes(const ToolArguments& arguments, SessionStore& store);
[[nodiscard]] JSON::JSONValue handleDuplicateNodes(const ToolArguments& arguments, SessionStore& store);

} // namespace TarvoCLI::MCP
