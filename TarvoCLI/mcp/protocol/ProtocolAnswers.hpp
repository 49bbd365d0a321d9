#pragma once
// The texts of the server's JSON-RPC answers and of the results inside them.
//
//   resultAnswer(id, ProtocolValue(ProtocolObject()));         // {"jsonrpc":"2.0","id":1,"result":{}}
//   errorAnswer(ProtocolValue(), ErrorCode::parseError, "bad JSON at byte 3");
//   toolListing(tools, Revision::r2024_11_05);                  // no annotations
//
// Every error carries its code, the standard message of the code and, as
// `data`, the text that says what was wrong.

#include "TarvoCLI/mcp/protocol/ProtocolRevision.hpp"
#include "TarvoCLI/mcp/protocol/ProtocolValue.hpp"
#include "TarvoCLI/mcp/protocol/ToolProvider.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace TarvoCLI::MCP {

enum class ErrorCode : int {
    parseError = -32700,
    invalidRequest = -32600,
    methodNotFound = -32601,
    invalidParams = -32602,
    internalError = -32603,
    shuttingDown = -32000,
};

// "Parse error", "Invalid Request", "Method not found", "Invalid params",
// "Internal error", "The server is shutting down".
[[nodiscard]] std::string_view errorMessage(ErrorCode code) noexcept;

struct ServerIdentity {
    std::string name;
    std::string title;
    std::string version;
    std::string instructions;
};

[[nodiscard]] std::string resultAnswer(const ProtocolValue& id, const ProtocolValue& result);
[[nodiscard]] std::string errorAnswer(const ProtocolValue& id, ErrorCode code, std::string_view data);

[[nodiscard]] ProtocolValue initializeResult(const ServerIdentity& identity, Revision revision);
[[nodiscard]] ProtocolValue toolListing(const std::vector<ToolDescription>& tools, Revision revision);
[[nodiscard]] ProtocolValue callResult(const CallToolResult& result);

} // namespace TarvoCLI::MCP
