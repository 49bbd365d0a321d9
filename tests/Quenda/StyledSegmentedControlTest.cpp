/*
 * Checks a segmented control drawn as tabs: segment widths, the state chosen for each segment, the
 * image rectangles, the focus ring and the natural size. Most of the work lies in the cell, which
 * tests reach through cellOf() or create on their own. Drawing is recorded and compared with
 * rectangles worked out from 50-wide segments in a 30-high control and 24-high images.
 */
#include "Quenda/StyledSegmentedControl.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Testing;
using Kind = Platform::RecordingContext::Kind;

namespace {

// Equal widths of 50 put segment i at x = 50 * i, which the expected rectangles rely on. A count
// of 0 skips the loop and leaves a control without segments.
[[nodiscard]] std::shared_ptr<StyledSegmentedControl> tabs(int count) {
    auto control = std::make_shared<StyledSegmentedControl>(Rect{{0, 0}, {200, 30}});
    control->setSegmentCount(count);
    for (int i = 0; i < count; ++i)
        control->setWidth(50, i);
    return control;
}

// The result is null when the control holds another kind of cell, so it suits only controls that
// still have their styled one.
[[nodiscard]] std::shared_ptr<StyledSegmentedCell> cellOf(const StyledSegmentedControl& control) {
    return std::dynamic_pointer_cast<StyledSegmentedCell>(control.cell());
}

} // namespace

TEST(StyledSegmentedControl, LabelledSegmentsTakeTheLabelWidthAndThePadding) {
    auto control = tabs(2);
    control->setLabel("Fill", 0);
    // A labelled segment ignores the requested 10 and takes its text width plus 42; a label
    // measuring 20 would give 62. Segment 1 has no label, so its 33 is kept as given.
    control->setWidth(10, 0);
    const double label = cellOf(*control)->font->measure("Fill").width;
    EXPECT_EQ(control->width(0), label + 42);
    control->setWidth(33, 1);
    EXPECT_EQ(control->width(1), 33);
}

TEST(StyledSegmentedControl, SegmentStatesByHighlightValue) {
    struct Case {
        int highlight;
        bool enabled;
        std::int64_t expected;
    };
    // Highlight values 2, 3 and 5 count as pressed and add 0x08 to the base 0x01; a disabled cell
    // adds 0x02, so 3 gives 0x0B when disabled. The values are compared whole and not as bits: 6
    // contains the bit of 2 and still gives 0x01.
    const Case cases[] = {{3, true, 0x09}, {3, false, 0x0B}, {2, true, 0x09}, {5, true, 0x09},
                          {0, true, 0x01}, {1, true, 0x01},  {4, false, 0x03}, {6, true, 0x01}};
    for (const Case& c : cases) {
        StyledSegmentedCell cell;
        cell.setSegmentCount(1);
        cell.setHighlightValue(c.highlight, 0);
        cell.isEnabled = c.enabled;
        EXPECT_EQ(cell.controlStateForSegment(0).rawValue, c.expected) << c.highlight << c.enabled;
    }
}

TEST(StyledSegmentedControl, TheSelectedSegmentDrawsSelectedOnceTheSelectionShows) {
    auto control = tabs(2);
    control->setSelectedSegment(1);
    const auto cell = cellOf(*control);
    // The selection is hidden from the start, so the selected segment first reports the plain
    // 0x01. Showing it adds 0x04, which in turn picks the selected tab image.
    EXPECT_TRUE(control->hideSelection());
    EXPECT_EQ(cell->controlStateForSegment(1).rawValue, 0x01);
    control->needsDisplay = false;
    control->setHideSelection(false);
    EXPECT_TRUE(control->needsDisplay);
    EXPECT_EQ(cell->controlStateForSegment(1).rawValue, 0x05);
    EXPECT_EQ(nameOf(cell->style()->bezelImageFor(cell->controlStateForSegment(1))), "qui-window-tab-selected");
    const auto draws = callsOf(record(*control), Kind::drawBitmap);
    ASSERT_EQ(draws.size(), 2u);
    // The tab images (24 x 24) stretched over each segment, centred on it.
    EXPECT_EQ(draws[0].rect, (Rect{{0, 3}, {50, 24}}));
    EXPECT_EQ(draws[1].rect, (Rect{{50, 3}, {50, 24}}));
    // The cached frame is the full 30-high segment, not the image rectangle.
    EXPECT_EQ(cell->cachedSegmentFrames.at(1), (Rect{{50, 0}, {50, 30}}));
}

