#include "TarvoCore/text/ScriptRuns.hpp"

#include <gtest/gtest.h>

#include <hb.h>

#include <string>
#include <vector>

namespace {

namespace Text = TarvoCore::Foundation::Text;

// The resolved scripts as letters: L Latin, H Hebrew, A Arabic, D Devanagari, C common.
std::string letters(std::u16string const& text) {
    std::string out;
    for (Text::CharacterScript const& s : Text::resolveScripts(text)) {
        switch (s.resolved) {
        case HB_SCRIPT_LATIN: out += 'L'; break;
        case HB_SCRIPT_HEBREW: out += 'H'; break;
        case HB_SCRIPT_ARABIC: out += 'A'; break;
        case HB_SCRIPT_DEVANAGARI: out += 'D'; break;
        case HB_SCRIPT_COMMON: out += 'C'; break;
        default: out += '?'; break;
        }
    }
    return out;
}

TEST(ScriptRunsTest, CommonCharactersTakeTheirNeighboursScript) {
    struct Case {
        std::u16string text;
        std::string scripts;
    };
    Case const cases[] = {
        {u"abc \u05D0\u05D1", "LLLLHH"},                 // the space goes with what precedes it
        {u"12 abc", "LLLLLL"},                           // leading commons take the first real script
        {u"!? 1", "CCCC"},                               // no real script at all
        {u"\u05D0 (ab) \u05D1", "HHHLLHHH"},            // the closing bracket takes its opening one's script
        {u"a (\u05D0) b", "LLLHLLL"},
        {u"e\u0301\u0915\u093F", "LLDD"},                // marks: inherited, or of their own script
        {u"\u0628\U0001F600\u0628", "AAAA"},             // both halves of a surrogate pair
        {u"\xD800x", "LL"},                              // a lone surrogate is of no script
    };
    for (Case const& c : cases) {
        EXPECT_EQ(letters(c.text), c.scripts) << Text::resolveScripts(c.text).size();
    }
    std::vector<Text::CharacterScript> const s = Text::resolveScripts(u"a\u0301 ");
    EXPECT_TRUE(s[0].real);
    EXPECT_FALSE(s[1].real);
    EXPECT_TRUE(s[1].mark);
    EXPECT_FALSE(s[2].mark);
}

TEST(ScriptRunsTest, DeepBracketNestingStaysBounded) {
    std::u16string text = u"a";
    for (int i = 0; i < 200; ++i) text += u"(\u05D0";
    for (int i = 0; i < 200; ++i) text += u")";
    std::vector<Text::CharacterScript> const s = Text::resolveScripts(text);
    ASSERT_EQ(s.size(), text.size());
    EXPECT_EQ(s.back().resolved, static_cast<std::uint32_t>(HB_SCRIPT_LATIN)); // the outermost pair is Latin's
}

} // namespace

namespace {

TEST(ScriptRunsTest, TheResolverAnswersInAnyOrder) {
    // "(12 \u05D0) b": the leading commons and the bracket take Hebrew, the
    // space and b their own. Asked forwards, skipping, again and backwards.
    std::u16string const text = u"(12 \u05D0) b";
    Text::ScriptResolver resolver(text);
    struct Case {
        std::size_t index;
        std::uint32_t script;
        bool real;
    };
    Case const cases[] = {
        {0, HB_SCRIPT_HEBREW, false}, {4, HB_SCRIPT_HEBREW, true}, {4, HB_SCRIPT_HEBREW, true},
        {7, HB_SCRIPT_LATIN, true},   {5, HB_SCRIPT_HEBREW, false}, {1, HB_SCRIPT_HEBREW, false},
        {8, HB_SCRIPT_COMMON, false}, // past the end
    };
    for (Case const& c : cases) {
        Text::CharacterScript const s = resolver.at(c.index);
        EXPECT_EQ(s.resolved, c.script) << c.index;
        EXPECT_EQ(s.real, c.real) << c.index;
    }
}

} // namespace
