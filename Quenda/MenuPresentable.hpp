#pragma once

// Values that present themselves as menu items, and menus described as a
// tree of such values (`MenuStructure`): items (with an optional alternate
// shown while Option is held), submenus, inline section titles and
// separators (tagged -1000).
//
// A presentable type gives `menuTitle()` and a static `menuStructureTitle()`;
// everything else has a default, which the type overrides by declaring the
// member:
//   - `menuTag()`: the value's `rawValue()` when that is a signed or unsigned
//     64-bit integer (an unsigned one must fit the signed range); required
//     otherwise;
//   - `menuRepresentedObject()`: that raw value (std::int64_t or
//     std::uint64_t), else none;
//   - images, the alternate's tag, title and object, target and action: none;
//   - static `menuStructure()`: for a type that lists its values
//     (static `allCases()`), a submenu titled `menuStructureTitle()` with one
//     item per value in order.
//
//   struct Shape {
//       std::int64_t raw;
//       std::int64_t rawValue() const { return raw; }
//       std::string menuTitle() const { return raw == 1 ? "Circle" : "Square"; }
//       static std::string menuStructureTitle() { return "Shape"; }
//       static std::vector<Shape> allCases() { return {{1}, {2}}; }
//   };
//   auto items = MenuStructure<Shape>::item(Shape{1}).menuItems(nullptr, std::nullopt);

#include "Quenda/FatalError.hpp"
#include "Quenda/platform/Menu.hpp"

#include <any>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quenda {

template <typename T>
concept MenuPresentable = requires(const T& value) {
    { value.menuTitle() } -> std::convertible_to<std::string>;
    { T::menuStructureTitle() } -> std::convertible_to<std::string>;
};

// The raw value of a value: an enumeration's underlying value, or the
// value's `rawValue()`.
template <typename T>
concept HasRawValue = std::is_enum_v<T> || requires(const T& value) { value.rawValue(); };

template <HasRawValue T>
[[nodiscard]] auto rawValue(const T& value) {
    if constexpr (std::is_enum_v<T>)
        return std::to_underlying(value);
    else
        return value.rawValue();
}

template <HasRawValue T>
using RawValueOf = std::remove_cvref_t<decltype(rawValue(std::declval<const T&>()))>;

// A type that lists all its values, in order.
template <typename T>
concept CaseIterable = requires {
    { T::allCases() } -> std::convertible_to<std::vector<T>>;
};

// The value whose raw value is the one given: the type's `fromRawValue`,
// else the first listed value with that raw value; none when there is none.
template <HasRawValue T>
[[nodiscard]] std::optional<T> valueFromRawValue(const RawValueOf<T>& raw) {
    if constexpr (requires { { T::fromRawValue(raw) } -> std::convertible_to<std::optional<T>>; }) {
        return T::fromRawValue(raw);
    } else {
        static_assert(CaseIterable<T>, "a value is made from its raw value by fromRawValue or from allCases");
        for (const T& candidate : T::allCases())
            if (rawValue(candidate) == raw)
                return candidate;
        return std::nullopt;
    }
}

namespace Menus {

template <MenuPresentable T>
[[nodiscard]] std::int64_t menuTag(const T& value) {
    if constexpr (requires { value.menuTag(); }) {
        return value.menuTag();
    } else {
        static_assert(HasRawValue<T>, "a presentable type without an integer raw value gives menuTag()");
        using Raw = RawValueOf<T>;
        const Raw raw = rawValue(value);
        if constexpr (std::is_same_v<Raw, std::uint64_t>) {
            if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                fatalError("A menu tag must fit a signed 64-bit integer");
            return static_cast<std::int64_t>(raw);
        } else {
            static_assert(std::is_same_v<Raw, std::int64_t>, "menu tags come from 64-bit raw values");
            return raw;
        }
    }
}

template <MenuPresentable T>
[[nodiscard]] std::any menuRepresentedObject(const T& value) {
    if constexpr (requires { value.menuRepresentedObject(); })
        return value.menuRepresentedObject();
    else if constexpr (HasRawValue<T>) {
        using Raw = RawValueOf<T>;
        if constexpr (std::is_same_v<Raw, std::int64_t> || std::is_same_v<Raw, std::uint64_t>)
            return std::any(rawValue(value));
        else
            return {};
    } else
        return {};
}

#define QUENDA_MENU_DEFAULT(name, type, fallback)                                                                    \
    template <MenuPresentable T>                                                                                     \
    [[nodiscard]] type name(const T& value) {                                                                        \
        if constexpr (requires { value.name(); })                                                                    \
            return value.name();                                                                                     \
        else                                                                                                         \
            return fallback;                                                                                         \
    }
QUENDA_MENU_DEFAULT(menuImage, Platform::ImageRef, nullptr)
QUENDA_MENU_DEFAULT(menuOnStateImage, Platform::ImageRef, nullptr)
QUENDA_MENU_DEFAULT(menuOffStateImage, Platform::ImageRef, nullptr)
QUENDA_MENU_DEFAULT(menuMixedStateImage, Platform::ImageRef, nullptr)
QUENDA_MENU_DEFAULT(alternateMenuTag, std::optional<std::int64_t>, std::nullopt)
QUENDA_MENU_DEFAULT(alternateMenuTitle, std::optional<std::string>, std::nullopt)
QUENDA_MENU_DEFAULT(alternateMenuRepresentedObject, std::any, std::any())
QUENDA_MENU_DEFAULT(menuTarget, std::shared_ptr<Platform::Object>, nullptr)
QUENDA_MENU_DEFAULT(menuAction, std::optional<std::string>, std::nullopt)
#undef QUENDA_MENU_DEFAULT

} // namespace Menus

