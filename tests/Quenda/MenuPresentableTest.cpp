/*
 * Checks how values become menu items and how nested structures become menus. Two value types
 * supply the input: one has only the basics, the other adds an alternate item, a target and an
 * action. Structures are built, turned into menus or item lists, and compared by position, title,
 * tag and represented object. A target or action given by the caller takes the place of the
 * value's own.
 */
#include "Quenda/MenuPresentable.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

// Integer raw values; the structure comes from the case list.
struct Shape {
    std::int64_t raw = 0;
    [[nodiscard]] std::int64_t rawValue() const { return raw; }
    [[nodiscard]] std::string menuTitle() const { return raw == 1 ? "Circle" : raw == 2 ? "Square" : "Star"; }
    [[nodiscard]] static std::string menuStructureTitle() { return "Shape"; }
    // Raw value 7 breaks the sequence, so a tag taken from the position instead of the raw value
    // would show, and 3 has no matching case.
    [[nodiscard]] static std::vector<Shape> allCases() { return {{1}, {2}, {7}}; }
};

// Unsigned raw values with an alternate, a target and an action of its own.
struct Blend {
    std::uint64_t raw = 0;
    std::optional<std::string> alternateTitle;
    std::shared_ptr<Object> target;
    [[nodiscard]] std::uint64_t rawValue() const { return raw; }
    [[nodiscard]] std::string menuTitle() const { return "Blend " + std::to_string(raw); }
    // Always present, so the title alone decides whether an alternate item is made.
    [[nodiscard]] std::optional<std::int64_t> alternateMenuTag() const { return 100 + static_cast<std::int64_t>(raw); }
    [[nodiscard]] std::optional<std::string> alternateMenuTitle() const { return alternateTitle; }
    [[nodiscard]] std::any alternateMenuRepresentedObject() const { return std::string("alt"); }
    [[nodiscard]] std::shared_ptr<Object> menuTarget() const { return target; }
    [[nodiscard]] std::optional<std::string> menuAction() const { return "blend:"; }
    [[nodiscard]] static std::string menuStructureTitle() { return "Blend"; }
};

// Holds one of each kind of node, including a submenu with children and one without, so a single
// menu covers them all.
MenuStructure<Blend> blendStructure() {
    return MenuStructure<Blend>::submenu(
            "Blend", {MenuStructure<Blend>::inlineTitle("Basic"), MenuStructure<Blend>::item({3, "Alt 3", nullptr}),
                      MenuStructure<Blend>::separator(),
                      MenuStructure<Blend>::submenu("More", {MenuStructure<Blend>::item({4, std::nullopt, nullptr})}),
                      MenuStructure<Blend>::submenu("Empty", {})});
}

} // namespace

TEST(MenuPresentable, IntegerRawValuesGiveTagAndObjectAndTheCaseListTheStructure) {
    const auto structure = menuStructure<Shape>();
    ASSERT_EQ(structure.kind, MenuStructure<Shape>::Kind::submenu);
    const MenuRef menu = structure.menu(nullptr, std::nullopt);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title, "Shape");
    ASSERT_EQ(menu->numberOfItems(), 3u);
    EXPECT_EQ(menu->item(2)->title, "Star");
    EXPECT_EQ(menu->item(2)->tag, 7);
    // any_cast needs the exact type, so this also proves that the raw value is stored as a 64-bit
    // signed integer.
    EXPECT_EQ(std::any_cast<std::int64_t>(menu->item(2)->representedObject), 7);
    // Shape names no action and the caller gives none, which leaves the action empty.
    EXPECT_EQ(menu->item(0)->action, "");
    EXPECT_EQ(valueFromRawValue<Shape>(2)->raw, 2);
    // Raw values are looked up among the listed cases, and one that is not there gives no value.
    EXPECT_FALSE(valueFromRawValue<Shape>(3));
}

