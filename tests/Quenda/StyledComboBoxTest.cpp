/*
 * Checks the styled combo box: its size, focus ring and title geometry, what selecting an item
 * does, and how the images follow the list and the enabled state. Opening and closing the list
 * reaches the cell through notifications that the box observes from its creation until its
 * destruction. The cell keeps an open flag from them and picks the button's image by it. Drawing
 * tests read the recorded calls, where the field's image comes before the button's.
 */
#include "Quenda/StyledComboBox.hpp"

#include "Quenda/platform/NotificationCenter.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;
using Kind = RecordingContext::Kind;

namespace {

// A cell whose platform size is fixed.
class SizedCell : public StyledComboBoxCell {
public:
    // Overrides the missing width of an editable cell, so that the size test also covers a cell
    // wider than the starting 47.
    Size cellSize() const override { return {100, 22}; }
};

} // namespace

TEST(StyledComboBox, IntrinsicSizeStartsFrom47AndTheStyleInsets) {
    auto box = std::make_shared<StyledComboBox>(Rect{{0, 0}, {120, 22}});
    EXPECT_EQ(box->alignmentRectInsets(), (EdgeInsets{3, 2, 3, 2}));
    // An editable cell has no width of its own (-1).
    EXPECT_EQ(box->intrinsicContentSize(), (Size{43, 20}));
    box->setCell(std::make_shared<SizedCell>());
    EXPECT_EQ(box->intrinsicContentSize(), (Size{96, 20}));
}

TEST(StyledComboBox, TheRingSurroundsTheTextAreaOnly) {
    // "qui-combobox-up" is 15 wide, "qui-combobox" 20 high.
    auto box = std::make_shared<StyledComboBox>(Rect{{0, 0}, {120, 22}});
    // The button's 15 points are left out: 120 - 15 = 105. The stroke then runs 1 point inside
    // this area, which gives 103 x 18.
    EXPECT_EQ(box->focusRingMaskBounds(), (Rect{{0, 0}, {105, 20}}));
    {
        // The braces end this window's hold on the box before the second window takes it.
        HeldWindow held(box, true, true);
        const auto strokes = callsOf(record(*box), Kind::strokePath);
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(strokes[0].rect, (Rect{{1, 1}, {103, 18}}));
    }
    // Focused in a window that is not key: no ring.
    HeldWindow held(box, false, true);
    EXPECT_TRUE(callsOf(record(*box), Kind::strokePath).empty());
}

TEST(StyledComboBox, TheTitleIsInsetAndCentredWithHalvesAwayFromZero) {
    StyledComboBoxCell cell;
    const Rect bounds{{0, 0}, {120, 22}};
    // The qualified call skips the styled override and pins the platform's rectangle, from which
    // the expected numbers below are worked out.
    ASSERT_EQ(cell.ComboBoxCell::titleRect(bounds), (Rect{{2, 3}, {100, 16}}));
    // (9, 5, 93, 11), then y = round(11 - 5.5) = 6.
    EXPECT_EQ(cell.titleRect(bounds), (Rect{{9, 6}, {93, 11}}));
}

TEST(StyledComboBox, ANumberItemSetsTheValueAndActsOnceTextNever) {
    auto box = std::make_shared<StyledComboBox>(Rect{{0, 0}, {120, 22}});
    auto target = std::make_shared<ActionRecorder>("changed:");
    box->setTarget(target);
    box->action = "changed:";
    box->addItem(12.5);
    box->addItem(std::string("12"));
    box->selectItem(0);
    EXPECT_EQ(box->doubleValue(), 12.5);
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0], box.get());
    // Clears the value left by the first item, so that a text item wrongly taken as a number would
    // show. Setting the value from code sends no action, as the count stays at 1.
    box->setDoubleValue(0);
    // The item reads "12" but was added as a string, so it neither changes the number nor sends
    // the action.
    box->selectItem(1);
    EXPECT_EQ(box->doubleValue(), 0);
    EXPECT_EQ(target->senders.size(), 1u);
    // No selection: nothing.
    box->selectItem(-1);
    EXPECT_EQ(target->senders.size(), 1u);
}

