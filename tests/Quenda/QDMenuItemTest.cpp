/*
 * Checks how a QDMenuItem, a plain description of a menu entry, becomes a platform menu item
 * through menuItem(), and how makeMenu() turns a list of them into a menu. The entry's menuType
 * has the first say: a separator ignores the other fields and a section header brings its own
 * title. An explicit submenu comes before submenuEnum, and it also replaces the delegated submenu
 * that a kind such as recentDocuments supplies. A services entry depends on state outside the
 * entry, the shared application, which has to exist before the item is made.
 */
#include "Quenda/QDMenuItem.hpp"

#include "Quenda/platform/Application.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

class CountingDelegate : public MenuDelegate {
public:
    // Counts the requests, so a test can tell when a menu consults its delegate.
    void menuNeedsUpdate(Menu&) override { ++updates; }
    int updates = 0;
};

struct Magnitude {
    std::int64_t raw = 0;
    [[nodiscard]] std::int64_t rawValue() const { return raw; }
    [[nodiscard]] std::string menuTitle() const { return raw == 1 ? "Small" : "Large"; }
    [[nodiscard]] static std::string menuStructureTitle() { return "Size"; }
    [[nodiscard]] static std::vector<Magnitude> allCases() { return {{1}, {2}}; }
};

QDMenuItem titled(std::string title) {
    QDMenuItem entry;
    entry.title = std::move(title);
    return entry;
}

// The callable fills a default entry in place, so a test names just the fields it is about. It
// runs before entry returns, which is why lambdas that capture locals by reference are fine here.
template <typename Set>
QDMenuItem entry(Set set) {
    QDMenuItem made;
    set(made);
    return made;
}

} // namespace

TEST(QDMenuType, EqualityByKindTitleAndDelegate) {
    // Two delegates of the same type and content: the cases below expect them to differ, so
    // equality goes by identity.
    auto one = std::make_shared<CountingDelegate>();
    auto two = std::make_shared<CountingDelegate>();
    struct Case {
        QDMenuType a;
        QDMenuType b;
        bool equal;
    };
    // Kind, title and delegate must agree together. Two null delegates are equal within one kind,
    // yet recentDocuments and documentTemplates differ even when both hold null.
    const Case cases[] = {
        {QDMenuType::sectionHeader("Tools"), QDMenuType::sectionHeader("Tools"), true},
        {QDMenuType::sectionHeader("Tools"), QDMenuType::sectionHeader("View"), false},
        {QDMenuType::recentDocuments(one), QDMenuType::recentDocuments(two), false},
        {QDMenuType::recentDocuments(one), QDMenuType::recentDocuments(one), true},
        {QDMenuType::recentDocuments(nullptr), QDMenuType::recentDocuments(nullptr), true},
        {QDMenuType::recentDocuments(nullptr), QDMenuType::documentTemplates(nullptr), false},
        {QDMenuType::standard(), QDMenuType::separator(), false},
        {QDMenuType::services(), QDMenuType::services(), true},
    };
    // The index in the message tells which row of the table failed.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << "case " << i;
}

TEST(QDMenuItem, AStandardEntrySetsEveryField) {
    auto target = std::make_shared<Object>();
    // The entry is a temporary that is gone after this statement; the item it made stands on its
    // own.
    const MenuItemRef item = entry([&](QDMenuItem& e) {
                                 e.title = "Open…";
                                 e.action = "openDocument:";
                                 e.target = target;
                                 e.shortcutKey = "o";
                                 e.modifiers = 0x100000;
                                 e.tag = 42;
                                 e.representedObject = std::string("file");
                             }).menuItem();
    EXPECT_EQ(item->title, "Open…");
    EXPECT_EQ(item->action, "openDocument:");
    EXPECT_EQ(item->keyEquivalent, "o");
    EXPECT_EQ(item->keyEquivalentModifierMask, 0x100000u);
    EXPECT_EQ(item->target(), target);
    EXPECT_EQ(item->tag, 42);
    // This cast throws if another type is stored, so it checks the type as well as the text.
    EXPECT_EQ(std::any_cast<std::string>(item->representedObject), "file");
    EXPECT_EQ(item->submenu, nullptr);
    // An untouched entry still gives a usable item. Its represented object is truly absent, not an
    // empty text.
    const MenuItemRef bare = QDMenuItem{}.menuItem();
    EXPECT_EQ(bare->title, "");
    EXPECT_EQ(bare->tag, 0);
    EXPECT_FALSE(bare->representedObject.has_value());
}

TEST(QDMenuItem, ASeparatorEntryIgnoresEverythingElse) {
    QDMenuItem separator = QDMenuItem::separator();
    // These fields are set after the separator is made, so the tag of 0 and the missing submenu
    // show that the kind overrides them.
    separator.title = "Ignored";
    separator.tag = 9;
    separator.submenu = std::vector<QDMenuItem>{titled("Child")};
    const MenuItemRef item = separator.menuItem();
    EXPECT_TRUE(item->isSeparatorItem());
    EXPECT_EQ(item->tag, 0);
    EXPECT_EQ(item->submenu, nullptr);
    EXPECT_TRUE(QDMenuItem::separator().menuType == QDMenuType::separator());
}

