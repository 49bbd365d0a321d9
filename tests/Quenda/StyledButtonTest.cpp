/*
 * Checks how a styled button and its cell turn their settings into a control state, rectangles, a
 * size and drawing. The cell tests set fields on a StyledButtonCell and ask it directly; the
 * button tests change a StyledButton, draw it through record() or render(), and compare the
 * recorded calls or the pixels. The control state links the two sides: disabling a pressed button
 * changes both its raw value and the opacity of its bezel. Each test builds its own button or
 * cell, so none depends on the order of the others.
 */
#include "Quenda/StyledButton.hpp"

#include "Quenda/Styles.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Testing;
using Kind = Platform::RecordingContext::Kind;
using Platform::ButtonCell;

namespace {

[[nodiscard]] std::shared_ptr<StyledButton> bordered(Rect frame) {
    auto button = std::make_shared<StyledButton>(frame);
    button->setBordered(true);
    return button;
}

} // namespace

TEST(StyledButton, CellStatesFollowShowsStateBy) {
    struct Case {
        int showsStateBy;
        int state;
        bool enabled;
        bool highlighted;
        bool selected;
        std::int64_t expected;
    };
    // The expected values are sums of bits: 1 default, 2 disabled, 4 selected, 8 highlighted, 0x20
    // on, 0x40 mixed. With noCellMask the on and mixed states add no bit, so the second row gives
    // 1 + 4 + 8 = 0x0D. Being disabled suppresses the highlighted bit: the fourth row is
    // highlighted, yet gives 1 + 2 + 0x40 = 0x43.
    const Case cases[] = {
        {ButtonCell::noCellMask, 1, true, false, false, 0x01},
        {ButtonCell::noCellMask, -1, true, true, true, 0x0D},
        {ButtonCell::contentsCellMask, 1, true, false, false, 0x21},
        {ButtonCell::contentsCellMask, -1, false, true, false, 0x43},
        {ButtonCell::changeBackgroundCellMask, 0, false, true, true, 0x07},
    };
    for (const Case& c : cases) {
        StyledButtonCell cell;
        cell.showsStateBy = c.showsStateBy;
        cell.state = c.state;
        cell.isEnabled = c.enabled;
        cell.isHighlighted = c.highlighted;
        cell.setSelected(c.selected);
        EXPECT_EQ(cell.controlState().rawValue, c.expected);
    }
    EXPECT_EQ(StyledButtonCell().highlightsBy, ButtonCell::noCellMask);
}

TEST(StyledButton, RectanglesUseTheStyleInsets) {
    StyledButtonCell cell;
    const Rect bounds{{0, 0}, {100, 30}};
    // Not bordered: the drawing rectangle is the bounds.
    EXPECT_EQ(cell.drawingRect(bounds), bounds);
    // With imageOnly the image is given the whole bounds, however small it is. Its own 10 x 10
    // size counts only once the position is imageLeft.
    cell.imagePosition = ButtonCell::imageOnly;
    cell.image = Platform::Image::make({10, 10});
    EXPECT_EQ(cell.imageRect(bounds), bounds);
    cell.imagePosition = ButtonCell::imageLeft;
    cell.title = "Go";
    // The platform's image rectangle (left, 10 x 10) centred on the bounds.
    EXPECT_EQ(cell.imageRect(bounds), (Rect{{0, 10}, {10, 10}}));
    // Without centring the title keeps the full height and takes what remains beside the image: it
    // starts at 12, past the image's 10, and is 100 - 12 = 88 wide.
    cell.verticallyCenterTitle = false;
    EXPECT_EQ(cell.titleRect(bounds), (Rect{{12, 0}, {88, 30}}));
    cell.verticallyCenterTitle = true;
    // The platform's rectangle is already as high as the bounds.
    EXPECT_EQ(cell.titleRect({{0, 0}, {100, 31}}), (Rect{{12, 0}, {88, 31}}));
    EXPECT_EQ(cell.focusRingMaskBounds(bounds, *std::make_shared<Platform::View>()), bounds);
}