// The Option key's modifier flag, which shows an alternate item.
inline constexpr std::uint64_t alternateItemModifier = 0x80000;
// The tag of separators made from a structure.
inline constexpr std::int64_t structureSeparatorTag = -1000;

template <MenuPresentable T>
struct MenuStructure {
    enum class Kind { item, submenu, inlineTitle, separator };

    Kind kind = Kind::separator;
    std::optional<T> value;
    std::string title;
    std::vector<MenuStructure> children;

    [[nodiscard]] static MenuStructure item(T value) { return {Kind::item, std::move(value), {}, {}}; }
    [[nodiscard]] static MenuStructure submenu(std::string title, std::vector<MenuStructure> children) {
        return {Kind::submenu, std::nullopt, std::move(title), std::move(children)};
    }
    [[nodiscard]] static MenuStructure inlineTitle(std::string title) {
        return {Kind::inlineTitle, std::nullopt, std::move(title), {}};
    }
    [[nodiscard]] static MenuStructure separator() { return {}; }

    // The menu items of the structure; the given target and action win over
    // the values' own.
    [[nodiscard]] std::vector<Platform::MenuItemRef> menuItems(const std::shared_ptr<Platform::Object>& target,
                                                               const std::optional<std::string>& action) const {
        switch (kind) {
        case Kind::item:
            return valueItems(*value, target, action);
        case Kind::submenu: {
            auto holder = Platform::MenuItem::make(title);
            if (!children.empty()) {
                auto menu = std::make_shared<Platform::Menu>(title);
                for (const MenuStructure& child : children)
                    for (const auto& made : child.menuItems(target, action))
                        menu->addItem(made);
                holder->submenu = menu;
            }
            return {holder};
        }
        case Kind::inlineTitle:
            return {Platform::MenuItem::sectionHeader(title)};
        case Kind::separator:
            break;
        }
        auto separatorItem = Platform::MenuItem::separatorItem();
        separatorItem->tag = structureSeparatorTag;
        return {separatorItem};
    }

    // The submenu of a submenu structure (none without children); none for
    // the other kinds.
    [[nodiscard]] Platform::MenuRef menu(const std::shared_ptr<Platform::Object>& target,
                                         const std::optional<std::string>& action) const {
        if (kind != Kind::submenu)
            return nullptr;
        const auto items = menuItems(target, action);
        return items.empty() ? nullptr : items.front()->submenu;
    }

    // The items of an item structure; none for the other kinds.
    [[nodiscard]] std::vector<Platform::MenuItemRef> itemMenuItems(const std::shared_ptr<Platform::Object>& target,
                                                                   const std::optional<std::string>& action) const {
        if (kind != Kind::item)
            return {};
        return menuItems(target, action);
    }

private:
    [[nodiscard]] static std::vector<Platform::MenuItemRef> valueItems(const T& v,
                                                                       const std::shared_ptr<Platform::Object>& target,
                                                                       const std::optional<std::string>& action) {
        const std::string chosenAction = action ? *action : Menus::menuAction(v).value_or(std::string());
        const std::shared_ptr<Platform::Object> chosenTarget = target ? target : Menus::menuTarget(v);
        auto made = Platform::MenuItem::make(std::string(v.menuTitle()), chosenAction);
        made->tag = Menus::menuTag(v);
        made->representedObject = Menus::menuRepresentedObject(v);
        made->image = Menus::menuImage(v);
        if (auto image = Menus::menuOnStateImage(v))
            made->onStateImage = image;
        if (auto image = Menus::menuOffStateImage(v))
            made->offStateImage = image;
        if (auto image = Menus::menuMixedStateImage(v))
            made->mixedStateImage = image;
        made->setTarget(chosenTarget);
        const auto alternateTag = Menus::alternateMenuTag(v);
        const auto alternateTitle = Menus::alternateMenuTitle(v);
        if (!alternateTag || !alternateTitle)
            return {made};
        auto alternate = Platform::MenuItem::make(*alternateTitle, chosenAction);
        alternate->tag = *alternateTag;
        alternate->representedObject = Menus::alternateMenuRepresentedObject(v);
        alternate->setTarget(chosenTarget);
        alternate->isAlternate = true;
        alternate->keyEquivalentModifierMask = alternateItemModifier;
        return {made, alternate};
    }
};

// The type's whole menu: its own `menuStructure()`, else, for a type that
// lists its values, a submenu of one item per value.
template <MenuPresentable T>
[[nodiscard]] MenuStructure<T> menuStructure() {
    if constexpr (requires { { T::menuStructure() } -> std::convertible_to<MenuStructure<T>>; }) {
        return T::menuStructure();
    } else {
        static_assert(CaseIterable<T>, "a presentable type gives menuStructure() or allCases()");
        std::vector<MenuStructure<T>> children;
        for (const T& value : T::allCases())
            children.push_back(MenuStructure<T>::item(value));
        return MenuStructure<T>::submenu(std::string(T::menuStructureTitle()), std::move(children));
    }
}

} // namespace Quenda
