#pragma once
// Newline-delimited messages cut from a byte stream: each line is one
// message, a carriage return before its line feed is dropped, empty lines
// are skipped, and a line longer than the cap is skipped to its end without
// being held (it is reported by its size alone).
//
//   MessageFraming framing(64 << 20);
//   framing.push(chunk);                        // bytes as they come
//   while (auto in = framing.next()) { ... }   // every complete message so far
//   framing.finish();                           // at the end: the last line without LF

#include "TarvoCLI/mcp/protocol/Transport.hpp"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace TarvoCLI::MCP {

class MessageFraming {
public:
    // The largest message the server takes: 64 MiB.
    static constexpr std::size_t defaultCap = std::size_t(64) << 20;

    explicit MessageFraming(std::size_t cap = defaultCap) : cap_(cap) {}

    void push(std::string_view bytes);
    void finish();
    [[nodiscard]] std::optional<Incoming> next();

private:
    void endLine();

    std::size_t cap_;
    std::string line_;
    bool skipping_ = false;
    std::size_t skipped_ = 0;
    std::deque<Incoming> ready_;
};

} // namespace TarvoCLI::MCP