TEST(MenuPresentable, AnItemWithAnAlternateGivesTwoItemsAndTheCallerWins) {
    auto own = std::make_shared<Object>();
    auto given = std::make_shared<Object>();
    // With neither a target nor an action from the caller, the value's own are used.
    const auto items = MenuStructure<Blend>::item({5, "Alt 5", own}).menuItems(nullptr, std::nullopt);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->title, "Blend 5");
    EXPECT_EQ(items[0]->action, "blend:");
    EXPECT_EQ(items[0]->target(), own);
    EXPECT_EQ(std::any_cast<std::uint64_t>(items[0]->representedObject), 5u);
    EXPECT_FALSE(items[0]->isAlternate);
    EXPECT_EQ(items[1]->title, "Alt 5");
    // The alternate takes its own tag, 100 + 5, and its own represented object rather than those
    // of the main item.
    EXPECT_EQ(items[1]->tag, 105);
    EXPECT_TRUE(items[1]->isAlternate);
    EXPECT_EQ(items[1]->keyEquivalentModifierMask, 0x80000u);
    EXPECT_EQ(std::any_cast<std::string>(items[1]->representedObject), "alt");

    const auto chosen = MenuStructure<Blend>::item({5, "Alt 5", own}).menuItems(given, std::string("pick:"));
    // The given target replaces the value's own one, and the given action reaches the alternate
    // item too.
    EXPECT_EQ(chosen[0]->target(), given);
    EXPECT_EQ(chosen[1]->action, "pick:");
}

TEST(MenuPresentable, AnAlternateTagWithoutTitleGivesOneItem) {
    // An alternate needs both its tag and its title; here the title is missing.
    EXPECT_EQ(MenuStructure<Blend>::item({5, std::nullopt, nullptr}).menuItems(nullptr, std::nullopt).size(), 1u);
}

TEST(MenuPresentable, StructuresNestAndTagTheirSeparators) {
    const MenuRef menu = blendStructure().menu(nullptr, std::nullopt);
    ASSERT_NE(menu, nullptr);
    // Section header, the item and its alternate, separator, two submenus.
    ASSERT_EQ(menu->numberOfItems(), 6u);
    EXPECT_TRUE(menu->item(0)->isSectionHeader());
    EXPECT_EQ(menu->item(0)->title, "Basic");
    EXPECT_TRUE(menu->item(2)->isAlternate);
    EXPECT_TRUE(menu->item(3)->isSeparatorItem());
    EXPECT_EQ(menu->item(3)->tag, -1000);
    ASSERT_NE(menu->item(4)->submenu, nullptr);
    EXPECT_EQ(menu->item(4)->submenu->item(0)->title, "Blend 4");
    EXPECT_EQ(menu->item(5)->title, "Empty");
    // An empty submenu still shows as an item with its title but has no menu attached.
    EXPECT_EQ(menu->item(5)->submenu, nullptr);
}

TEST(MenuPresentable, OnlySubmenusWithChildrenGiveMenusAndOnlyItemsGiveItemItems) {
    EXPECT_EQ(MenuStructure<Shape>::submenu("None", {}).menu(nullptr, std::nullopt), nullptr);
    // Only a submenu can stand as a menu of its own, so a lone item or separator gives null.
    EXPECT_EQ(MenuStructure<Shape>::item({1}).menu(nullptr, std::nullopt), nullptr);
    EXPECT_EQ(MenuStructure<Shape>::separator().menu(nullptr, std::nullopt), nullptr);
    EXPECT_EQ(MenuStructure<Shape>::item({1}).itemMenuItems(nullptr, std::nullopt).size(), 1u);
    EXPECT_TRUE(MenuStructure<Shape>::separator().itemMenuItems(nullptr, std::nullopt).empty());
    // The structure itself is a submenu, and the items inside it are not gathered from here.
    EXPECT_TRUE(menuStructure<Shape>().itemMenuItems(nullptr, std::nullopt).empty());
}