TEST(StyledButton, IntrinsicSizeTakesTheBezelImageAndTheFixedWidth) {
    // The bezel image "qui-button" is 24 x 22.
    auto wide = bordered({{0, 0}, {100, 30}});
    // A fixed width replaces the bezel's 24 in both directions: 120 widens the button and 10
    // narrows it below its own bezel image. The height stays the image's 22 either way.
    wide->fixedWidth = 120;
    EXPECT_EQ(wide->intrinsicContentSize(), (Size{120, 22}));
    auto narrow = bordered({{0, 0}, {100, 30}});
    narrow->fixedWidth = 10;
    EXPECT_EQ(narrow->intrinsicContentSize(), (Size{10, 22}));
    auto plain = bordered({{0, 0}, {100, 30}});
    EXPECT_EQ(plain->intrinsicContentSize().height, 22);
    EXPECT_GE(plain->intrinsicContentSize().width, 24);
    // Without a border the bezel has no say in the size. The width is the 50 given to the
    // constructor and the height is that of a plain platform button.
    auto unbordered = std::make_shared<StyledButton>(Rect{{0, 0}, {100, 30}}, 50.0);
    EXPECT_EQ(unbordered->intrinsicContentSize().width, 50);
    EXPECT_EQ(unbordered->intrinsicContentSize(), (Size{50, Platform::Button().intrinsicContentSize().height}));
}

TEST(StyledButton, ADisabledPressedButtonDrawsItsBezelAtHalfOpacity) {
    auto button = bordered({{0, 0}, {40, 22}});
    button->setHighlighted(true);
    auto calls = callsOf(record(*button), Kind::drawBitmap);
    // Stops the test before calls[0] would read from an empty list.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].fraction, 1.0);
    EXPECT_EQ(calls[0].rect, (Rect{{0, 0}, {40, 22}}));
    EXPECT_EQ(nameOf(button->styledCell()->currentBezelImage()), "qui-button-down");
    // The button is still highlighted at this point. Disabling it takes the highlighted bit out of
    // the state, which leaves 1 + 2 = 0x03, and the bezel goes from full to half opacity.
    button->setEnabled(false);
    EXPECT_EQ(button->styledCell()->controlState().rawValue, 0x03);
    calls = callsOf(record(*button), Kind::drawBitmap);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].fraction, 0.5);
}

TEST(StyledButton, DisabledBezelPixelsHaveHalfTheAlpha) {
    auto button = bordered({{0, 0}, {24, 22}});
    const auto enabled = render(*button);
    button->setEnabled(false);
    const auto disabled = render(*button);
    // The frame has the size of the bezel image, 24 x 22, so (12, 11) is a pixel in its middle,
    // away from the edges.
    const auto a = enabled->pixel(12, 11);
    const auto b = disabled->pixel(12, 11);
    // Without this check a fully transparent bezel would pass, since half of zero is zero.
    ASSERT_GT(a[3], 0.1f);
    EXPECT_NEAR(b[3], a[3] * 0.5f, 0.01f);
}

