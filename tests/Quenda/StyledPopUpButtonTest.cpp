/*
 * Checks a styled pop-up button through its cell's geometry, its recorded drawing and its reaction
 * to state changes. The button() helper builds a one-item button, optionally with an image and a
 * fixed width, and the tests then vary the label, image position, enabled state or inset. Expected
 * rectangles are either worked out from the 22-high bounds or compared with the platform's answer,
 * which is reached by naming the base class in the call.
 */
#include "Quenda/StyledPopUpButton.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;
using Kind = RecordingContext::Kind;

namespace {

// A button showing one item "Normal", with an image of the width when given.
[[nodiscard]] std::shared_ptr<StyledPopUpButton> button(std::optional<double> imageWidth = std::nullopt,
                                                        std::optional<double> fixedWidth = std::nullopt) {
    // The second argument is the pull-down flag, so the buttons made here are pop-ups; only the
    // last check of the first test passes true.
    auto made = std::make_shared<StyledPopUpButton>(Rect{{0, 0}, {120, 22}}, false, fixedWidth);
    auto item = MenuItem::make("Normal");
    if (imageWidth)
        item->image = Image::make({*imageWidth, 16});
    made->menu()->addItem(item);
    made->selectItem(0);
    return made;
}

} // namespace

TEST(StyledPopUpButton, MadeWithTheMenuFontAndNoHighlightMask) {
    auto made = button();
    EXPECT_EQ(made->cell()->font->pointSize(), 11);
    EXPECT_EQ(made->styledCell()->highlightsBy, ButtonCell::noCellMask);
    EXPECT_FALSE(made->label());
    EXPECT_FALSE(made->imageLeadingInset());
    EXPECT_EQ(made->alignmentRectInsets(), (EdgeInsets{3, 2, 3, 2}));
    EXPECT_EQ(StyledPopUpButtonCell::classStyle(), StyledPopUpButtonCell::classStyle());
    auto pulling = std::make_shared<StyledPopUpButton>(Rect{}, true, std::nullopt);
    EXPECT_TRUE(pulling->pullsDown());
}

TEST(StyledPopUpButton, TheTitleStartsAfterTheImageButNotBeforeTen) {
    const Rect bounds{{0, 0}, {120, 22}};
    struct Case {
        std::optional<double> imageWidth;
        int imagePosition;
        std::optional<std::string> label;
        double expectedX;
    };
    // The title starts 2 past the image, but at 10 at the least: 30 + 2 = 32, while 5 + 2 = 7 is
    // raised to 10. With noImage or a non-empty label the image takes no room, so the 30-wide
    // image still gives 10. The width is what remains, for example 120 - 32 - 14 = 74, or 96 when
    // the title starts at 10.
    const Case cases[] = {
        {30, ButtonCell::imageLeft, std::nullopt, 32},
        {5, ButtonCell::imageLeft, std::nullopt, 10},
        {30, ButtonCell::noImage, std::nullopt, 10},
        {30, ButtonCell::imageLeft, "Blend", 10},
        // An empty label leaves room for the image.
        {30, ButtonCell::imageLeft, "", 32},
        {std::nullopt, ButtonCell::imageLeft, std::nullopt, 10},
    };
    for (const Case& c : cases) {
        auto made = button(c.imageWidth);
        made->styledCell()->imagePosition = c.imagePosition;
        made->setLabel(c.label);
        // 14 high, centred: y = round(11 - 7) = 4; 14 free at the right.
        EXPECT_EQ(made->styledCell()->titleRect(bounds), (Rect{{c.expectedX, 4}, {120 - c.expectedX - 14, 14}}))
            << c.expectedX;
    }
    // An image-only cell and an item with an empty title both yield an empty rectangle; for the
    // untitled one it is also checked that no text is drawn.
    auto imageOnly = button(30);
    imageOnly->styledCell()->imagePosition = ButtonCell::imageOnly;
    EXPECT_EQ(imageOnly->styledCell()->titleRect(bounds), Rect{});
    auto untitled = button();
    untitled->menu()->item(0)->title = "";
    EXPECT_EQ(untitled->styledCell()->titleRect(bounds), Rect{});
    EXPECT_TRUE(callsOf(record(*untitled), Kind::drawText).empty());
}

