#pragma once
// The protocol transport over descriptors: newline-delimited UTF-8 messages
// read from one descriptor (standard input) and written, each followed by a
// line feed, to another (the guard's copy of standard output).
//
//   StdioTransport transport(STDIN_FILENO, keptDescriptor);
//   Incoming in = transport.receive();     // blocks until a line, the end, or interrupt()
//   transport.send(R"({"jsonrpc":"2.0",...})");
//
// Each message is written under one lock, looping over short writes and
// EINTR; a write that fails (EPIPE: the reader is gone) closes the output
// for good and send() gives false. Neither descriptor is closed here.

#include "TarvoCLI/mcp/protocol/MessageFraming.hpp"
#include "TarvoCLI/mcp/protocol/Transport.hpp"

#include <atomic>
#include <mutex>

namespace TarvoCLI::MCP {

class StdioTransport final : public Transport {
public:
    StdioTransport(int input, int output, std::size_t cap = MessageFraming::defaultCap);
    ~StdioTransport() override;
    StdioTransport(const StdioTransport&) = delete;
    StdioTransport& operator=(const StdioTransport&) = delete;

    [[nodiscard]] Incoming receive() override;
    bool send(std::string_view message) override;
    void interrupt() override;

private:
    int input_;
    int output_;
    int wake_[2] = {-1, -1};
    MessageFraming framing_;
    bool ended_ = false;
    std::atomic<bool> interrupted_{false};
    std::mutex writing_;
    bool closed_ = false;
};

} // namespace TarvoCLI::MCP
