#include "Quenda/platform/PopUpButton.hpp"


namespace Quenda::Platform {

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
    held->selectedIndex = held->menu && held->menu->numberOfItems() > 0 ? 0 : -1;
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
    if (const auto held = popUpCell())
        held->selectedIndex = -1;
}

std::ptrdiff_t PopUpButton::indexOfSelectedItem() const {
    const auto held = popUpCell();
    if (!held || !item(held->selectedIndex))
        return -1;
    return held->selectedIndex;
}

MenuItemRef PopUpButton::selectedItem() const {
    return item(indexOfSelectedItem());
}

void PopUpButton::selectItem(std::ptrdiff_t index) {
    const auto held = popUpCell();
    if (!held)
        return;
    held->selectedIndex = item(index) ? index : -1;
}

void PopUpButton::selectMenuItem(const MenuItem* chosen) {
    const MenuRef m = menu();
    selectItem(m && chosen ? m->indexOf(chosen) : -1);
}

void PopUpButton::selectItemWithTitle(std::string_view title) {
    const auto items = itemArray();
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
    if (held && !held->usesItemFromMenu)
        return held->menuItem;
    return selectedItem();
}

void PopUpButton::addActionMethod(std::string name, PopUpActionMethod method) {
    if (!method) {
        Responder::addActionMethod(std::move(name), nullptr);
        return;
    }
    Responder::addActionMethod(
        std::move(name),
        [method = std::move(method)](Responder& responder, Object* sender) {
            method(static_cast<PopUpButton&>(responder), sender);
        },
        [](const Responder& responder) { return dynamic_cast<const PopUpButton*>(&responder) != nullptr; });
}

} // namespace Quenda::Platform
