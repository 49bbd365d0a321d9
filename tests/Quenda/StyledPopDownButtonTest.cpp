/*
 * Checks a menu button that answers a click by sending its action instead of opening its menu. The
 * tests share a fixture: SetUp fills a two-item menu, selects the second item and wires a
 * recording target, and click() then feeds a press and a release straight to the button. Results
 * are read from the recorder, from the menu's list of pop-ups, or from the drawing calls captured
 * by a recording context.
 */
#include "Quenda/StyledPopDownButton.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;
using Kind = RecordingContext::Kind;

namespace {

struct PopDown : ::testing::Test {
    std::shared_ptr<StyledPopDownButton> button = std::make_shared<StyledPopDownButton>(Rect{{0, 0}, {100, 22}});
    std::shared_ptr<ActionRecorder> target = std::make_shared<ActionRecorder>("showMenu:");
    void SetUp() override {
        button->menu()->addItem(MenuItem::make("First"));
        button->menu()->addItem(MenuItem::make("Second"));
        // Index 1 rather than 0, so that a title of "Second" proves the selection is used and not
        // merely the first item.
        button->selectItem(1);
        button->setTarget(target);
        button->action = "showMenu:";
    }
    // Press and release arrive as two separate calls, so the button has to hold its highlight
    // between them and drop it on release, wherever the release lands.
    void click(Point down, Point up) {
        button->handleMouseEvent(mouseEvent(Event::leftMouseDown, down));
        EXPECT_TRUE(button->isHighlighted());
        button->handleMouseEvent(mouseEvent(Event::leftMouseUp, up));
        EXPECT_FALSE(button->isHighlighted());
    }
};

} // namespace

TEST_F(PopDown, AClickInsideSendsTheActionOnceAndOpensNoMenu) {
    EXPECT_EQ(button->cell()->font->pointSize(), 11);
    EXPECT_FALSE(button->pullsDown());
    click({10, 10}, {50, 12});
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0], button.get());
    EXPECT_TRUE(button->menu()->popUps().empty());
}

TEST_F(PopDown, ReleasedOutsideOrWithoutAnActionNothingIsSent) {
    // x = 150 lies beyond the 100-wide button, so the highlight goes but no action follows.
    click({10, 10}, {150, 10});
    EXPECT_TRUE(target->senders.empty());
    // The second click is released inside, so only the empty action can hold it back. The recorder
    // is still empty from the first click, which lets the same check serve again.
    button->action.clear();
    click({10, 10}, {20, 10});
    EXPECT_TRUE(target->senders.empty());
    EXPECT_TRUE(button->menu()->popUps().empty());
}

TEST_F(PopDown, TheTitleIsTheCellsOwnItemAndLeavesTheMenu) {
    // Until a title is set the cell shows the selected item.
    EXPECT_EQ(button->title(), "Second");
    button->setTitle("Export");
    EXPECT_EQ(button->title(), "Export");
    EXPECT_FALSE(button->styledCell()->usesItemFromMenu);
    ASSERT_EQ(button->numberOfItems(), 2u);
    EXPECT_EQ(button->item(0)->title, "First");
    // Setting a title must disturb neither the items nor the selection, although the selected item
    // is no longer what is shown.
    EXPECT_EQ(button->indexOfSelectedItem(), 1);
    // No displayed item: "".
    auto bare = std::make_shared<StyledPopDownButton>(Rect{{0, 0}, {100, 22}});
    EXPECT_EQ(bare->title(), "");
    // The label reaches the cell.
    button->setLabel("Format");
    EXPECT_EQ(button->styledCell()->label, "Format");
}

TEST_F(PopDown, TheNegativeInsetStartsTheTitleSixPointsLeftAndWider) {
    const Rect bounds{{0, 0}, {100, 22}};
    // The qualified call skips the override and gives the platform's own rectangle as the
    // baseline. Moving x by -6 and widening by 6 leaves the right edge where it was.
    const Rect platform = button->styledCell()->PopUpButtonCell::titleRect(bounds);
    const Rect styled = button->styledCell()->titleRect(bounds);
    EXPECT_EQ(styled.origin.x, platform.origin.x - 6);
    EXPECT_EQ(styled.size.width, platform.size.width + 6);
    EXPECT_EQ(styled.size.height, platform.size.height);
}

TEST_F(PopDown, ADisabledButtonDrawsAtHalfOpacityInTheDisabledColour) {
    button->setTitle("Export");
    button->setEnabled(false);
    const auto calls = record(*button);
    const auto images = callsOf(calls, Kind::drawBitmap);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].fraction, 0.5);
    const auto texts = callsOf(calls, Kind::drawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Export");
    EXPECT_EQ(valueOf(texts[0].color), valueOf(StyledPopDownButtonCellStyle().disabledTextColor()));
    // "qui-popdown" is 24 x 22; the insets take 4 across and 6 down.
    EXPECT_EQ(button->intrinsicContentSize().height, 16);
}
