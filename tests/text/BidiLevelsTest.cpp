/*
 * Tests how bidirectional levels are resolved for a paragraph and how runs of levels are put into
 * visual order. An even level reads left to right and an odd one right to left, and each UTF-16
 * code unit has its own level.
 */
#include "TarvoCore/text/BidiLevels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace Text = TarvoCore::Foundation::Text;

std::vector<int> levelsOf(Text::BidiLevels const& b, std::size_t n) {
    std::vector<int> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(b.levelAt(i));
    return out;
}

TEST(BidiLevelsTest, ResolvesParagraphAndCharacterLevels) {
    struct Case {
        std::u16string text;
        Text::WritingDirection direction;
        int paragraph;
        std::vector<int> levels;
    };
    Case const cases[] = {
        {u"ab c", Text::WritingDirection::natural, 0, {0, 0, 0, 0}},
        {u"\u05D0\u05D1 c", Text::WritingDirection::natural, 1, {1, 1, 1, 2}},      // first strong: Hebrew
        {u"12 \u05D0", Text::WritingDirection::natural, 1, {2, 2, 1, 1}},           // digits are weak
        {u"\u05D0\u05D1 c", Text::WritingDirection::leftToRight, 0, {1, 1, 0, 0}},  // the attribute wins
        {u"ab", Text::WritingDirection::rightToLeft, 1, {2, 2}},
        {u"a \u0628\u0661\u0662", Text::WritingDirection::natural, 0, {0, 0, 1, 2, 2}}, // Arabic digits
    };
    for (Case const& c : cases) {
        Text::BidiLevels const b = Text::resolveBidiLevels(c.text, c.direction);
        EXPECT_EQ(b.paragraphLevel, c.paragraph) << static_cast<int>(c.direction);
        EXPECT_EQ(levelsOf(b, c.text.size()), c.levels) << static_cast<int>(c.direction);
    }
    EXPECT_TRUE(Text::resolveBidiLevels(u"plain text", Text::WritingDirection::natural).leftToRightOnly());
    // Empty text has no levels, even when a direction is given.
    EXPECT_TRUE(Text::resolveBidiLevels(u"", Text::WritingDirection::rightToLeft).levels.empty());
}

TEST(BidiLevelsTest, EmbeddingsDeeperThanTheLimitAreIgnored) {
    std::u16string text;
    // Explicit embeddings stop at level 125, and a left-to-right letter inside an odd level is
    // raised by one, hence the bound of 126 below.
    for (int i = 0; i < 400; ++i) text += u'\u202B'; // right-to-left embeddings
    text += u"x";
    Text::BidiLevels const b = Text::resolveBidiLevels(text, Text::WritingDirection::natural);
    // The embedding characters need levels too, and max_element below must not be dereferenced on
    // an empty range.
    ASSERT_EQ(b.levels.size(), text.size());
    EXPECT_LE(*std::max_element(b.levels.begin(), b.levels.end()), 126);
}

TEST(BidiLevelsTest, VisualOrderReversesRunsFromTheHighestLevel) {
    struct Case {
        std::vector<std::uint8_t> levels;
        std::vector<std::int32_t> order;
    };
    // Reversal goes from the highest level down to the lowest odd one. For {1, 1, 2, 2, 1}, level
    // 2 first turns 0 1 2 3 4 into 0 1 3 2 4, then level 1 reverses the whole into 4 2 3 1 0.
    Case const cases[] = {
        {{0, 0, 0}, {0, 1, 2}},
        {{0, 1, 1, 0}, {0, 2, 1, 3}},
        {{1, 1, 2, 2, 1}, {4, 2, 3, 1, 0}},       // numbers inside right-to-left text keep their order
        {{1, 1, 1}, {2, 1, 0}},
        {{200, 0}, {0, 1}},                       // levels past the limit count as 126
        {{}, {}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Text::visualOrder(c.levels), c.order);
    }
}

} // namespace
