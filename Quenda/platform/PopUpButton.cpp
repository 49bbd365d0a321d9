/*
 * Keeps the selection of a pop-up button's menu in its cell and works out from it the item, title
 * and image to show. The selection has two forms: an index into the top level of the menu or, when
 * no item is at that index, a weak reference to an item in a submenu. The button fetches its cell
 * through popUpCell() on each call, so a cell of another kind makes it act as if it had no menu.
 * Selecting by title, tag or item goes through selectItem(), which also clears the submenu item.
 */
#include "Quenda/platform/PopUpButton.hpp"

#include <algorithm>


namespace Quenda::Platform {

namespace {

// The item of the menu or its submenus (depth first) that passes the test.
template <typename Test>
MenuItemRef findItem(const MenuRef& menu, const Test& test, std::size_t depth = 0) {
    // The depth limit ends the search when a submenu leads back to a menu above it.
    if (!menu || depth > 64)
        return nullptr;
    for (const MenuItemRef& entry : menu->items()) {
        if (test(*entry))
            return entry;
        // An entry comes before its own submenu, and that submenu before the next entry, so among
        // equal titles the first in this order wins.
        if (MenuItemRef found = findItem(entry->submenu, test, depth + 1))
            return found;
    }
    return nullptr;
}

} // namespace

PopUpButtonCell::PopUpButtonCell(bool pulls) : menu(std::make_shared<Menu>()), pullsDown(pulls) {
    imagePosition = imageLeft;
    isBordered = true;
}

MenuItemRef PopUpButtonCell::displayedItem() const {
    if (!usesItemFromMenu)
        return menuItem;
    if (!menu)
        return nullptr;
    // A pull-down shows its first item whatever is selected: with items A and B and index 1 it
    // shows A, while a pop-up shows B.
    return pullsDown ? menu->item(0) : selectedItem();
}

MenuItemRef PopUpButtonCell::selectedItem() const {
    if (!menu)
        return nullptr;
    if (MenuItemRef top = menu->item(selectedIndex))
        return top;
    const MenuItemRef nested = selectedSubmenuItem.lock();
    // The weak reference only proves that the item still exists. The search by address proves that
    // it is still in this menu, which may have changed since the selection.
    if (!nested || !findItem(menu, [&](const MenuItem& entry) { return &entry == nested.get(); }))
        return nullptr;
    return nested;
}

std::string PopUpButtonCell::displayedTitle() const {
    const MenuItemRef shown = displayedItem();
    return shown ? shown->title : title;
}

ImageRef PopUpButtonCell::shownImage() const {
    const MenuItemRef shown = displayedItem();
    return shown ? shown->image : ButtonCell::shownImage();
}

Size PopUpButtonCell::cellSize() const {
    const Size content = ButtonCell::cellSize();
    // Negative sizes are raised to 0 before the arrow's 16 is added, so a content width of -1
    // gives 16, not 15.
    return {std::max(0.0, content.width) + 16, std::max(0.0, content.height)};
}

bool PopUpButton::pullsDown() const {
    const auto held = popUpCell();
    return held && held->pullsDown;
}

void PopUpButton::setPullsDown(bool pulls) {
    if (const auto held = popUpCell())
        held->pullsDown = pulls;
}

std::string PopUpButton::title() const {
    const MenuItemRef shown = displayedItem();
    // Without an item this is empty, whereas the cell's displayedTitle() falls back to the cell's
    // own title.
    return shown ? shown->title : std::string();
}

void PopUpButton::setTitle(const std::string& text) {
    const auto held = popUpCell();
    if (!held)
        return;
    if (held->pullsDown) {
        Control::setTitle(text);
        // The first item is what a pull-down displays, so it has to carry the new title too.
        if (const MenuItemRef first = item(0))
            first->title = text;
        return;
    }
    // Tested before the search because titles may repeat: with the second of two equal titles
    // selected, the search would move the selection to the first.
    if (const MenuItemRef selected = selectedItem(); selected && selected->title == text)
        return;
    if (const MenuItemRef found = findItem(menu(), [&](const MenuItem& entry) { return entry.title == text; })) {
        selectMenuItem(found.get());
        return;
    }
    Control::setTitle(text);
}

void PopUpButton::mouseDown(const Event& event) {
    const MenuRef m = menu();
    if (!isEnabled() || !m)
        return;
    highlight(true);
    m->popUp(pullsDown() ? nullptr : selectedItem(), convert(event.locationInWindow, nullptr),
             std::static_pointer_cast<View>(shared_from_this()));
    highlight(false);
}

std::shared_ptr<PopUpButtonCell> PopUpButton::popUpCell() const {
    return std::dynamic_pointer_cast<PopUpButtonCell>(cell());
}

MenuRef PopUpButton::menu() const {
    const auto held = popUpCell();
    return held ? held->menu : nullptr;
}

void PopUpButton::setMenu(MenuRef menu) {
    const auto held = popUpCell();
    if (!held)
        return;
    held->menu = std::move(menu);
    // Read from the cell, since the parameter was moved from on the line before.
    held->selectedIndex = held->menu && held->menu->numberOfItems() > 0 ? 0 : -1;
    held->selectedSubmenuItem.reset();
}

std::vector<MenuItemRef> PopUpButton::itemArray() const {
    const MenuRef m = menu();
    return m ? m->items() : std::vector<MenuItemRef>{};
}

std::size_t PopUpButton::numberOfItems() const {
    const MenuRef m = menu();
    return m ? m->numberOfItems() : 0;
}

MenuItemRef PopUpButton::item(std::ptrdiff_t index) const {
    const MenuRef m = menu();
    return m ? m->item(index) : nullptr;
}

void PopUpButton::removeAllItems() {
    if (const MenuRef m = menu())
        m->removeAllItems();
    if (const auto held = popUpCell()) {
        // A kept index would select whatever item is later added at that position.
        held->selectedIndex = -1;
        held->selectedSubmenuItem.reset();
    }
}

std::ptrdiff_t PopUpButton::indexOfSelectedItem() const {
    const auto held = popUpCell();
    // The index can outlast its item when the menu is changed directly. A selected submenu item
    // also gives -1 here.
    if (!held || !item(held->selectedIndex))
        return -1;
    return held->selectedIndex;
}

MenuItemRef PopUpButton::selectedItem() const {
    const auto held = popUpCell();
    return held ? held->selectedItem() : nullptr;
}

void PopUpButton::selectItem(std::ptrdiff_t index) {
    const auto held = popUpCell();
    if (!held)
        return;
    held->selectedIndex = item(index) ? index : -1;
    held->selectedSubmenuItem.reset();
}

void PopUpButton::selectMenuItem(const MenuItem* chosen) {
    const MenuRef m = menu();
    const std::ptrdiff_t index = m && chosen ? m->indexOf(chosen) : -1;
    // Comes first because it clears the submenu item; an item found nowhere therefore leaves
    // nothing selected.
    selectItem(index);
    if (index >= 0 || !chosen)
        return;
    // A match means that the menu was not null, so popUpCell() has a cell here.
    if (MenuItemRef nested = findItem(m, [&](const MenuItem& entry) { return &entry == chosen; }))
        popUpCell()->selectedSubmenuItem = nested;
}

void PopUpButton::selectItemWithTitle(std::string_view title) {
    const auto items = itemArray();
    // Looks at the top level only, unlike setTitle(), which also searches the submenus.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->title == title) {
            selectItem(static_cast<std::ptrdiff_t>(i));
            return;
        }
    selectItem(-1);
}

bool PopUpButton::selectItemWithTag(std::int64_t tag) {
    const auto items = itemArray();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->tag == tag) {
            selectItem(static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

MenuItemRef PopUpButton::displayedItem() const {
    const auto held = popUpCell();
    return held ? held->displayedItem() : nullptr;
}

void PopUpButton::addActionMethod(std::string name, PopUpActionMethod method) {
    // An empty method is passed on as null, because the wrapper below would count as a method even
    // with nothing inside.
    if (!method) {
        Responder::addActionMethod(std::move(name), nullptr);
        return;
    }
    Responder::addActionMethod(
        std::move(name),
        [method = std::move(method)](Responder& responder, Object* sender) {
            // The cast relies on the type test below, which is asked before the method runs.
            method(static_cast<PopUpButton&>(responder), sender);
        },
        [](const Responder& responder) { return dynamic_cast<const PopUpButton*>(&responder) != nullptr; });
}

} // namespace Quenda::Platform
