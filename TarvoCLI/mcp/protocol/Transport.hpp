#pragma once
// The message channel of the protocol server: whole messages in, whole
// messages out.
//
//   Incoming in = transport.receive();   // blocks; a message, an oversized one, or the end
//   transport.send(text);                // false once the peer is gone
//   transport.interrupt();               // from any thread: receive() gives the end
//
// receive() is called from one thread at a time; send() and interrupt()
// from any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace TarvoCLI::MCP {

struct Incoming {
    enum class Kind { message, oversized, end };
    Kind kind = Kind::end;
    std::string text;      // a message
    std::size_t bytes = 0; // an oversized message: how many bytes it had
};

class Transport {
public:
    virtual ~Transport() = default;
    [[nodiscard]] virtual Incoming receive() = 0;
    // Sends one message; false when the output is closed (then and later).
    virtual bool send(std::string_view message) = 0;
    virtual void interrupt() = 0;
};

} // namespace TarvoCLI::MCP