TEST(StyledSegmentedControl, TheRingOnlyOnTheKeySegmentWhileFirstResponder) {
    auto control = tabs(3);
    const auto cell = cellOf(*control);
    // A key segment alone draws no ring: before the window is held, both the mask and the strokes
    // are empty.
    cell->setKeySegment(1);
    EXPECT_EQ(cell->focusRingMaskBounds({}, *control), Rect{});
    EXPECT_TRUE(callsOf(record(*control), Kind::strokePath).empty());
    HeldWindow held(control, true, true);
    const auto strokes = callsOf(record(*control), Kind::strokePath);
    ASSERT_EQ(strokes.size(), 1u);
    // The key segment's image rectangle (50, 3, 50, 24) less 2 all round.
    EXPECT_EQ(strokes[0].rect, (Rect{{52, 5}, {46, 20}}));
    // The mask covers the whole image rectangle, while the stroke lies inside it: 50 + 2 = 52, 3 +
    // 2 = 5, 50 - 4 = 46 and 24 - 4 = 20.
    EXPECT_EQ(cell->focusRingMaskBounds({}, *control), (Rect{{50, 3}, {50, 24}}));
    // Drawn into a plain view, the segment has no ring.
    auto plain = std::make_shared<Platform::View>(Rect{{0, 0}, {200, 30}});
    // The control is still held in its window at this point, so the missing ring is due to the
    // view passed in.
    Platform::RecordingContext context;
    {
        Platform::ContextScope scope(context);
        cell->drawSegment(1, {{50, 0}, {50, 30}}, *plain);
    }
    EXPECT_TRUE(callsOf(context.calls(), Kind::strokePath).empty());
}

TEST(StyledSegmentedControl, WithoutAnImageTheLabelSitsOnTheMiddleLine) {
    StyledSegmentedCell cell;
    cell.setSegmentCount(1);
    auto style = StyledSegmentedCell::classStyle();
    // classStyle() hands out a style shared beyond this test, so the image table is saved here and
    // has to be put back.
    const ImageTable saved = style->bezelImages();
    style->setBezelImages({});
    // With no image the rectangle has no height and lies at half the segment's height, 30 / 2 =
    // 15.
    EXPECT_EQ(cell.imageRectForSegment(0, {{0, 0}, {60, 30}}), (Rect{{0, 15}, {60, 0}}));
    cell.setLabel("Tab", 0);
    auto view = std::make_shared<Platform::View>(Rect{{0, 0}, {60, 30}});
    Platform::RecordingContext context;
    {
        Platform::ContextScope scope(context);
        cell.drawSegment(0, {{0, 0}, {60, 30}}, *view);
    }
    // Restored before the first ASSERT, which would leave the test on failure and pass the empty
    // table on to later tests.
    style->setBezelImages(saved);
    const auto texts = callsOf(context.calls(), Kind::drawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Tab");
    EXPECT_EQ(texts[0].font, style->font());
    EXPECT_EQ(valueOf(texts[0].color), asset("Grey 70%"));
}

TEST(StyledSegmentedControl, TheIntrinsicSizeHoldsTheStateImage) {
    auto control = tabs(0);
    // Four 24 x 24 tab images: at least 24 wide and high.
    EXPECT_EQ(control->intrinsicContentSize(), (Size{24, 24}));
    auto wide = tabs(2);
    // Two segments of 50 exceed the image's 24, so the width is 100; the height is still set by
    // the image.
    EXPECT_EQ(wide->intrinsicContentSize(), (Size{100, 24}));
    EXPECT_EQ(cellOf(*wide)->interiorBackgroundStyleForSegment(1), 1);
}

TEST(StyledSegmentedControl, AnotherCellGetsThePlatformsAnswers) {
    StyledSegmentedControl control({{0, 0}, {100, 24}});
    // With a plain platform cell there is no styled cell to ask. Setting hideSelection must still
    // be harmless, and the width is simply that of the one segment, 30.
    control.setCell(std::make_shared<Platform::SegmentedCell>());
    control.setHideSelection(false);
    EXPECT_FALSE(control.hideSelection());
    control.setSegmentCount(1);
    control.setWidth(30, 0);
    EXPECT_EQ(control.intrinsicContentSize(), (Size{30, 24}));
}
