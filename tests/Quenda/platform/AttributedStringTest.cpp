/*
 * Checks where attributed strings draw, how they truncate and what size they report. Text is drawn
 * into a recording context through a helper that returns the single recorded call, and the tests
 * read its position, text and transform. Expected values come from measuring with the same
 * 10-point system font, so they do not depend on particular glyph widths.
 */
#include "Quenda/platform/AttributedString.hpp"

#include "Quenda/platform/GraphicsContext.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

[[nodiscard]] AttributedString text(std::string s, NSTextAlignment alignment,
                                    NSLineBreakMode mode = NSLineBreakMode::byWordWrapping) {
    return {std::move(s), Font::systemFont(10), SystemColors::white(), {alignment, mode}};
}

// Makes a recording context current for the length of one draw, because draw takes no context
// argument, and returns the call it recorded.
[[nodiscard]] RecordingContext::Call drawn(const AttributedString& s, const Rect& rect, bool flipped = false) {
    RecordingContext context;
    context.setFlipped(flipped);
    {
        ContextScope scope(context);
        s.draw(rect);
    }
    EXPECT_EQ(context.calls().size(), 1u);
    // EXPECT_EQ does not stop the function, so an empty list is guarded against before the first
    // call is read.
    return context.calls().empty() ? RecordingContext::Call{} : context.calls()[0];
}

} // namespace

TEST(AttributedString, PlacedByTheAlignmentFromTheTop) {
    const auto font = Font::systemFont(10);
    const double width = font->measure("Label").width;
    struct Case {
        NSTextAlignment alignment;
        double x;
    };
    // The rectangle spans x = 10 to 110, so right-aligned text starts at 110 less its width, and
    // centred text has half the spare width on its left.
    const Case cases[] = {{NSTextAlignment::left, 10}, {NSTextAlignment::center, 10 + (100 - width) / 2},
                          {NSTextAlignment::right, 110 - width}};
    for (const Case& c : cases) {
        const auto call = drawn(text("Label", c.alignment), {{10, 0}, {100, 40}});
        EXPECT_NEAR(call.rect.origin.x, c.x, 1e-9);
        // In y-up coordinates the rectangle's top is at 40, and the baseline lies one ascender
        // below it.
        EXPECT_NEAR(call.rect.origin.y, 40 - font->ascender(), 1e-9);
        EXPECT_EQ(call.color, SystemColors::white());
    }
}

TEST(AttributedString, TruncatedAtTheTailToTheWidth) {
    const auto call = drawn(text("A rather long label", NSTextAlignment::left, NSLineBreakMode::byTruncatingTail),
                            {{0, 0}, {30, 20}});
    EXPECT_LT(Font::systemFont(10)->measure(call.text).width, 30.0 + 1e-9);
    // The ellipsis is expected only where the whole label is wider than 30 points, which depends
    // on the font in use.
    if (Font::systemFont(10)->measure("A rather long label").width > 30)
        EXPECT_TRUE(call.text.ends_with("\u2026"));
    EXPECT_EQ(drawn(text("Short", NSTextAlignment::left, NSLineBreakMode::byTruncatingTail), {{0, 0}, {300, 20}}).text, "Short");
}

TEST(AttributedString, SizesAndBoundingRectangles) {
    const AttributedString s = text("Wide text", NSTextAlignment::left);
    const Size size = s.size();
    EXPECT_EQ(s.boundingRect({1000, 1000}), (Rect{{0, 0}, size}));
    // The width is capped at the 5 points on offer, or stays at the text's own if that is smaller.
    EXPECT_EQ(s.boundingRect({5, 1000}).size.width, std::min(5.0, size.width));
    EXPECT_EQ(AttributedString{}.size(), Size{});
}

TEST(AttributedString, AFlippedContextDrawsUpright) {
    const auto call = drawn(text("Up", NSTextAlignment::left), {{0, 0}, {50, 20}}, true);
    // The flip about the rectangle maps the y-up baseline back inside it.
    EXPECT_EQ(call.transform.d, -1);
}
