/*
 * Checks the helpers that flip a context, centre a line of text and measure a string in UTF-16
 * units.
 */
#include "Quenda/DrawingConveniences.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(DrawingConveniences, FlipVerticallyRunsYDownWithinTheRectangle) {
    RecordingContext context;
    // Within a height of 20, y becomes 20 - y, so 5 maps to 15; x is unchanged.
    flipVertically(context, {{0, 0}, {50, 20}});
    EXPECT_EQ(context.transform().apply(Point{3, 0}), (Point{3, 20}));
    EXPECT_EQ(context.transform().apply(Point{3, 5}), (Point{3, 15}));
}

TEST(DrawingConveniences, AFourteenHighLineInTwentyStartsThreeUp) {
    // Half the spare height is added to y: (20 - 14) / 2 = 3. A line of 30 gives -5 and sticks out
    // evenly.
    EXPECT_EQ(verticallyCenteredRect({{10, 40}, {100, 20}}, 14), (Rect{{10, 43}, {100, 20}}));
    EXPECT_EQ(verticallyCenteredRect({{0, 0}, {100, 20}}, 30), (Rect{{0, -5}, {100, 20}}));
}

TEST(DrawingConveniences, DrawsIntoTheCurrentContextOnly) {
    const TextAttributes attributes{Font::systemFont(12), nullptr};
    // No context is current yet, so this call must neither fail nor be recorded.
    drawVerticallyCentered("Opacity", {{0, 0}, {100, 20}}, attributes);
    RecordingContext context;
    {
        ContextScope scope(context);
        drawVerticallyCentered("Opacity", {{0, 0}, {100, 20}}, attributes);
    }
    ASSERT_EQ(context.calls().size(), 1u);
    EXPECT_EQ(context.calls()[0].text, "Opacity");
    EXPECT_EQ(context.calls()[0].rect.origin.x, 0);
}

TEST(DrawingConveniences, FullRangeCountsUTF16Units) {
    struct Case {
        std::string_view text;
        std::size_t length;
    };
    // The accented letter takes two bytes but one unit, the emoji four bytes but two units, and
    // the invalid byte counts as one.
    const Case cases[] = {{"", 0}, {"abc", 3}, {"\xC3\xA9t\xC3\xA9", 3}, {"\xF0\x9F\x98\x80", 2}, {"a\xFF", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(fullRange(c.text), (TextRange{0, c.length})) << c.text;
}