TEST(StyledButton, ATitleDrawsInTheStyleFontAndTheStateColour) {
    auto button = std::make_shared<StyledButton>(Rect{{0, 0}, {80, 22}});
    button->setTitle("Apply");
    // This font must not reach the drawing: the recorded text has the 10 point style font instead
    // of the cell's bold 20.
    button->cell()->font = Platform::Font::systemFont(20, Platform::Font::bold);
    button->setEnabled(false);
    const auto texts = callsOf(record(*button), Kind::drawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Apply");
    EXPECT_EQ(texts[0].font, Styles::BaseStyles::mediumFont10());
    EXPECT_EQ(valueOf(texts[0].color), asset("Grey 40%"));
}

TEST(StyledButton, TheRingIsDrawnOnlyWhenFocusedInTheKeyWindow) {
    struct Case {
        bool key;
        bool first;
        std::size_t rings;
    };
    // Both conditions are needed, so the two rows that lack one of them expect no ring.
    const Case cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
    for (const Case& c : cases) {
        auto button = bordered({{10, 10}, {100, 30}});
        // The window must outlive the drawing, because the ring depends on key and focus state at
        // the time the button is recorded. It goes at the end of each round, before the next
        // button gets its own.
        HeldWindow held(button, c.key, c.first);
        const auto strokes = callsOf(record(*button), Kind::strokePath);
        ASSERT_EQ(strokes.size(), c.rings) << c.key << c.first;
        if (strokes.empty())
            continue;
        // 1 point inside the bounds, radius 3: the outline starts 3 along.
        EXPECT_EQ(strokes[0].rect, (Rect{{1, 1}, {98, 28}}));
        // The frame's origin (10, 10) does not show here, as drawing uses the button's own
        // coordinates: 1 for the inset plus 3 for the corner radius gives x 4.
        EXPECT_EQ(strokes[0].subpaths.at(0).points.at(0), (TarvoCore::Foundation::Path::Point{4, 1}));
        EXPECT_EQ(strokes[0].lineWidth, 2);
        EXPECT_EQ(strokes[0].lineCap, Platform::LineCap::round);
        EXPECT_EQ(strokes[0].lineJoin, Platform::LineJoin::round);
        EXPECT_EQ(valueOf(strokes[0].color), asset("Highlight/System"));
        // The same ring is also filled, in the stroke's colour at alpha 0.3, so a focused button
        // records one stroke and one fill.
        const auto fills = callsOf(record(*button), Kind::fillPath);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(valueOf(fills[0].color), asset("Highlight/System").withAlpha(0.3));
    }
}

TEST(StyledButton, SelectionLivesInAStyledCell) {
    auto button = std::make_shared<StyledButton>();
    button->needsDisplay = false;
    button->setSelected(true);
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(button->needsDisplay);
    EXPECT_EQ(button->styledCell()->controlState().rawValue, 0x05);
    // A plain ButtonCell has nowhere to keep the selection. The setter then leaves isSelected()
    // false but still asks for a redraw, and the alignment insets fall back to zero.
    auto other = std::make_shared<StyledButton>(Rect{}, std::nullopt, std::make_shared<ButtonCell>());
    other->needsDisplay = false;
    other->setSelected(true);
    EXPECT_FALSE(other->isSelected());
    EXPECT_TRUE(other->needsDisplay);
    EXPECT_EQ(other->alignmentRectInsets(), EdgeInsets{});
}

TEST(StyledButton, AnImageIsPlacedByItsScalingAndDimmedWhilePressed) {
    StyledButtonCell cell;
    auto view = std::make_shared<Platform::View>(Rect{{0, 0}, {40, 40}});
    const auto image = Platform::Image::make({10, 10});
    image->lockFocus([](Platform::GraphicsContext& c) {
        c.setFillColor(SystemColors::white());
        c.fill({{0, 0}, {10, 10}}, Platform::CompositingOperation::sourceOver);
    });
    struct Case {
        int scaling;
        bool highlighted;
        Rect destination;
        double fraction;
    };
    // The area is 20 x 20 at (5, 5) and the image 10 x 10. Only scaleAxesIndependently stretches
    // it; even scaleProportionallyUpOrDown leaves it at 10 x 10. An unstretched image sits at the
    // area's origin and is not centred. The 0.5 comes from the highlight, not from the scaling.
    const Case cases[] = {
        {ButtonCell::scaleProportionallyDown, false, {{5, 5}, {10, 10}}, 1.0},
        {ButtonCell::scaleAxesIndependently, true, {{5, 5}, {20, 20}}, 0.5},
        {ButtonCell::scaleNone, false, {{5, 5}, {10, 10}}, 1.0},
        {ButtonCell::scaleProportionallyUpOrDown, false, {{5, 5}, {10, 10}}, 1.0},
    };
    for (const Case& c : cases) {
        cell.imageScaling = c.scaling;
        cell.isHighlighted = c.highlighted;
        Platform::RecordingContext context;
        {
            // drawImage takes no context, so the recording one has to be current during the call.
            // The scope ends before the calls are read.
            Platform::ContextScope scope(context);
            cell.drawImage(image, {{5, 5}, {20, 20}}, *view);
        }
        const auto draws = callsOf(context.calls(), Kind::drawBitmap);
        ASSERT_EQ(draws.size(), 1u) << c.scaling;
        EXPECT_EQ(draws[0].rect, c.destination) << c.scaling;
        EXPECT_EQ(draws[0].fraction, c.fraction) << c.scaling;
    }
}

TEST(StyledButton, WithoutABezelImageNothingIsDrawnAndThePlatformSizeHolds) {
    struct Bare : StyledButtonCell {
        [[nodiscard]] std::shared_ptr<ButtonCellStyle> style() const override {
            // Made once and shared, so that every call of style() returns the same object, with
            // its bezel images emptied.
            static const auto bare = [] {
                auto made = std::make_shared<ButtonCellStyle>();
                made->setBezelImages({});
                return made;
            }();
            return bare;
        }
    };
    auto button = std::make_shared<StyledButton>(Rect{{0, 0}, {60, 22}}, 70.0, std::make_shared<Bare>());
    button->setBordered(true);
    EXPECT_TRUE(callsOf(record(*button), Kind::drawBitmap).empty());
    auto platform = std::make_shared<Platform::Button>(Rect{{0, 0}, {60, 22}});
    platform->setBordered(true);
    // The fixed width of 70 still applies without a bezel; only the height falls back to the
    // platform's. The platform button is bordered too, so that the two heights can be compared.
    EXPECT_EQ(button->intrinsicContentSize(), (Size{70, platform->intrinsicContentSize().height}));
}
