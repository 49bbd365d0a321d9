/*
 * Collects bytes into a line until a line feed, then queues the line as a message or, past the
 * cap, as a size alone. A line may span several pushes, so the partial line and the skipping state
 * last between calls.
 */
#include "TarvoCLI/mcp/protocol/MessageFraming.hpp"

#include <cstring>

namespace TarvoCLI::MCP {

void MessageFraming::push(std::string_view bytes)
{
    while (!bytes.empty()) {
        const void* found = std::memchr(bytes.data(), '\n', bytes.size());
        const std::size_t length =
            found == nullptr ? bytes.size() : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        if (skipping_) {
            skipped_ += length;
        } else if (line_.size() + length > cap_) {
            // With a cap of 4, abcd is kept, but abcdef switches to skipping with a count of 6.
            skipping_ = true;
            skipped_ = line_.size() + length;
            line_.clear();
            line_.shrink_to_fit();
        } else {
            line_.append(bytes.data(), length);
        }
        if (found == nullptr) {
            return;
        }
        endLine();
        bytes.remove_prefix(length + 1);
    }
}

void MessageFraming::finish()
{
    // While skipping, line_ is empty, so the flag is tested too.
    if (skipping_ || !line_.empty()) {
        endLine();
    }
}

void MessageFraming::endLine()
{
    if (skipping_) {
        ready_.push_back(Incoming{Incoming::Kind::oversized, {}, skipped_});
        skipping_ = false;
        skipped_ = 0;
        return;
    }
    // Dropped only now, so the carriage return has counted toward the cap.
    if (!line_.empty() && line_.back() == '\r') {
        line_.pop_back();
    }
    if (!line_.empty()) {
        ready_.push_back(Incoming{Incoming::Kind::message, std::move(line_), 0});
    }
    line_ = std::string();
}

std::optional<Incoming> MessageFraming::next()
{
    if (ready_.empty()) {
        return std::nullopt;
    }
    Incoming in = std::move(ready_.front());
    ready_.pop_front();
    return in;
}

} // namespace TarvoCLI::MCP
