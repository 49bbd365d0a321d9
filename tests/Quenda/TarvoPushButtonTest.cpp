/*
 * Puts a push button through its states and checks what its cell computes and what reaches the
 * screen. The evidence comes in two forms: record() with callsOf() gives the drawing calls with
 * their rectangles and fractions, while render() gives pixels whose alpha can be compared. Most
 * tests start from push(), which supplies a bordered button, and look into its cell through
 * cellOf().
 */
#include "Quenda/TarvoPushButton.hpp"

#include "Quenda/Styles.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Testing;
using Platform::ButtonCell;
using Kind = Platform::RecordingContext::Kind;

namespace {

[[nodiscard]] std::shared_ptr<TarvoPushButton> push(Rect frame = {{0, 0}, {100, 30}}) {
    auto button = std::make_shared<TarvoPushButton>(frame);
    button->setBordered(true);
    return button;
}

// Gives null once the button holds a cell of another class, so it is used here only on buttons
// that keep the cell they were made with.
[[nodiscard]] std::shared_ptr<TarvoPushButtonCell> cellOf(const TarvoPushButton& button) {
    return std::dynamic_pointer_cast<TarvoPushButtonCell>(button.cell());
}

} // namespace

TEST(TarvoPushButton, TheBezelRectangleOfARoundedButton) {
    auto button = push();
    // The insets {3, 4, 5, 4} come off the 100 x 30 bounds: 100 - 4 - 4 = 92 and 30 - 3 - 5 = 22.
    // A regularSquare bezel, tested below, takes nothing off and fills the bounds.
    EXPECT_EQ(cellOf(*button)->bezelRect(button->bounds()), (Rect{{4, 5}, {92, 22}}));
    auto draws = callsOf(record(*button), Kind::drawBitmap);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].rect, (Rect{{4, 5}, {92, 22}}));
    button->setBezelStyle(ButtonCell::regularSquare);
    draws = callsOf(record(*button), Kind::drawBitmap);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].rect, (Rect{{0, 0}, {100, 30}}));
}

TEST(TarvoPushButton, PressedItAsksForTheHighlightedImageAndDimsItsImage) {
    auto button = push();
    button->setImage(Platform::Image::make({10, 10}));
    button->cell()->image->lockFocus([](Platform::GraphicsContext& c) {
        c.setFillColor(SystemColors::white());
        c.fill({{0, 0}, {10, 10}}, Platform::CompositingOperation::sourceOver);
    });
    button->setImagePosition(ButtonCell::imageOnly);
    button->setHighlighted(true);
    const auto cell = cellOf(*button);
    // 0x09 is 0x01 plus 0x08; the second bit is what highlighting adds.
    EXPECT_EQ(cell->controlState().rawValue, 0x09);
    EXPECT_EQ(nameOf(cell->currentBezelImage()), "qui-button-down");
    const auto draws = callsOf(record(*button), Kind::drawBitmap);
    ASSERT_EQ(draws.size(), 2u);
    // The bezel is drawn first and at full strength, since its pressed look comes from an image of
    // its own. Only the button's image, drawn second, is dimmed.
    EXPECT_EQ(draws[0].fraction, 1.0);
    EXPECT_EQ(draws[1].fraction, 0.5);
}

TEST(TarvoPushButton, DisabledItsBezelAndImagePixelsHaveHalfAlpha) {
    auto button = push({{0, 0}, {40, 30}});
    const auto enabled = render(*button);
    button->setEnabled(false);
    const auto disabled = render(*button);
    // Inside the bezel rectangle (4, 5, 32, 22).
    const auto a = enabled->pixel(20, 15);
    const auto b = disabled->pixel(20, 15);
    // The bezel's own alpha isn't known here, so the disabled pixel is measured against the
    // enabled one. Without this guard two fully transparent pixels would pass the comparison.
    ASSERT_GT(a[3], 0.1f);
    EXPECT_NEAR(b[3], a[3] * 0.5f, 0.01f);
}

TEST(TarvoPushButton, ATitleDrawsInTheRegularTenPointFontCentred) {
    auto button = push();
    button->setTitle("Done");
    // A font set on the cell must not reach the drawing; the title still uses the ten point font
    // of the styles.
    button->cell()->font = Platform::Font::systemFont(18, Platform::Font::bold);
    const auto texts = callsOf(record(*button), Kind::drawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].font, Styles::BaseStyles::font10());
    EXPECT_EQ(valueOf(texts[0].color), asset("Grey 85%"));
    const double width = Styles::BaseStyles::font10()->measure("Done").width;
    // Centred in the title rectangle (0, 6, 100, 20).
    EXPECT_NEAR(texts[0].rect.origin.x, (100 - width) * 0.5, 1e-9);
    EXPECT_EQ(cellOf(*button)->titleRect(button->bounds()), (Rect{{0, 6}, {100, 20}}));
}

