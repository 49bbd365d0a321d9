/*
 * Checks that a view's context menu can be popped up from a button, both through the button's
 * action and by a direct call, which returns false when there is no button or no menu.
 */
#include "Quenda/PopUpContextMenu.hpp"

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Control.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(PopUpContextMenu, AButtonPopsItsMenuAtItsBottomLeft) {
    auto button = View::make<Button>(Rect{{10, 10}, {80, 22}});
    auto menu = std::make_shared<Menu>();
    menu->addItem(MenuItem::make("Rename"));
    setContextMenu(*button, menu);
    // A plain Responder, without a subclass, is enough to handle the action.
    auto target = std::make_shared<Responder>();
    button->setTarget(target);
    button->action = "popUpContextMenuForButton:";
    EXPECT_TRUE(button->sendAction());
    ASSERT_EQ(menu->popUps().size(), 1u);
    EXPECT_EQ(menu->popUps()[0].positioningItem, nullptr);
    // The point is in the button's own coordinates: its height is 22, and the frame's origin of
    // (10, 10) plays no part.
    EXPECT_EQ(menu->popUps()[0].location, (Point{0, 22}));
    EXPECT_EQ(menu->popUps()[0].view.lock(), button);
}

TEST(PopUpContextMenu, WithoutAMenuNothingHappens) {
    auto button = View::make<Button>(Rect{{10, 10}, {80, 22}});
    EXPECT_FALSE(popUpContextMenuForButton(button.get()));
    EXPECT_FALSE(popUpContextMenuForButton(nullptr));
    auto menu = std::make_shared<Menu>();
    setContextMenu(*button, menu);
    // Setting null takes the earlier menu away again.
    setContextMenu(*button, nullptr);
    EXPECT_EQ(contextMenu(*button), nullptr);
    EXPECT_FALSE(popUpContextMenuForButton(button.get()));
    EXPECT_TRUE(menu->popUps().empty());
}
