#pragma once

// Menus and their items: an item keeps its title, action, target, key
// equivalent with its modifier mask, tag (0 unless set), represented object,
// images, state, enabling and submenu; separators and section headers are
// items of their own kind. A menu keeps its items in order, a weak delegate
// that may refill it before it opens, the automatic-enabling flag, and the
// pop-ups asked of it (recorded: nothing is shown here).
//
//   auto menu = std::make_shared<Menu>("File");
//   menu->addItem(MenuItem::make("Open…", "openDocument:", "o"));
//   menu->addItem(MenuItem::separatorItem());

#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Image.hpp"
#include "Quenda/platform/Object.hpp"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quenda::Platform {

class Menu;
class View;

class MenuItem : public Object {
public:
    MenuItem(std::string title, std::string action, std::string keyEquivalent)
        : title(std::move(title)), action(std::move(action)), keyEquivalent(std::move(keyEquivalent)) {}

    [[nodiscard]] static std::shared_ptr<MenuItem> make(std::string title, std::string action = {},
                                                        std::string keyEquivalent = {});
    [[nodiscard]] static std::shared_ptr<MenuItem> separatorItem();
    [[nodiscard]] static std::shared_ptr<MenuItem> sectionHeader(std::string title);

    [[nodiscard]] bool isSeparatorItem() const noexcept { return separator_; }
    [[nodiscard]] bool isSectionHeader() const noexcept { return sectionHeader_; }

    [[nodiscard]] std::shared_ptr<Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Object>& target) { target_ = target; }

    // The menu the item belongs to.
    [[nodiscard]] std::shared_ptr<Menu> menu() const { return menu_.lock(); }

    std::string title;
    // The action's selector; empty: none.
    std::string action;
    std::string keyEquivalent;
    std::uint64_t keyEquivalentModifierMask = 0;
    std::int64_t tag = 0;
    // Empty: none.
    std::any representedObject;
    ImageRef image;
    ImageRef onStateImage;
    ImageRef offStateImage;
    ImageRef mixedStateImage;
    bool isAlternate = false;
    bool isEnabled = true;
    bool isHidden = false;
    // Off 0, on 1, mixed -1.
    int state = 0;
    std::shared_ptr<Menu> submenu;

private:
    friend class Menu;
    std::weak_ptr<Object> target_;
    std::weak_ptr<Menu> menu_;
    bool separator_ = false;
    bool sectionHeader_ = false;
};

using MenuItemRef = std::shared_ptr<MenuItem>;

// What a menu asks of its delegate.
class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    // Before the menu opens: the delegate may rebuild its items.
    virtual void menuNeedsUpdate(Menu& menu) = 0;
};

class Menu : public Object {
public:
    explicit Menu(std::string title = {}) : title(std::move(title)) {}

    // One pop-up asked of the menu: the item put under the point, the point
    // and the view it is in (none: screen coordinates).
    struct PopUp {
        MenuItemRef positioningItem;
        Point location;
        std::weak_ptr<View> view;
    };

    std::string title;
    bool autoenablesItems = true;

    [[nodiscard]] std::shared_ptr<MenuDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MenuDelegate>& delegate) { delegate_ = delegate; }

    [[nodiscard]] const std::vector<MenuItemRef>& items() const noexcept { return items_; }
    [[nodiscard]] std::size_t numberOfItems() const noexcept { return items_.size(); }
    // The item at the index; none outside the list.
    [[nodiscard]] MenuItemRef item(std::ptrdiff_t index) const;
    // The position of the item; -1 when it is not in the menu.
    [[nodiscard]] std::ptrdiff_t indexOf(const MenuItem* item) const;
    void addItem(const MenuItemRef& item);
    void removeAllItems();
    // Replaces all items with the list, in one step.
    void setItemArray(std::vector<MenuItemRef> items);

    // Asks the delegate to update the menu, as before it opens.
    void update();
    // Records the pop-up (after updating); answers true.
    bool popUp(const MenuItemRef& positioningItem, Point location, const std::shared_ptr<View>& view);
    [[nodiscard]] const std::vector<PopUp>& popUps() const noexcept { return popUps_; }

private:
    std::vector<MenuItemRef> items_;
    std::weak_ptr<MenuDelegate> delegate_;
    std::vector<PopUp> popUps_;
};

using MenuRef = std::shared_ptr<Menu>;

} // namespace Quenda::Platform
