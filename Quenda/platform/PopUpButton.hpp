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

// The cell shows the displayed item's title and image (its own when it
// has no item), the image on the left; it is bordered, and sized to its
// title and image plus 12 by 6 and 16 more for the arrow.
class PopUpButtonCell : public ButtonCell {
public:
    explicit PopUpButtonCell(bool pullsDown = false);

    // An empty menu to start with.
    MenuRef menu;
    std::ptrdiff_t selectedIndex = -1;
    // An item of a submenu that is selected (while `selectedIndex` is -1).
    std::weak_ptr<MenuItem> selectedSubmenuItem;
    bool usesItemFromMenu = true;
    bool pullsDown = false;
    // The item the cell shows when it does not use the menu's.
    MenuItemRef menuItem;

    // The item the cell shows: its own when it does not use the menu's,
    // else the first item of a pull-down menu or the selected item.
    [[nodiscard]] MenuItemRef displayedItem() const;
    // The item at the selected index, else the selected submenu item.
    [[nodiscard]] MenuItemRef selectedItem() const;
    [[nodiscard]] std::string displayedTitle() const override;
    [[nodiscard]] ImageRef shownImage() const override;
    [[nodiscard]] Size cellSize() const override;
};

class PopUpButton : public Control {
public:
    explicit PopUpButton(Rect frame = {}, std::shared_ptr<Cell> cell = std::make_shared<PopUpButtonCell>())
        : Control(frame, std::move(cell)) {}
    // With a pop-up cell that pulls down or not.
    PopUpButton(Rect frame, bool pullsDown) : Control(frame, std::make_shared<PopUpButtonCell>(pullsDown)) {}

    [[nodiscard]] bool pullsDown() const;
    void setPullsDown(bool pullsDown);
    // The displayed item's title ("" without one).
    [[nodiscard]] virtual std::string title() const;
    // A pull-down button shows the title as its own. A pop-up button whose
    // selected item has the title keeps it; else it selects the first item
    // with the title (depth first through the submenus), and when none has
    // it, shows the title as its own.
    virtual void setTitle(const std::string& title);
    // The cell's size.
    [[nodiscard]] Size intrinsicContentSize() const override { return cell()->cellSize(); }
    // Opens the menu (recorded) under the button, the selected item under
    // the pointer of a pop-up button; a disabled button does nothing.
    void mouseDown(const Event& event) override;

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
    // Selects the item when it is in the menu or one of its submenus; none
    // (or an item elsewhere) selects nothing.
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
