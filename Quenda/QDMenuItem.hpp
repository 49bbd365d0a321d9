#pragma once

// Menus described as data: a `QDMenuItem` is one entry (title, action,
// target, key equivalent, kind, its own entries or a list of presentable
// values) and `menuItem()` turns it into a platform item; `makeMenu` makes a
// menu of entries with automatic enabling off.
//
//   QDMenuItem open;
//   open.title = "Open…";
//   open.action = "openDocument:";
//   open.shortcutKey = "o";
//   open.modifiers = Platform::Event::command;
//   Platform::MenuRef file = makeMenu({open, QDMenuItem::separator(), ...});

#include "Quenda/MenuPresentable.hpp"
#include "Quenda/platform/Menu.hpp"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Quenda {

// The kind of an entry.
struct QDMenuType {
    struct SectionHeader {
        std::string title;
    };
    // A submenu left empty for its delegate to fill.
    struct DocumentTemplates {
        std::shared_ptr<Platform::MenuDelegate> delegate;
    };
    struct RecentDocuments {
        std::shared_ptr<Platform::MenuDelegate> delegate;
    };
    struct Standard {};
    struct Separator {};
    // The application's Services menu.
    struct Services {};

    std::variant<SectionHeader, DocumentTemplates, RecentDocuments, Standard, Separator, Services> kind = Standard{};

    [[nodiscard]] static QDMenuType sectionHeader(std::string title) { return {SectionHeader{std::move(title)}}; }
    [[nodiscard]] static QDMenuType documentTemplates(std::shared_ptr<Platform::MenuDelegate> delegate) {
        return {DocumentTemplates{std::move(delegate)}};
    }
    [[nodiscard]] static QDMenuType recentDocuments(std::shared_ptr<Platform::MenuDelegate> delegate) {
        return {RecentDocuments{std::move(delegate)}};
    }
    [[nodiscard]] static QDMenuType standard() { return {Standard{}}; }
    [[nodiscard]] static QDMenuType separator() { return {Separator{}}; }
    [[nodiscard]] static QDMenuType services() { return {Services{}}; }

    // Same kind, and equal titles or the same delegate object (or none on
    // both sides).
    friend bool operator==(const QDMenuType& a, const QDMenuType& b);
};

// One value of a submenu made from presentable values.
struct QDMenuValue {
    std::string menuTitle;
    std::int64_t menuTag = 0;
    Platform::ImageRef menuImage;

    template <MenuPresentable T>
    [[nodiscard]] static QDMenuValue of(const T& value) {
        return {std::string(value.menuTitle()), Menus::menuTag(value), Menus::menuImage(value)};
    }
};

// The presentable values as submenu values, in order.
template <MenuPresentable T>
[[nodiscard]] std::vector<QDMenuValue> menuValues(const std::vector<T>& values) {
    std::vector<QDMenuValue> made;
    made.reserve(values.size());
    for (const T& value : values)
        made.push_back(QDMenuValue::of(value));
    return made;
}

struct QDMenuItem {
    std::optional<std::string> title;
    std::optional<std::string> action;
    std::weak_ptr<Platform::Object> target;
    std::optional<std::string> shortcutKey;
    std::uint64_t modifiers = 0;
    QDMenuType menuType;
    std::optional<std::vector<QDMenuItem>> submenu;
    // Used when `submenu` is absent.
    std::optional<std::vector<QDMenuValue>> submenuEnum;
    std::optional<std::string> submenuEmumSelector;
    std::optional<std::int64_t> tag;
    // Empty: none.
    std::any representedObject;

    [[nodiscard]] static QDMenuItem separator() {
        QDMenuItem entry;
        entry.menuType = QDMenuType::separator();
        return entry;
    }

    // A new platform item for the entry. A Services entry needs the shared
    // application and stops the program without one.
    [[nodiscard]] Platform::MenuItemRef menuItem() const;
};

// A new menu of the entries' items, in order, with automatic enabling off.
[[nodiscard]] Platform::MenuRef makeMenu(const std::vector<QDMenuItem>& entries);

} // namespace Quenda
