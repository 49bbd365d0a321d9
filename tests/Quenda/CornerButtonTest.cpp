/*
 * Checks how a corner button splits its clicks: a single click pops up the alternate menu, a
 * double click sends the action, and a secondary click counts as handled without sending the
 * action. Each test builds a Corner, which wires a button to a counting receiver, then feeds it
 * mouse events and reads the menu's record of pop-ups and the receiver's count.
 */
#include "Quenda/CornerButton.hpp"

#include "ControlTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Testing;
using Platform::Event;

namespace {

// Counts the actions and notes whether the sender was highlighted.
struct Receiver : Platform::Responder {
    int actions = 0;
    bool perform(std::string_view action, Platform::Object* sender) override {
        // Any other action goes to the base class, so the count covers "act:" alone.
        if (action != "act:")
            return Responder::perform(action, sender);
        ++actions;
        return true;
    }
    [[nodiscard]] bool respondsTo(std::string_view action) const override { return action == "act:"; }
};

struct Corner {
    std::shared_ptr<CornerButton> button = std::make_shared<CornerButton>(Rect{{0, 0}, {24, 20}});
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    Platform::MenuRef menu = std::make_shared<Platform::Menu>("More");
    Corner() {
        button->setTarget(receiver);
        button->action = "act:";
    }
};

} // namespace

TEST(CornerButton, ASingleClickPopsTheMenuBelowWithoutActing) {
    FixedClock clock(100);
    Corner c;
    c.button->alternateMenu = c.menu;
    c.button->mouseDown(mouseEvent(Event::leftMouseDown, {5, 5}, 0, 1));
    ASSERT_EQ(c.menu->popUps().size(), 1u);
    // The menu hangs from the button and not from the pointer: x is 0 although the click was at 5,
    // and y is the height 20 plus a gap of 4.
    EXPECT_EQ(c.menu->popUps()[0].location, (Point{0, 24}));
    EXPECT_EQ(c.menu->popUps()[0].positioningItem, nullptr);
    EXPECT_EQ(c.menu->popUps()[0].view.lock(), c.button);
    EXPECT_EQ(c.receiver->actions, 0);
    EXPECT_FALSE(c.button->isHighlighted());
}

TEST(CornerButton, ADoubleClickActs) {
    FixedClock clock(100);
    Corner c;
    c.button->alternateMenu = c.menu;
    // The last argument is the click count, and 2 sends the action instead of popping the menu.
    c.button->mouseDown(mouseEvent(Event::leftMouseDown, {5, 5}, 0, 2));
    EXPECT_TRUE(c.menu->popUps().empty());
    EXPECT_EQ(c.receiver->actions, 1);
}

TEST(CornerButton, SecondaryClicks) {
    FixedClock clock(100);
    Corner c;
    c.button->menu = std::make_shared<Platform::Menu>("Context");
    // Without an alternate menu a right click is still handled, and the
    // platform's context menu is not shown.
    EXPECT_TRUE(c.button->handleSecondaryClick(mouseEvent(Event::rightMouseDown, {5, 5})));
    c.button->rightMouseDown(mouseEvent(Event::rightMouseDown, {5, 5}));
    EXPECT_TRUE(c.button->menu->popUps().empty());
    // A plain left press is not a secondary click, so it is left for the ordinary handling.
    EXPECT_FALSE(c.button->handleSecondaryClick(mouseEvent(Event::leftMouseDown, {5, 5})));
    c.button->alternateMenu = c.menu;
    // Control turns the same left press into a secondary click, which now finds an alternate menu
    // to pop up.
    EXPECT_TRUE(c.button->handleSecondaryClick(mouseEvent(Event::leftMouseDown, {5, 5}, 0, 1, Event::control)));
    EXPECT_EQ(c.menu->popUps().size(), 1u);
    EXPECT_EQ(c.receiver->actions, 0);
}

TEST(CornerButton, CellSettings) {
    CornerButtonCell cell;
    EXPECT_EQ(cell.bezelStyle, Platform::ButtonCell::shadowlessSquare);
    EXPECT_EQ(cell.buttonType(), Platform::ButtonCell::momentaryChange);
    EXPECT_EQ(cell.style()->edgeInsets(), EdgeInsets{});
}