TEST(TarvoPushButton, FixedSizesReplaceTheIntrinsicOnes) {
    TarvoPushButton plain({{0, 0}, {100, 30}});
    plain.setTitle("Save");
    // The optional height comes before the width. Here only the width is fixed, so the height
    // stays that of the plain button; below, 40.0 and 60.0 give a size 60 wide and 40 high.
    TarvoPushButton wide({{0, 0}, {100, 30}}, std::nullopt, 120.0);
    wide.setTitle("Save");
    EXPECT_EQ(wide.intrinsicContentSize(), (Size{120, plain.intrinsicContentSize().height}));
    TarvoPushButton both({{0, 0}, {100, 30}}, 40.0, 60.0);
    EXPECT_EQ(both.intrinsicContentSize(), (Size{60, 40}));
}

TEST(TarvoPushButton, StateAndSelection) {
    auto button = push();
    const auto cell = cellOf(*button);
    button->setState(1);
    EXPECT_EQ(cell->controlState().rawValue, 0x01);
    EXPECT_EQ(nameOf(cell->currentBezelImage()), "qui-button");
    // State 1 alone keeps the plain bezel. The selected one appears only when showsStateBy lets
    // the state show in the contents.
    cell->showsStateBy = ButtonCell::contentsCellMask;
    EXPECT_EQ(nameOf(cell->currentBezelImage()), "qui-button-selected");
    // Cleared first, so that a true value afterwards can only come from setSelected().
    button->needsDisplay = false;
    button->setSelected(true);
    EXPECT_TRUE(button->needsDisplay);
    // 0x25 is 0x01 + 0x04 + 0x20: the bit seen above, plus two that the contents mask and the
    // selection bring between them.
    EXPECT_EQ(cell->controlState().rawValue, 0x25);
    EXPECT_EQ(cell->highlightsBy, ButtonCell::noCellMask);
    EXPECT_EQ(cell->titleEdgeInsets, (EdgeInsets{4, 0, 6, 0}));
    EXPECT_EQ(cell->edgeInsets, (EdgeInsets{3, 4, 5, 4}));
    cell->imagePosition = ButtonCell::imageOnly;
    EXPECT_EQ(cell->imageRect({{0, 0}, {100, 30}}), (Rect{{0, 0}, {100, 30}}));
}

TEST(TarvoPushButton, TheRingOnlyInTheKeyWindowAndOnlyForItsOwnCell) {
    auto button = push();
    {
        HeldWindow held(button, true, true);
        const auto strokes = callsOf(record(*button), Kind::strokePath);
        ASSERT_EQ(strokes.size(), 1u);
        // The ring lies one point inside the bounds, 100 - 2 by 30 - 2, and doesn't follow the
        // smaller bezel rectangle.
        EXPECT_EQ(strokes[0].rect, (Rect{{1, 1}, {98, 28}}));
    }
    {
        HeldWindow held(button, false, true);
        EXPECT_TRUE(callsOf(record(*button), Kind::strokePath).empty());
    }
    auto other = std::make_shared<TarvoPushButton>(Rect{{0, 0}, {100, 30}});
    // With a plain ButtonCell the window is the same as in the first case, yet no ring is drawn,
    // and isSelected() answers false instead of relying on a styled cell.
    other->setCell(std::make_shared<ButtonCell>());
    HeldWindow held(other, true, true);
    EXPECT_TRUE(callsOf(record(*other), Kind::strokePath).empty());
    EXPECT_FALSE(other->isSelected());
}

TEST(TarvoPushButton, DisabledItsImagePixelsHaveHalfAlpha) {
    // Made without push(), so no border is asked for and the alpha read below is that of the image
    // alone.
    auto button = std::make_shared<TarvoPushButton>(Rect{{0, 0}, {20, 20}});
    auto image = Platform::Image::make({20, 20});
    image->lockFocus([](Platform::GraphicsContext& c) {
        c.setFillColor(SystemColors::white());
        c.fill({{0, 0}, {20, 20}}, Platform::CompositingOperation::sourceOver);
    });
    button->setImage(image);
    button->setImagePosition(ButtonCell::imageOnly);
    // Stretches the image over the whole frame. As it is opaque white, the pixel's alpha equals
    // the fraction it was drawn with: 1.0 enabled, 0.5 disabled.
    button->setImageScaling(ButtonCell::scaleAxesIndependently);
    const auto enabled = render(*button);
    button->setEnabled(false);
    const auto disabled = render(*button);
    EXPECT_NEAR(enabled->pixel(10, 10)[3], 1.0f, 1e-5f);
    EXPECT_NEAR(disabled->pixel(10, 10)[3], 0.5f, 1e-5f);
}
