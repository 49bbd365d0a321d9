// The tools' regular expressions: look-around, options, the refusals of
// patterns that do not compile or are too long, the end of a search that
// backtracks without end, and patterns that stand for a text literally.

#include "TarvoCLI/mcp/RegularExpression.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCLI::MCP;

TEST(RegularExpression, FindsWithLookBehindLookAheadAndOptions) {
    struct Case {
        const char* pattern;
        std::uint32_t options;
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"(?<!Main)Logo", 0, "MainLogo", false},
        {"(?<!Main)Logo", 0, "Logo", true},
        {"(?<=Main)Logo", 0, "MainLogo", true},
        {"Logo(?=type)", 0, "Logotype", true},
        {"Logo(?!type)", 0, "Logotype", false},
        {"^Logo$", 0, "Logo", true},
        {"^Logo$", 0, "MainLogo", false},
        {"logo", 0, "Logo", false},
        {"logo", RegularExpression::caseInsensitive, "MainLogo", true},
        {"(?i)logo", 0, "LOGO", true},
        {".*", 0, "", true},
        {"^.$", 0, "\xC3\xA9", true},  // é is one character
        {"\\d+", 0, "v12", true},
    };
    for (const Case& c : cases) {
        auto expression = makeRegularExpression(c.pattern, c.options);
        ASSERT_TRUE(expression) << c.pattern << ": " << expression.error();
        const auto found = expression->findsIn(c.text);
        ASSERT_TRUE(found) << c.pattern;
        EXPECT_EQ(*found, c.found) << c.pattern << " in " << c.text;
    }
}

TEST(RegularExpression, RefusesPatternsThatDoNotCompileOrAreTooLong) {
    struct Case {
        std::string pattern;
        const char* reason;
    };
    const Case cases[] = {
        {"[", "U_REGEX_MISSING_CLOSE_BRACKET"},
        {"(a", "U_REGEX_MISMATCHED_PAREN"},
        {"(?<=a+)b", "U_REGEX_LOOK_BEHIND_LIMIT"},
        {std::string(1'001, 'a'), "The pattern is longer than 1000 characters"},
        // 1,001 characters of two bytes each.
        {[] {
             std::string text;
             for (int i = 0; i < 1'001; ++i) text += "\xC3\xA9";
             return text;
         }(),
         "The pattern is longer than 1000 characters"},
    };
    for (const Case& c : cases) {
        const auto expression = makeRegularExpression(c.pattern, 0);
        ASSERT_FALSE(expression) << c.pattern.substr(0, 20);
        EXPECT_EQ(expression.error(), c.reason);
    }
    EXPECT_TRUE(makeRegularExpression(std::string(1'000, 'a'), 0));
}

TEST(RegularExpression, ASearchThatBacktracksWithoutEndRunsOutOfTime) {
    // Nested repetition over a long name that fails at its end: the
    // backtracking grows twofold with each further letter.
    auto expression = makeRegularExpression("^(a+)+$", 0);
    ASSERT_TRUE(expression);
    const auto found = expression->findsIn(std::string(64, 'a') + "!");
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error(), RegularExpression::SearchFailure::timeOut);
    // The same expression still answers the next text.
    EXPECT_EQ(expression->findsIn("aaaa"), true);
}

TEST(RegularExpression, EscapedPatternsStandForTheirText) {
    struct Case {
        const char* text;
        const char* pattern;
    };
    const Case cases[] = {
        {"margin", "margin"},
        {"a+b", "a\\+b"},
        {"x.y (z)", "x\\.y\\ \\(z\\)"},
        {"top_margin2", "top_margin2"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"[\\E]", "\\[\\\\E\\]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapedPattern(c.text), c.pattern);
        auto expression = makeRegularExpression("^" + escapedPattern(c.text) + "$", 0);
        ASSERT_TRUE(expression) << c.text;
        EXPECT_EQ(expression->findsIn(c.text), true) << c.text;
    }
}

} // namespace
