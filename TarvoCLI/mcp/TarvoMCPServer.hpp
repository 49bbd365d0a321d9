#pragma once
// The program's agent-protocol server: its identity, instructions and
// capabilities, over the protocol layer (protocol/).
//
//   TarvoMCPServer::run(transport, tools);    // serves until the input ends
//   TarvoMCPServer::instructions();           // the text agents get at initialize
//   TarvoMCPServer::version();                // "1.0.1"
//
// The program serves the tool registry (CallTool.hpp); emptyToolProvider()
// serves none, for tests of the server alone.

#include "TarvoCLI/mcp/protocol/ProtocolServer.hpp"

#include <string>
#include <string_view>

namespace TarvoCLI::MCP {

// The program's short version, from the project's version; "0" when unset.
[[nodiscard]] std::string_view TarvoCLIShortVersion() noexcept;

namespace TarvoMCPServer {

// Name "tarvo", title "Tarvo", the version and the instructions.
[[nodiscard]] ServerIdentity identity();
[[nodiscard]] const std::string& instructions();
[[nodiscard]] std::string version();

// Serves the tools on the transport until the input ends, the output
// closes or the process is cancelled (TaskCancellation::process()).
void run(Transport& transport, ToolProvider& tools, ServerOptions options = {});

} // namespace TarvoMCPServer

// Lists no tools; a call gets the unknown-tool failure.
[[nodiscard]] ToolProvider& emptyToolProvider();

} // namespace TarvoCLI::MCP
