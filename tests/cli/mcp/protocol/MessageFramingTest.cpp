// Cutting newline-delimited messages from a byte stream.

#include "TarvoCLI/mcp/protocol/MessageFraming.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::MCP;

// Each message as its text, an oversized one as "<N bytes>".
std::vector<std::string> cut(const std::vector<std::string>& chunks, std::size_t cap) {
    MessageFraming framing(cap);
    std::vector<std::string> out;
    const auto drain = [&] {
        // One chunk can complete several messages or none, so messages are taken until next() has
        // no more.
        while (auto in = framing.next()) {
            out.push_back(in->kind == Incoming::Kind::message ? in->text : "<" + std::to_string(in->bytes) + " bytes>");
        }
    };
    for (const std::string& chunk : chunks) {
        framing.push(chunk);
        drain();
    }
    // A last line without a line feed comes out only after finish(), as "b" does in the second
    // case.
    framing.finish();
    drain();
    return out;
}

TEST(MessageFraming, CutsLinesDropsCarriageReturnsAndSkipsEmptyLines) {
    struct Case {
        std::vector<std::string> chunks;
        std::size_t cap;
        std::vector<std::string> messages;
    };
    // A carriage return is dropped before a line feed but kept inside a line. The cap counts the
    // bytes of a line: with a cap of 4, "1234" passes, while "12", "34", "56" give a single report
    // of 6 bytes, and the line after it is read normally.
    const Case cases[] = {
        {{"a\nb\n"}, 100, {"a", "b"}},
        {{"a\r\n\r\n\nb"}, 100, {"a", "b"}},
        {{"ab", "c\nd", "e\n"}, 100, {"abc", "de"}},
        {{"a\rb\n"}, 100, {"a\rb"}},
        {{"\n\n"}, 100, {}},
        {{"12345\nabc\n"}, 4, {"<5 bytes>", "abc"}},
        {{"12", "34", "56", "\nok\n"}, 4, {"<6 bytes>", "ok"}},
        {{"1234\n"}, 4, {"1234"}},
        {{"123456"}, 4, {"<6 bytes>"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cut(c.chunks, c.cap), c.messages);
    }
}

} // namespace