TEST(QDMenuItem, ASectionHeaderEntryIsAHeaderWithItsTitle) {
    const MenuItemRef item = entry([](QDMenuItem& e) {
                                 e.title = "Other";
                                 e.menuType = QDMenuType::sectionHeader("Tools");
                             }).menuItem();
    EXPECT_TRUE(item->isSectionHeader());
    // The title held by the kind wins over the entry's own "Other".
    EXPECT_EQ(item->title, "Tools");
}

TEST(QDMenuItem, SubmenuBeatsSubmenuEnumAndAnEmptyEnumStillGivesASubmenu) {
    // Both sources are set. The single item "Child" shows that the enum's two values were not
    // added to it.
    const MenuItemRef item = entry([](QDMenuItem& e) {
                                 e.submenu = std::vector<QDMenuItem>{titled("Child")};
                                 e.submenuEnum = menuValues(Magnitude::allCases());
                             }).menuItem();
    ASSERT_NE(item->submenu, nullptr);
    ASSERT_EQ(item->submenu->numberOfItems(), 1u);
    EXPECT_EQ(item->submenu->item(0)->title, "Child");

    // A list that is present but empty differs from one that was not set: it gives a submenu with
    // no items, where a bare standard entry has a null submenu.
    const MenuItemRef empty = entry([](QDMenuItem& e) { e.submenuEnum = std::vector<QDMenuValue>{}; }).menuItem();
    ASSERT_NE(empty->submenu, nullptr);
    EXPECT_EQ(empty->submenu->numberOfItems(), 0u);

    const MenuItemRef values =
        entry([](QDMenuItem& e) {
            e.submenuEnum = menuValues(Magnitude::allCases());
            e.submenuEmumSelector = "size:";
        }).menuItem();
    // Item 1 comes from raw value 2, which supplies the title "Large" and the tag 2. The entry's
    // selector becomes the action of the value's item, and no target is set.
    ASSERT_EQ(values->submenu->numberOfItems(), 2u);
    EXPECT_EQ(values->submenu->item(1)->title, "Large");
    EXPECT_EQ(values->submenu->item(1)->tag, 2);
    EXPECT_EQ(values->submenu->item(1)->action, "size:");
    EXPECT_EQ(values->submenu->item(1)->target(), nullptr);
}

TEST(QDMenuItem, DelegatedSubmenusAreEmptyAndAnOwnSubmenuReplacesThem) {
    auto delegate = std::make_shared<CountingDelegate>();
    const MenuItemRef recents = entry([&](QDMenuItem& e) { e.menuType = QDMenuType::recentDocuments(delegate); }).menuItem();
    ASSERT_NE(recents->submenu, nullptr);
    EXPECT_EQ(recents->submenu->delegate(), delegate);
    EXPECT_EQ(recents->submenu->numberOfItems(), 0u);
    recents->submenu->update();
    // One update gives a count of exactly 1, so building the item did not consult the delegate.
    EXPECT_EQ(delegate->updates, 1);

    const MenuItemRef replaced = entry([&](QDMenuItem& e) {
                                     e.menuType = QDMenuType::recentDocuments(delegate);
                                     e.submenu = std::vector<QDMenuItem>{titled("Own")};
                                 }).menuItem();
    ASSERT_NE(replaced->submenu, nullptr);
    // The submenu's delegate is null here, so updates cannot overwrite the entry's own items.
    EXPECT_EQ(replaced->submenu->delegate(), nullptr);
    EXPECT_EQ(replaced->submenu->item(0)->title, "Own");
}

TEST(QDMenuItem, AServicesEntryBecomesTheApplicationsServicesMenu) {
    // Must come before the entry is converted, since this call brings the shared application into
    // being.
    Application& application = Application::shared();
    const MenuItemRef item = entry([](QDMenuItem& e) {
                                 e.title = "Services";
                                 e.menuType = QDMenuType::services();
                             }).menuItem();
    ASSERT_NE(item->submenu, nullptr);
    // Both pointers name the same menu: the item's submenu is itself registered with the
    // application, not a copy.
    EXPECT_EQ(item->submenu, application.servicesMenu);
}

TEST(QDMenuItemDeathTest, AServicesEntryWithoutTheApplicationStops) {
    // In this style GoogleTest starts the test program afresh for the death test and runs just
    // this test in it. An application created by another test therefore does not exist there, and
    // the check can fail as expected.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)entry([](QDMenuItem& e) { e.menuType = QDMenuType::services(); }).menuItem(),
                 "The Services menu needs the shared application");
}

TEST(QDMenuItem, MakeMenuTurnsAutomaticEnablingOff) {
    const MenuRef menu = makeMenu({titled("A"), QDMenuItem::separator(), titled("B")});
    // Makes the menu leave the items' enabled state as the entries gave it.
    EXPECT_FALSE(menu->autoenablesItems);
    ASSERT_EQ(menu->numberOfItems(), 3u);
    EXPECT_TRUE(menu->item(1)->isSeparatorItem());
    EXPECT_EQ(menu->item(2)->title, "B");
}
