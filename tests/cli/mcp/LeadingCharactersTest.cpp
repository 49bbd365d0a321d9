/*
 * Checks that leadingCharacters cuts UTF-8 text by the characters a reader sees, not by bytes or
 * code points, and gives the whole text when it is shorter than the count.
 */
#include "TarvoCLI/mcp/LeadingCharacters.hpp"

#include <gtest/gtest.h>

namespace {

using TarvoCLI::MCP::leadingCharacters;

TEST(LeadingCharacters, CountsWhatAReaderSeesAsOneCharacter)
{
    // Thirty-nine letters make the special character the 40th. A cut by code points would then
    // split it: the flag would lose its second indicator and the e its accent.
    const std::string thirtyNine(39, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::size_t count;
        std::string expected;
    };
    const Case cases[] = {
        {"plain letters", "Hello, world", 5, "Hello"},
        {"shorter than the count", "Hi", 40, "Hi"},
        {"none", "Hi", 0, ""},
        {"outside the Basic Multilingual Plane", thirtyNine + "\U0001F600" + "0123456789", 40, thirtyNine + "\U0001F600"},
        {"a letter with a combining accent", thirtyNine + "e\u0301" + "0123456789", 40, thirtyNine + "e\u0301"},
        {"a flag of two regional indicators", thirtyNine + "\U0001F1EB\U0001F1F7" + "0123456789", 40,
         thirtyNine + "\U0001F1EB\U0001F1F7"},
        {"an emoji sequence joined by zero-width joiners", "\U0001F469\u200D\U0001F469\u200D\U0001F467x", 1,
         "\U0001F469\u200D\U0001F469\u200D\U0001F467"},
        {"two-byte letters", "\u00E9\u00E8\u00EA", 2, "\u00E9\u00E8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(leadingCharacters(c.text, c.count), c.expected) << c.name;
    }
}

} // namespace
