#pragma once
// The answer of one tools/call: the arguments with their keys sorted, the
// run on the session store, and the result's content. A result never fails
// at the protocol level: a thrown ToolError answers "<code>: <message>",
// any other error its own text, each with isError set.
//
//   SessionStore store;
//   CallToolResult result = callTool(store, store.admit(), "list_documents", {});
//   TarvoMCPServer::run(transport, serverTools());   // the program's provider, one store

#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/protocol/ToolProvider.hpp"

namespace TarvoCLI::MCP {

// A call cancelled while it waits for its turn never runs; its result
// (isError) is the one the server drops for a cancelled call.
[[nodiscard]] CallToolResult callTool(SessionStore& store, SessionStore::Ticket ticket, const std::string& name,
                                      const ProtocolObject& arguments, TaskCancellation* cancellation = nullptr);

// The registry's listing and calls on one session store.
class SessionToolProvider final : public ToolProvider {
public:
    std::vector<ToolDescription> tools() override;
    ToolWork prepareCall(std::string name, ProtocolObject arguments) override;
    [[nodiscard]] SessionStore& store() noexcept { return store_; }

private:
    SessionStore store_;
};

// The provider of the process, made on first use.
[[nodiscard]] ToolProvider& serverTools();

} // namespace TarvoCLI::MCP