TEST(StyledPopUpButton, ALabelReplacesTheImageAndPrecedesTheTitle) {
    auto made = button(30);
    made->setLabel("Blend");
    const auto calls = record(*made);
    // Only the bezel is drawn, not the item image.
    const auto images = callsOf(calls, Kind::drawBitmap);
    // The item has a 30-wide image, so a second bitmap here would mean that the label had failed
    // to suppress it.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, (Rect{{0, 0}, {120, 22}}));
    const auto texts = callsOf(calls, Kind::drawText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Blend");
    EXPECT_EQ(valueOf(texts[0].color), *SystemColors::secondaryLabel());
    EXPECT_EQ(texts[0].font->weight(), Font::regular);
    // The leading space belongs to the second run and sets the title off from the label. It is
    // absent again when the title is drawn alone below.
    EXPECT_EQ(texts[1].text, " Normal");
    EXPECT_EQ(texts[1].font->weight(), Font::medium);
    EXPECT_EQ(texts[1].font->pointSize(), 10);
    EXPECT_EQ(valueOf(texts[1].color), valueOf(PopUpButtonCellStyle().textColor()));
    // The second run follows the first.
    EXPECT_GT(texts[1].rect.origin.x, texts[0].rect.origin.x);
    // Without a label: one run in the state's colour.
    made->setLabel(std::nullopt);
    const auto plain = callsOf(record(*made), Kind::drawText);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "Normal");
}

TEST(StyledPopUpButton, ADisabledButtonDrawsAtHalfOpacityInTheDisabledColour) {
    auto made = button();
    made->setEnabled(false);
    // Highlighted and disabled together give 0x03: the disabled bit 0x02 is set and the pressed
    // bit 0x08 is left out. The highlight stays on, so enabling the button below turns the same
    // state into 0x09.
    made->setHighlighted(true);
    EXPECT_EQ(made->styledCell()->controlState().rawValue, 0x03);
    const auto calls = record(*made);
    const auto images = callsOf(calls, Kind::drawBitmap);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].fraction, 0.5);
    const auto texts = callsOf(calls, Kind::drawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(valueOf(texts[0].color), valueOf(PopUpButtonCellStyle().disabledTextColor()));
    // Enabled and pressed: the pressed bezel.
    made->setEnabled(true);
    EXPECT_EQ(made->styledCell()->controlState().rawValue, 0x09);
    EXPECT_EQ(nameOf(made->styledCell()->currentBezelImage()), "qui-popup-down");
}

TEST(StyledPopUpButton, IntrinsicSizeFollowsTheBezelImageAndTheFixedWidth) {
    // "qui-popup" is 24 x 22; the insets take 4 across and 6 down.
    EXPECT_EQ(button(std::nullopt, 10.0)->intrinsicContentSize(), (Size{20, 16}));
    // The larger of image width and fixed width counts, less the 4 of the insets: 10 loses to 24
    // and gives 20, while 100 wins and gives 96. The height is 22 - 6 = 16 either way.
    EXPECT_EQ(button(std::nullopt, 100.0)->intrinsicContentSize(), (Size{96, 16}));
    // Without a border there is no bezel image to measure and no inset to take off, so the fixed
    // width 70 is used whole and only the height comes from the platform. With no fixed width
    // either, the platform's size is returned unchanged.
    auto borderless = button(std::nullopt, 70.0);
    borderless->setBordered(false);
    const Size platform = borderless->PopUpButton::intrinsicContentSize();
    EXPECT_EQ(borderless->intrinsicContentSize(), (Size{70, platform.height}));
    borderless->fixedWidth = std::nullopt;
    EXPECT_EQ(borderless->intrinsicContentSize(), platform);
}

TEST(StyledPopUpButton, TheLeadingInsetPlacesTheImageAndRedraws) {
    auto made = button(30);
    // The bounds start at x = 5 so that an inset of 0 is seen to count from their left edge,
    // giving 5 + 0 = 5, and not from the view's origin.
    const Rect bounds{{5, 0}, {120, 22}};
    const Rect platform = made->styledCell()->PopUpButtonCell::imageRect(bounds);
    // Cleared first, so that the flag found afterwards can only come from setting the inset.
    made->needsDisplay = false;
    // Zero is a real inset and differs from having none: it moves the image to the left edge,
    // whereas nullopt hands the placement back to the platform. Only x changes; y and the size
    // stay the platform's.
    made->setImageLeadingInset(0);
    EXPECT_TRUE(made->needsDisplay);
    const Rect placed = made->styledCell()->imageRect(bounds);
    EXPECT_EQ(placed, (Rect{{5, platform.origin.y}, platform.size}));
    made->setImageLeadingInset(std::nullopt);
    EXPECT_EQ(made->styledCell()->imageRect(bounds), platform);
}

TEST(StyledPopUpButton, HighlightingRedrawsAndSetsTheFlag) {
    auto made = button();
    made->needsDisplay = false;
    // The highlight is set on the cell with the button passed as the view, and both the button's
    // own flag and its need to redraw have to follow.
    made->styledCell()->highlight(true, made->bounds(), *made);
    EXPECT_TRUE(made->isHighlighted());
    EXPECT_TRUE(made->needsDisplay);
    // A press opens the menu, as the platform's button does.
    made->mouseDown(mouseEvent(Event::leftMouseDown, {10, 10}));
    EXPECT_EQ(made->menu()->popUps().size(), 1u);
}
