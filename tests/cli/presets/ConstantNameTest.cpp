// Constant names: the pattern, the reserved names, the makers and the
// comparison without case.

#include "TarvoCLI/presets/ConstantName.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

namespace ConstantName = TarvoCLI::Presets::ConstantName;

TEST(ConstantName, ThePatternOfNames) {
    // A part after a dot may begin with a digit, as in a.1, but the whole name may not.
    for (const char* valid : {"a", "a_1", "a.b.c", "a.1", "padding.left", "a.b_2", "Gap"}) {
        EXPECT_TRUE(ConstantName::isValid(valid)) << valid;
    }
    // These fail through an empty part, a first character that is no letter, or a character
    // outside ASCII letters, digits, underscore and dot.
    for (const char* invalid : {"", "1a", "a.", "a..b", "a-b", "_a", "2col", ".a", "a b", "caf\xC3\xA9"}) {
        EXPECT_FALSE(ConstantName::isValid(invalid)) << invalid;
    }
}

TEST(ConstantName, ReservedNamesIgnoreCase) {
    EXPECT_EQ(ConstantName::reservedNames().size(), 108u);
    EXPECT_EQ(ConstantName::reservedNames().front(), "e");
    EXPECT_EQ(ConstantName::reservedNames().back(), "xor");
    // begin() and end() come from separate calls, so reservedNames() must give access to one and
    // the same storage each time. The set having as many entries as the list proves that no name
    // is listed twice.
    const std::set<std::string_view> distinct(ConstantName::reservedNames().begin(), ConstantName::reservedNames().end());
    EXPECT_EQ(distinct.size(), 108u);
    struct Case {
        const char* name;
        std::optional<std::string> expected;
    };
    // The answer is the lower case spelling from the list, or nothing. The whole name has to
    // match: pi2 and clamp02 are free although pi and clamp are reserved.
    const Case cases[] = {
        {"PI", "pi"}, {"Pi", "pi"}, {"pi2", std::nullopt}, {"Clamp", "clamp"}, {"clamp02", std::nullopt},
        {"not_equal", "not_equal"}, {"WIDTH", "width"}, {"gap", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConstantName::reservedName(c.name), c.expected) << c.name;
    }
}

TEST(ConstantName, MakeFromWords) {
    struct Case {
        std::vector<std::string> words;
        const char* expected;
    };
    // Each word becomes one part of the name, and the parts are joined by dots. Inside a part,
    // separators go and the next letter is raised, while the first letter keeps its case. A result
    // that is reserved or does not start with a letter gets the prefix Constant, so pi gives
    // ConstantPi and 2x gives Constant2x. Empty words are skipped, and if nothing is left the
    // prefix alone is the name.
    const Case cases[] = {
        {{"drop shadow"}, "dropShadow"},
        {{"Drop Shadow"}, "DropShadow"},
        {{"top-left radius"}, "topLeftRadius"},
        {{"caf\xC3\xA9 au lait"}, "cafeAuLait"},
        {{"pi"}, "ConstantPi"},
        {{"Width"}, "ConstantWidth"},
        {{"2x"}, "Constant2x"},
        {{"_x"}, "Constant_x"},
        {{""}, "Constant"},
        {{"%%"}, "Constant"},
        {{"panel", "", "inner size"}, "panel.innerSize"},
    };
    for (const Case& c : cases) {
        // front() needs at least one word, so a case with an empty list must not be added here.
        EXPECT_EQ(ConstantName::make(c.words), c.expected) << c.words.front();
    }
}

TEST(ConstantName, MakeFromPaths) {
    EXPECT_EQ(ConstantName::make("panel. inner size"), "panel.innerSize");
    EXPECT_EQ(ConstantName::make("a..b"), "a.b");
    EXPECT_EQ(ConstantName::make(""), "Constant");
    // The reserved names are held against the whole name, so pi as the first part needs no prefix.
    EXPECT_EQ(ConstantName::make("pi.x"), "pi.x");
}

TEST(ConstantName, EqualIgnoringCase) {
    EXPECT_TRUE(ConstantName::equalIgnoringCase("gap", "GAP"));
    EXPECT_TRUE(ConstantName::equalIgnoringCase("padding.Left", "PADDING.left"));
    EXPECT_FALSE(ConstantName::equalIgnoringCase("gap", "gap2"));
}

} // namespace
