#pragma once
// The agent-protocol server: JSON-RPC 2.0 over a message transport, the
// protocol's revisions, and tool calls on tasks of their own.
//
//   ProtocolServer server(identity, tools);
//   server.serve(transport);   // until the input ends, the output closes, or shutdown()
//   server.shutdown();         // from any thread (a signal's handler)
//
// Behaviour:
// - `initialize` answers the revision asked for when the server speaks it,
//   else the newest (2025-11-25); later answers follow that revision.
//   Requests before `initialize` are served; a second one is refused.
// - The reading thread answers `initialize`, `ping` and `tools/list` itself.
//   Each `tools/call` is prepared there in arrival order (ToolProvider) and
//   runs on a task of the shared pool, up to `maximumRunningCalls` at once;
//   later ones wait in arrival order.
// - `notifications/cancelled` cancels a running call's TaskCancellation and
//   drops a waiting one before it starts; a cancelled call gets no answer.
// - Batches are taken under 2025-03-26 alone; their answers go out as one
//   array once every call in them has ended.
// - Errors: -32700 for text that is not JSON (id null; the data says where),
//   -32600 for what is not a request (id null when the id itself is at
//   fault or is one in progress), -32601 for an unknown method, -32602 for
//   bad params, -32603 for anything thrown outside a tool. A tool's failure
//   is a call result with isError.
// - At the end (input ended, output closed, shutdown()): reading stops,
//   running calls are cancelled, waiting calls are answered -32000, and
//   serve() returns once the running calls have ended or `shutdownGrace`
//   has passed (those still running are then answered -32000 too).
//
// The provider must outlive every call it prepared; the transport, serve().

#include "TarvoCLI/mcp/protocol/MessageFraming.hpp"
#include "TarvoCLI/mcp/protocol/ProtocolAnswers.hpp"
#include "TarvoCLI/mcp/protocol/ProtocolRevision.hpp"
#include "TarvoCLI/mcp/protocol/ToolProvider.hpp"
#include "TarvoCLI/mcp/protocol/Transport.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace TarvoCLI::MCP {

struct ServerOptions {
    std::size_t maximumRunningCalls = 8;
    std::size_t maximumMessageBytes = MessageFraming::defaultCap;
    std::chrono::milliseconds shutdownGrace{2000};
};

class ProtocolServer {
public:
    ProtocolServer(ServerIdentity identity, ToolProvider& tools, ServerOptions options = {});
    ~ProtocolServer();
    ProtocolServer(const ProtocolServer&) = delete;
    ProtocolServer& operator=(const ProtocolServer&) = delete;

    void serve(Transport& transport);
    void shutdown();
    // A shutdown() that stays safe to call after the server is gone.
    [[nodiscard]] std::function<void()> shutdownHandle() const;

    // The negotiated revision; the newest before `initialize`.
    [[nodiscard]] Revision revision() const noexcept;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace TarvoCLI::MCP
