#include "Quenda/platform/PopUpButton.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(PopUpButton, SelectionByIndexItemTitleAndTag) {
    auto button = View::make<PopUpButton>(Rect{{0, 0}, {100, 22}});
    EXPECT_EQ(button->indexOfSelectedItem(), -1);
    auto menu = std::make_shared<Menu>();
    auto a = MenuItem::make("A");
    auto b = MenuItem::make("B");
    b->tag = 7;
    menu->setItemArray({a, b});
    button->setMenu(menu);
    EXPECT_EQ(button->selectedItem(), a);
    button->selectItem(5);
    EXPECT_EQ(button->indexOfSelectedItem(), -1);
    button->selectMenuItem(b.get());
    EXPECT_EQ(button->indexOfSelectedItem(), 1);
    button->selectItemWithTitle("A");
    EXPECT_EQ(button->indexOfSelectedItem(), 0);
    button->selectItemWithTitle("Z");
    EXPECT_EQ(button->indexOfSelectedItem(), -1);
    EXPECT_TRUE(button->selectItemWithTag(7));
    EXPECT_FALSE(button->selectItemWithTag(8));
    EXPECT_EQ(button->indexOfSelectedItem(), 1);
    EXPECT_EQ(button->displayedItem(), b);
    button->popUpCell()->usesItemFromMenu = false;
    EXPECT_EQ(button->displayedItem(), nullptr);
    button->removeAllItems();
    EXPECT_EQ(button->numberOfItems(), 0u);
    EXPECT_EQ(button->selectedItem(), nullptr);
}

TEST(PopUpButton, AnotherCellHasNoMenu) {
    auto button = View::make<PopUpButton>(Rect{{0, 0}, {100, 22}}, std::make_shared<Cell>());
    button->setMenu(std::make_shared<Menu>());
    EXPECT_EQ(button->menu(), nullptr);
    EXPECT_EQ(button->popUpCell(), nullptr);
}

TEST(PopUpButton, AddedActionMethodsArePerformedByName) {
    int performed = 0;
    PopUpButton::addActionMethod("testPopUpAction:", [&](PopUpButton&, Object*) { ++performed; });
    auto button = View::make<PopUpButton>(Rect{{0, 0}, {100, 22}});
    EXPECT_TRUE(button->respondsTo("testPopUpAction:"));
    EXPECT_TRUE(button->tryToPerform("testPopUpAction:", nullptr));
    EXPECT_EQ(performed, 1);
    EXPECT_FALSE(button->respondsTo("unknownAction:"));
    EXPECT_FALSE(std::make_shared<Responder>()->respondsTo("testPopUpAction:"));
    PopUpButton::addActionMethod("testPopUpAction:", nullptr);
}

TEST(PopUpButton, SubmenuItemsCanBeSelectedAndTitlesSelectDepthFirst) {
    auto button = View::make<PopUpButton>(Rect{{0, 0}, {100, 22}});
    ASSERT_NE(button->menu(), nullptr);
    auto top = MenuItem::make("Top");
    auto more = MenuItem::make("More");
    auto inner = MenuItem::make("Inner");
    more->submenu = std::make_shared<Menu>();
    more->submenu->addItem(inner);
    button->menu()->setItemArray({top, more});
    button->selectMenuItem(inner.get());
    EXPECT_EQ(button->selectedItem(), inner);
    EXPECT_EQ(button->indexOfSelectedItem(), -1);
    EXPECT_EQ(button->title(), "Inner");
    button->setTitle("Top");
    EXPECT_EQ(button->selectedItem(), top);
    button->setTitle("Inner");
    EXPECT_EQ(button->selectedItem(), inner);
    // No item has it: the cell shows it, the selection stays.
    button->setTitle("Elsewhere");
    EXPECT_EQ(button->selectedItem(), inner);
    // An item that left the menu is no longer selected.
    more->submenu->removeAllItems();
    EXPECT_EQ(button->selectedItem(), nullptr);
    // A pull-down button shows its first item.
    auto pulling = std::make_shared<PopUpButton>(Rect{{0, 0}, {100, 22}}, true);
    pulling->menu()->setItemArray({MenuItem::make("Actions"), MenuItem::make("Copy")});
    pulling->selectItem(1);
    EXPECT_EQ(pulling->title(), "Actions");
}

TEST(PopUpButton, APressOpensTheMenuWithTheSelectedItemUnderThePointer) {
    auto button = View::make<PopUpButton>(Rect{{0, 0}, {100, 22}});
    button->menu()->setItemArray({MenuItem::make("A"), MenuItem::make("B")});
    button->selectItem(1);
    Event down;
    down.type = Event::leftMouseDown;
    down.locationInWindow = {10, 5};
    button->mouseDown(down);
    ASSERT_EQ(button->menu()->popUps().size(), 1u);
    EXPECT_EQ(button->menu()->popUps()[0].positioningItem, button->item(1));
    EXPECT_FALSE(button->isHighlighted());
    button->setEnabled(false);
    button->mouseDown(down);
    EXPECT_EQ(button->menu()->popUps().size(), 1u);
}
