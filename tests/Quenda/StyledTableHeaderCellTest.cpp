/*
 * Checks the state, tint, title position, image position and copying of a styled table header
 * cell. The drawing tests go through drawn, which draws the cell into a recording context and
 * returns the calls, so positions and colours are compared without pixels. A test that needs
 * highlight instead of drawWithFrame sets up the same kind of context itself.
 */
#include "Quenda/StyledTableHeaderCell.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include "Quenda/platform/TableHeaderView.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;
using Kind = RecordingContext::Kind;

namespace {

// The calls of the cell drawn in the frame.
[[nodiscard]] std::vector<RecordingContext::Call> drawn(StyledTableHeaderCell& cell, const Rect& frame) {
    // The header view is just the view the cell is drawn in. The frame given by the caller decides
    // where things land.
    auto header = View::make<TableHeaderView>(Rect{{0, 0}, {300, 20}});
    RecordingContext context;
    ContextScope scope(context);
    cell.drawWithFrame(frame, *header);
    return context.calls();
}

[[nodiscard]] ImageRef squareImage(double side) {
    auto image = Image::make({side, side});
    // Nothing is drawn into the image, because the tests look at where it is placed and not at its
    // content.
    image->lockFocus([](GraphicsContext&) {});
    return image;
}

} // namespace

TEST(StyledTableHeaderCell, StartsWithTheControlBackgroundTint) {
    StyledTableHeaderCell cell("Name", nullptr);
    EXPECT_EQ(cell.stringValue, "Name");
    EXPECT_EQ(cell.tintColor(), SystemColors::controlBackground());
    EXPECT_EQ(StyledTableHeaderCell::classStyle(), cell.style());
    EXPECT_EQ(cell.controlState().rawValue, 1);
    cell.isHighlighted = true;
    cell.isEnabled = false;
    // Both flags show at once here: 0x0B is the idle 1 plus 2 for disabled plus 8 for highlighted.
    EXPECT_EQ(cell.controlState().rawValue, 0x0B);
}

TEST(StyledTableHeaderCell, TheTitleIsInsetFourPointsInTheFirstColumnAndOneElsewhere) {
    const auto font = Font::systemFont(10);
    // The descender is negative, so subtracting it gives the line height. What is left of the 20
    // points is halved and rounded down to a whole point.
    const double dy = std::floor((20 - (font->ascender() - font->descender())) / 2);
    struct Case {
        double x;
        double inset;
    };
    // The inset goes by the frame's x and not by a column index: 4.5 still counts as the first
    // column, 5 no longer does. At x 0 the title rectangle starts at 4 and is 80 - 8 = 72 wide, at
    // x 5 it starts at 6 and is 78 wide.
    for (const Case c : {Case{0, 4}, Case{4.5, 4}, Case{5, 1}, Case{120, 1}}) {
        SCOPED_TRACE(c.x);
        StyledTableHeaderCell cell("Name", nullptr);
        cell.setAttributedStringValue({"Name", font, SystemColors::controlText(), {}});
        const Rect frame{{c.x, 0}, {80, 20}};
        const auto texts = callsOf(drawn(cell, frame), Kind::drawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Name");
        // The attributed text is drawn from the top of the rectangle.
        RecordingContext expected;
        {
            ContextScope scope(expected);
            // The same text is drawn into the expected rectangle with a second recorder, so the
            // comparison does not depend on where the text drawing puts its origin within a
            // rectangle.
            AttributedString{"Name", font, SystemColors::controlText(), {}}.draw(
                {{c.x + c.inset, dy}, {80 - 2 * c.inset, 20 - 2 * dy}});
        }
        ASSERT_EQ(expected.calls().size(), 1u);
        EXPECT_EQ(texts[0].rect.origin, expected.calls()[0].rect.origin);
    }
}

TEST(StyledTableHeaderCell, TheTintFillsTheWholeFrameAndNoneLeavesItUndrawn) {
    StyledTableHeaderCell cell("", nullptr);
    const Rect frame{{10, 0}, {80, 20}};
    auto tint = makeColorRef(Color::sRGB(0.2, 0.3, 0.4));
    cell.setTintColor(tint);
    auto fills = callsOf(drawn(cell, frame), Kind::fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, frame);
    EXPECT_EQ(fills[0].color, tint);
    cell.setTintColor(nullptr);
    EXPECT_TRUE(callsOf(drawn(cell, frame), Kind::fill).empty());
}

TEST(StyledTableHeaderCell, PressedItDrawsAsWhenIdleWithTheImageCentred) {
    StyledTableHeaderCell cell("", squareImage(10));
    const Rect frame{{100, 0}, {80, 20}};
    const auto idle = drawn(cell, frame);
    const auto images = callsOf(idle, Kind::drawBitmap);
    ASSERT_EQ(images.size(), 1u);
    // The image is centred both ways: 100 + (80 - 10) / 2 = 135 and (20 - 10) / 2 = 5.
    EXPECT_EQ(images[0].rect, (Rect{{135, 5}, {10, 10}}));

    auto header = View::make<TableHeaderView>(Rect{{0, 0}, {300, 20}});
    RecordingContext pressed;
    {
        ContextScope scope(pressed);
        cell.highlight(true, frame, *header);
    }
    // The counts must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(pressed.calls().size(), idle.size());
    for (std::size_t i = 0; i < idle.size(); ++i) {
        EXPECT_EQ(pressed.calls()[i].kind, idle[i].kind);
        EXPECT_EQ(pressed.calls()[i].rect, idle[i].rect);
    }
    // No platform chrome: one tint fill, no separator line.
    EXPECT_EQ(callsOf(idle, Kind::fill).size(), 1u);
}

TEST(StyledTableHeaderCell, ACopyKeepsItsTintAfterTheSourceGoes) {
    auto tint = makeColorRef(Color::sRGB(0.5, 0.1, 0.1));
    // Held as the base type because that is how copy is used here. The cast further down shows
    // that the copy is a styled cell all the same.
    std::shared_ptr<TableHeaderCell> copied;
    {
        auto source = std::make_shared<StyledTableHeaderCell>("Size", nullptr);
        source->setTintColor(tint);
        copied = source->copy();
        // Changing the source after the copy shows that the two do not share one tint setting. The
        // source itself is gone at the end of this block.
        source->setTintColor(nullptr);
    }
    auto styled = std::dynamic_pointer_cast<StyledTableHeaderCell>(copied);
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->tintColor(), tint);
    EXPECT_EQ(styled->stringValue, "Size");
}
