#include "Quenda/platform/PopUpButton.hpp"

#include <algorithm>


namespace Quenda::Platform {

PopUpButtonCell::PopUpButtonCell(bool pulls) : pullsDown(pulls) {
    imagePosition = imageLeft;
    isBordered = true;
}

MenuItemRef PopUpButtonCell::displayedItem() const {
    if (!usesItemFromMenu)
        return menuItem;
    if (!menu)
        return nullptr;
    return menu->item(pullsDown ? 0 : selectedIndex);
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
    return shown ? shown->title : std::string();
}

void PopUpButton::setTitle(const std::string& text) {
    const auto held = popUpCell();
    if (!held)
        return;
    if (held->pullsDown) {
        Control::setTitle(text);
        if (const MenuItemRef first = item(0))
            first->title = text;
        return;
    }
    selectItemWithTitle(text);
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
    return held ? held->displayedItem() : nullptr;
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
