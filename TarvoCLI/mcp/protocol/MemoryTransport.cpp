/*
 * Cuts the whole input into messages at construction, hands them out one at a time, and keeps sent
 * messages under a lock.
 */
#include "TarvoCLI/mcp/protocol/MemoryTransport.hpp"

namespace TarvoCLI::MCP {

MemoryTransport::MemoryTransport(std::string_view input, std::size_t cap) : framing_(cap)
{
    framing_.push(input);
    framing_.finish();
}

Incoming MemoryTransport::receive()
{
    if (interrupted_.load()) {
        // An interrupt gives the same result as used-up input, even while messages are still
        // queued.
        return Incoming{};
    }
    if (auto in = framing_.next()) {
        return std::move(*in);
    }
    return Incoming{};
}

bool MemoryTransport::send(std::string_view message)
{
    std::lock_guard lock(mutex_);
    sent_.emplace_back(message);
    return true;
}

void MemoryTransport::interrupt()
{
    interrupted_.store(true);
}

std::vector<std::string> MemoryTransport::sent() const
{
    std::lock_guard lock(mutex_);
    return sent_;
}

} // namespace TarvoCLI::MCP
