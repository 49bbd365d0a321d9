/*
 * Builds menu items and keeps a menu's list in step with each item's weak link back to its menu.
 * Adding sets that link and removing clears it, while a pop-up first lets the delegate refill the
 * list and is then recorded.
 */
#include "Quenda/platform/Menu.hpp"

namespace Quenda::Platform {

MenuItemRef MenuItem::make(std::string title, std::string action, std::string keyEquivalent) {
    return std::make_shared<MenuItem>(std::move(title), std::move(action), std::move(keyEquivalent));
}

MenuItemRef MenuItem::separatorItem() {
    auto item = make({});
    item->separator_ = true;
    item->isEnabled = false;
    return item;
}

MenuItemRef MenuItem::sectionHeader(std::string title) {
    auto item = make(std::move(title));
    item->sectionHeader_ = true;
    item->isEnabled = false;
    return item;
}

MenuItemRef Menu::item(std::ptrdiff_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
        return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

std::ptrdiff_t Menu::indexOf(const MenuItem* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

void Menu::addItem(const MenuItemRef& item) {
    if (!item)
        return;
    // The menu must already be owned by a shared_ptr, or shared_from_this throws
    // std::bad_weak_ptr.
    item->menu_ = std::static_pointer_cast<Menu>(shared_from_this());
    items_.push_back(item);
}

void Menu::removeAllItems() {
    // Links are cleared before the list, as an item held elsewhere outlives it and must no longer
    // name this menu.
    for (const auto& held : items_)
        held->menu_.reset();
    items_.clear();
}

// Taken by value, so passing the menu's own items() still works after the old list is cleared.
// Null entries are dropped by addItem.
void Menu::setItemArray(std::vector<MenuItemRef> items) {
    removeAllItems();
    for (const auto& held : items)
        addItem(held);
}

void Menu::update() {
    if (const auto d = delegate())
        d->menuNeedsUpdate(*this);
}

bool Menu::popUp(const MenuItemRef& positioningItem, Point location, const std::shared_ptr<View>& view) {
    update();
    popUps_.push_back({positioningItem, location, view});
    return true;
}

} // namespace Quenda::Platform
