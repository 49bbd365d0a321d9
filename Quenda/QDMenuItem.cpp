/*
 * Turns menu entries described as data into platform items and menus. makeMenu and menuItem both
 * build nested entries through menuOf, which calls menuItem for each entry, so a tree of entries
 * is converted depth first. Within menuItem the kind is settled first, then explicit submenus,
 * then target, tag and represented object.
 */
#include "Quenda/QDMenuItem.hpp"

#include "Quenda/FatalError.hpp"
#include "Quenda/platform/Application.hpp"

namespace Quenda {

namespace {

// Compares the pointers, not what the delegates do. Both arguments must already hold Kind, or
// std::get throws.
template <typename Kind>
bool sameDelegate(const QDMenuType& a, const QDMenuType& b) {
    return std::get<Kind>(a.kind).delegate == std::get<Kind>(b.kind).delegate;
}

// Leaves autoenablesItems as a new menu has it; makeMenu turns it off for the outermost menu only,
// so nested submenus keep the default.
Platform::MenuRef menuOf(const std::vector<QDMenuItem>& entries) {
    auto menu = std::make_shared<Platform::Menu>();
    for (const QDMenuItem& entry : entries)
        menu->addItem(entry.menuItem());
    return menu;
}

} // namespace

bool operator==(const QDMenuType& a, const QDMenuType& b) {
    // Equal indexes let the std::get calls below read b after testing only a.
    if (a.kind.index() != b.kind.index())
        return false;
    if (std::holds_alternative<QDMenuType::SectionHeader>(a.kind))
        return std::get<QDMenuType::SectionHeader>(a.kind).title == std::get<QDMenuType::SectionHeader>(b.kind).title;
    if (std::holds_alternative<QDMenuType::DocumentTemplates>(a.kind))
        return sameDelegate<QDMenuType::DocumentTemplates>(a, b);
    if (std::holds_alternative<QDMenuType::RecentDocuments>(a.kind))
        return sameDelegate<QDMenuType::RecentDocuments>(a, b);
    // The kinds left, Standard, Separator and Services, carry no data, so the same index means
    // equal.
    return true;
}

Platform::MenuItemRef QDMenuItem::menuItem() const {
    auto item = Platform::MenuItem::make(title.value_or(std::string()), action.value_or(std::string()),
                                         shortcutKey.value_or(std::string()));
    item->keyEquivalentModifierMask = modifiers;
    // Headers and separators return at once: the entry's own title, target, tag and submenu don't
    // reach them.
    if (const auto* header = std::get_if<QDMenuType::SectionHeader>(&menuType.kind))
        return Platform::MenuItem::sectionHeader(header->title);
    if (std::holds_alternative<QDMenuType::Separator>(menuType.kind))
        return Platform::MenuItem::separatorItem();
    std::shared_ptr<Platform::MenuDelegate> delegate;
    // Kept apart from the pointer so that an entry with a null delegate still gets its empty
    // submenu.
    bool delegated = false;
    if (const auto* templates = std::get_if<QDMenuType::DocumentTemplates>(&menuType.kind)) {
        delegate = templates->delegate;
        delegated = true;
    } else if (const auto* recents = std::get_if<QDMenuType::RecentDocuments>(&menuType.kind)) {
        delegate = recents->delegate;
        delegated = true;
    }
    if (delegated) {
        auto menu = std::make_shared<Platform::Menu>();
        menu->setDelegate(delegate);
        item->submenu = menu;
    } else if (std::holds_alternative<QDMenuType::Services>(menuType.kind)) {
        Platform::Application* application = Platform::Application::existing();
        if (!application)
            fatalError("The Services menu needs the shared application");
        // The item and the application must share one menu object, so the item takes it back from
        // the application.
        application->servicesMenu = std::make_shared<Platform::Menu>();
        item->submenu = application->servicesMenu;
    }
    // Explicit entries replace a submenu set by the kind above. An empty vector counts as present
    // and still wins over submenuEnum.
    if (submenu) {
        item->submenu = menuOf(*submenu);
    } else if (submenuEnum) {
        auto menu = std::make_shared<Platform::Menu>();
        for (const QDMenuValue& value : *submenuEnum) {
            // All values share one action, so the tag is what tells the chosen one apart. The
            // entry's target goes to the parent item, not to these.
            auto valueItem = Platform::MenuItem::make(value.menuTitle, submenuEmumSelector.value_or(std::string()));
            valueItem->tag = value.menuTag;
            valueItem->image = value.menuImage;
            menu->addItem(valueItem);
        }
        item->submenu = menu;
    }
    // The entry holds its target weakly; one that was never set or is already gone gives null
    // here.
    item->setTarget(target.lock());
    if (tag)
        item->tag = *tag;
    if (representedObject.has_value())
        item->representedObject = representedObject;
    return item;
}

Platform::MenuRef makeMenu(const std::vector<QDMenuItem>& entries) {
    auto menu = menuOf(entries);
    menu->autoenablesItems = false;
    return menu;
}

} // namespace Quenda