TEST(StyledComboBox, TheButtonImageFollowsTheListWithoutARedraw) {
    auto box = std::make_shared<StyledComboBox>(Rect{{0, 0}, {120, 22}});
    const auto cell = box->styledCell();
    EXPECT_EQ(nameOf(cell->buttonImage()), "qui-combobox-up");
    // Cleared first, since otherwise an earlier request would hide whether popUp() asks for a
    // redraw.
    box->needsDisplay = false;
    box->popUp();
    EXPECT_TRUE(cell->isPopupOpen());
    EXPECT_EQ(nameOf(cell->buttonImage()), "qui-combobox");
    EXPECT_EQ(nameOf(cell->fieldImage()), "qui-combobox");
    EXPECT_FALSE(box->needsDisplay);
    box->dismiss();
    EXPECT_FALSE(cell->isPopupOpen());
    EXPECT_EQ(nameOf(cell->buttonImage()), "qui-combobox-up");
    // Another box's notifications do not reach this one.
    auto other = std::make_shared<StyledComboBox>(Rect{{0, 0}, {120, 22}});
    other->popUp();
    EXPECT_FALSE(cell->isPopupOpen());
}

TEST(StyledComboBox, ADisabledBoxDrawsBothImagesAtHalfOpacityAndItsText) {
    auto box = std::make_shared<StyledComboBox>(Rect{{0, 0}, {120, 22}});
    box->setStringValue("12.5");
    auto calls = record(*box);
    auto images = callsOf(calls, Kind::drawBitmap);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].rect, (Rect{{0, 0}, {105, 20}}));
    // The button starts where the field ends, and the two fill the width: 105 + 15 = 120.
    EXPECT_EQ(images[1].rect, (Rect{{105, 0}, {15, 20}}));
    EXPECT_EQ(images[0].fraction, 1.0);
    box->setEnabled(false);
    EXPECT_EQ(box->styledCell()->controlState().rawValue, 0x03);
    calls = record(*box);
    images = callsOf(calls, Kind::drawBitmap);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].fraction, 0.5);
    EXPECT_EQ(images[1].fraction, 0.5);
    const auto texts = callsOf(calls, Kind::drawText);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "12.5");
}

TEST(StyledComboBox, TheBoxStopsObservingWhenItGoes) {
    auto box = std::make_shared<StyledComboBox>(Rect{{0, 0}, {120, 22}});
    // The address serves only as a key for counting observations. It is not dereferenced after the
    // box is gone.
    const void* address = box.get();
    EXPECT_EQ(NotificationCenter::defaultCenter().observations(address), 3u);
    box.reset();
    EXPECT_EQ(NotificationCenter::defaultCenter().observations(address), 0u);
}

TEST(StyledComboBox, DisabledPixelsHaveHalfTheAlphaAndTheOpenButtonLooksLikeTheField) {
    auto box = std::make_shared<StyledComboBox>(Rect{{0, 0}, {120, 22}});
    const auto enabled = render(*box);
    // Row 12 from the top: inside both images (y 0 to 20 from the bottom).
    const auto field = enabled->pixel(50, 12);
    // x 112 falls in the button, which covers 105 to 120, while x 50 is well inside the field.
    const auto closedButton = enabled->pixel(112, 12);
    ASSERT_GT(field[3], 0.1f);
    box->popUp();
    const auto open = render(*box);
    // While open the button is drawn from the field's image.
    EXPECT_NE(open->pixel(112, 12), closedButton);
    // The list is closed again so that the last rendering differs from the first only in being
    // disabled.
    box->dismiss();
    box->setEnabled(false);
    const auto disabled = render(*box);
    EXPECT_NEAR(disabled->pixel(50, 12)[3], field[3] * 0.5f, 0.01f);
}
