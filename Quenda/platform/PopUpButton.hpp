#pragma once

// A pop-up button: a control whose cell holds a menu, the index of the
// selected item (-1: none), whether the cell shows the selected item or an
// item of its own, and that displayed item. Actions the button does not
// know may be added by name (`addActionMethod`), for menus and key bindings
// to send to any pop-up button.
//
//   auto button = View::make<PopUpButton>(Rect{{0, 0}, {120, 22}});
//   button->setMenu(menu);
//   button->selectItem(1);
//   MenuItemRef chosen = button->selectedItem();

#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/Menu.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace Quenda::Platform {

class PopUpButtonCell : public Cell {
public:
    MenuRef menu;
    std::ptrdiff_t selectedIndex = -1;
    bool usesItemFromMenu = true;
    // The item the cell shows when it does not use the menu's.
    MenuItemRef menuItem;
};

class PopUpButton : public Control {
public:
    explicit PopUpButton(Rect frame = {}, std::shared_ptr<Cell> cell = std::make_shared<PopUpButtonCell>())
        : Control(frame, std::move(cell)) {}

    // The cell as a pop-up button cell; none when another cell was set.
    [[nodiscard]] std::shared_ptr<PopUpButtonCell> popUpCell() const;

    [[nodiscard]] MenuRef menu() const;
    // The menu (none: no menu); nothing is selected afterwards unless the
    // menu has items, then its first one.
    void setMenu(MenuRef menu);
    [[nodiscard]] std::vector<MenuItemRef> itemArray() const;
    [[nodiscard]] std::size_t numberOfItems() const;
    [[nodiscard]] MenuItemRef item(std::ptrdiff_t index) const;
    void removeAllItems();

    [[nodiscard]] std::ptrdiff_t indexOfSelectedItem() const;
    [[nodiscard]] MenuItemRef selectedItem() const;
    // Selects the item at the index; -1 or an index outside selects nothing.
    void selectItem(std::ptrdiff_t index);
    // Selects the item when it is in the menu; none selects nothing.
    void selectMenuItem(const MenuItem* item);
    // The first item with the title; when none, the selection is cleared.
    void selectItemWithTitle(std::string_view title);
    // The first item with the tag; false when none (selection unchanged).
    bool selectItemWithTag(std::int64_t tag);

    // The item the button shows: the selected item when the cell uses the
    // menu's, else the cell's own.
    [[nodiscard]] MenuItemRef displayedItem() const;

    // An action every pop-up button performs by name.
    using PopUpActionMethod = std::function<void(PopUpButton&, Object* sender)>;
    static void addActionMethod(std::string name, PopUpActionMethod method);
};

} // namespace Quenda::Platform
