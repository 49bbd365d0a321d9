#pragma once
// A transport over bytes in memory, for tests and the fuzz target: the input
// is cut into messages as standard input is, and every message sent is kept.
//
//   MemoryTransport transport("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n");
//   server.serve(transport);
//   transport.sent();   // {"jsonrpc":"2.0","id":1,"result":{}}

#include "TarvoCLI/mcp/protocol/MessageFraming.hpp"
#include "TarvoCLI/mcp/protocol/Transport.hpp"

#include <atomic>
#include <mutex>
#include <vector>

namespace TarvoCLI::MCP {

class MemoryTransport final : public Transport {
public:
    explicit MemoryTransport(std::string_view input, std::size_t cap = MessageFraming::defaultCap);

    [[nodiscard]] Incoming receive() override;
    bool send(std::string_view message) override;
    void interrupt() override;

    [[nodiscard]] std::vector<std::string> sent() const;

private:
    MessageFraming framing_;
    std::atomic<bool> interrupted_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> sent_;
};

} // namespace TarvoCLI::MCP
