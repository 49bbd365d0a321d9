/*
 * Checks how a list of entries and a binding become a pop-up button, and how a choice in its menu
 * travels back. make() creates a coordinator, then the button from it; each menu item that is to
 * be chosen targets that coordinator, which writes the item's object through the binding.
 * updateNSView rebuilds the menu and selects the entry matching the bound value. Host stands at
 * the far end of the binding and logs each write, so a test can tell a write from a value that
 * merely stayed the same.
 */
#include "Quenda/StyledPopUpButtonWrapper.hpp"

#include "Quenda/platform/Application.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

// Two unrelated displayable types are needed, so that a PopupItem of one can also be built from a
// value of the other.
enum class Blend { normal, multiply };
enum class Unit { point };

} // namespace

// The anonymous namespace is closed for the specializations because they must be declared in a
// namespace enclosing the template, and before the first use that would instantiate it for these
// types.
template <>
struct Quenda::DisplayableValue<Blend> {
    static std::vector<Blend> allCases() { return {Blend::normal, Blend::multiply}; }
    static std::string displayTitle(Blend b) { return b == Blend::normal ? "Normal" : "Multiply"; }
};

template <>
struct Quenda::DisplayableValue<Unit> {
    static std::vector<Unit> allCases() { return {Unit::point}; }
    static std::string displayTitle(Unit) { return "pt"; }
};

namespace {

using Item = PopupItem<int>;
using Wrapper = StyledPopUpButtonWrapper<int>;

// The binding captures this, so a Host has to stay in place and outlive the wrappers and
// coordinators that use it. The tests declare it first for that reason.
struct Host {
    int stored = 0;
    std::vector<int> written;
    Binding<int> binding() {
        return {[this] { return stored; }, [this](int v) {
                    stored = v;
                    written.push_back(v);
                }};
    }
};

// An empty list still sets subMenu, which is not the same as leaving it unset: the menu item then
// gets a submenu with no items.
[[nodiscard]] Item withSubmenu(std::optional<int> object, std::string title, std::vector<Item> entries) {
    Item item(object, std::move(title));
    item.subMenu = std::move(entries);
    return item;
}

// The wrapper made into a button, as the host does it.
struct Made {
    // Kept beside the button so that tests can compare item targets with the coordinator and pass
    // the same context to later updates.
    Wrapper::Context context;
    std::shared_ptr<StyledPopUpButton> button;
};

[[nodiscard]] Made make(const Wrapper& wrapper) {
    // The context has to exist before the button, because makeNSView takes the coordinator from
    // it.
    Made made{{wrapper.makeCoordinator()}, nullptr};
    made.button = wrapper.makeNSView(made.context);
    return made;
}

} // namespace

TEST(PopupItem, TheThreeMakersAndTheDivider) {
    const Item plain(3, "Three", nullptr, false);
    EXPECT_EQ(plain.object, 3);
    EXPECT_EQ(plain.title(), "Three");
    EXPECT_FALSE(plain.isEnabled);
    EXPECT_FALSE(plain.isDivider);
    const Item divider = Item::divider();
    EXPECT_TRUE(divider.isDivider);
    EXPECT_FALSE(divider.object);
    EXPECT_EQ(divider.title(), "");
    EXPECT_TRUE(divider.isEnabled);
    const PopupItem<Blend> shown(Blend::multiply);
    EXPECT_EQ(shown.object, Blend::multiply);
    EXPECT_EQ(shown.title(), "Multiply");
    // A displayable value of another type: shown, with no object.
    const PopupItem<Blend> other(Unit::point);
    EXPECT_FALSE(other.object);
    EXPECT_EQ(other.title(), "pt");
}

TEST(StyledPopUpButtonWrapper, TheMenuMirrorsTheEntries) {
    Host host;
    const Wrapper wrapper({Item(1, "One"), Item::divider(), withSubmenu(std::nullopt, "More", {Item(2, "Two", nullptr, false)}),
                           withSubmenu(std::nullopt, "Empty", {})},
                          host.binding(), "Size", 80.0);
    auto made = make(wrapper);
    const auto& button = made.button;
    EXPECT_EQ(button->fixedWidth, 80.0);
    EXPECT_EQ(button->label(), "Size");
    EXPECT_EQ(button->styledCell()->label, "Size");
    // With automatic enabling off, in the menu and in the submenu checked below, the entry's own
    // isEnabled decides, as it does for the disabled "Two".
    EXPECT_FALSE(button->menu()->autoenablesItems);
    const auto items = button->itemArray();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->title, "One");
    EXPECT_EQ(items[0]->action, "menuItemSelected:");
    EXPECT_EQ(items[0]->target(), made.context.coordinator);
    EXPECT_TRUE(items[1]->isSeparatorItem());
    ASSERT_NE(items[2]->submenu, nullptr);
    EXPECT_FALSE(items[2]->submenu->autoenablesItems);
    const auto sub = items[2]->submenu->item(0);
    EXPECT_EQ(sub->title, "Two");
    EXPECT_FALSE(sub->isEnabled);
    EXPECT_EQ(sub->target(), made.context.coordinator);
    // any_cast throws unless the stored type is exactly int, so this checks the type as well as
    // the value. An entry without an object leaves representedObject empty instead of holding an
    // empty optional.
    EXPECT_EQ(std::any_cast<int>(sub->representedObject), 2);
    EXPECT_FALSE(items[2]->representedObject.has_value());
    ASSERT_NE(items[3]->submenu, nullptr);
    EXPECT_EQ(items[3]->submenu->numberOfItems(), 0u);
}

TEST(StyledPopUpButtonWrapper, ADividerShowsOnlyAsASeparator) {
    Host host;
    // Object and submenu are added to a divider on purpose, to show that the divider flag wins
    // over both when the menu is built.
    Item divider(true);
    divider.object = 5;
    divider.subMenu = std::vector<Item>{Item(6, "Six")};
    const Wrapper wrapper({divider}, host.binding());
    auto made = make(wrapper);
    const auto item = made.button->item(0);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isSeparatorItem());
    EXPECT_EQ(item->submenu, nullptr);
    EXPECT_FALSE(item->representedObject.has_value());
}

TEST(StyledPopUpButtonWrapper, TheFirstListedEqualObjectIsSelectedAndTitled) {
    struct Case {
        int bound;
        std::string title;
    };
    // 1 "A" (1 "A inner"), 2 "B" (3 "B inner"), 3 "C": an entry before its
    // submenu, the submenu before the next sibling.
    for (const Case& c : {Case{1, "A"}, Case{3, "B inner"}}) {
        Host host;
        host.stored = c.bound;
        const Wrapper wrapper({withSubmenu(1, "A", {Item(1, "A inner")}), withSubmenu(2, "B", {Item(3, "B inner")}),
                               Item(3, "C")},
                              host.binding());
        auto made = make(wrapper);
        ASSERT_NE(made.button->selectedItem(), nullptr);
        EXPECT_EQ(made.button->selectedItem()->title, c.title);
        EXPECT_EQ(made.button->title(), c.title);
        // Building the menu and selecting in it are not choices by the user, so nothing may be
        // written back.
        EXPECT_TRUE(host.written.empty());
    }
}

TEST(StyledPopUpButtonWrapper, NoMatchSelectsNothingAndKeepsTheBinding) {
    Host host;
    host.stored = 9;
    const Wrapper wrapper({Item(1, "One"), Item(2, "Two")}, host.binding());
    auto made = make(wrapper);
    // No fallback to the first item: that would show "One" while the bound value is still 9.
    EXPECT_EQ(made.button->indexOfSelectedItem(), -1);
    EXPECT_EQ(made.button->selectedItem(), nullptr);
    EXPECT_EQ(host.stored, 9);
    EXPECT_TRUE(host.written.empty());
    // Empty entries: an empty menu.
    const Wrapper empty({}, host.binding());
    // The menu is filled again just before the empty update, so a count of 0 shows that the old
    // items are removed and not only that none are added.
    wrapper.updateNSView(*made.button, made.context);
    empty.updateNSView(*made.button, made.context);
    EXPECT_EQ(made.button->numberOfItems(), 0u);
    EXPECT_EQ(made.button->selectedItem(), nullptr);
}

TEST(StyledPopUpButtonWrapper, ChoosingWritesOnlyObjectsOfTheType) {
    Host host;
    const Wrapper wrapper({Item(1, "One"), Item(std::nullopt, "Nothing"), withSubmenu(std::nullopt, "More", {Item(4, "Four")})},
                          host.binding());
    auto made = make(wrapper);
    // Sends the item's action to its target through the application, as a choice in the menu
    // would. ASSERT_TRUE returns from the function it stands in, so a failure here ends only the
    // lambda and the test goes on.
    const auto choose = [&](const MenuItemRef& item) {
        ASSERT_TRUE(Application::shared().sendAction(item->action, item->target(), item.get()));
    };
    choose(made.button->item(1));
    EXPECT_TRUE(host.written.empty());
    // An object of another type.
    auto foreign = MenuItem::make("Foreign", "menuItemSelected:");
    // The string "4" resembles a valid choice but is not an int, so the coordinator has to pass
    // over it without converting.
    foreign->representedObject = std::string("4");
    made.context.coordinator->menuItemSelected(*foreign);
    EXPECT_TRUE(host.written.empty());
    choose(made.button->item(2)->submenu->item(0));
    EXPECT_EQ(host.written, std::vector<int>{4});
    // The next update selects the chosen entry.
    wrapper.updateNSView(*made.button, made.context);
    EXPECT_EQ(made.button->title(), "Four");
}

TEST(StyledPopUpButtonWrapper, AnUpdateRebuildsTakesTheLabelAndTheLatestBinding) {
    // Each host logs its own writes, which shows which binding the coordinator uses after the
    // update.
    Host first;
    Host second;
    second.stored = 2;
    Wrapper wrapper({Item(1, "One"), Item(2, "Two")}, first.binding(), std::nullopt, 40.0);
    auto made = make(wrapper);
    const auto before = made.button->item(0);
    Wrapper next({Item(1, "One"), Item(2, "Two")}, second.binding(), "Size", 90.0);
    next.updateNSView(*made.button, made.context);
    EXPECT_NE(made.button->item(0), before);
    EXPECT_EQ(made.button->label(), "Size");
    // The fixed width is taken when the button is made, so the 90 of the later wrapper does not
    // replace 40, although its label does arrive.
    EXPECT_EQ(made.button->fixedWidth, 40.0);
    EXPECT_EQ(made.button->title(), "Two");
    (void)Application::shared().sendAction("menuItemSelected:", made.context.coordinator, made.button->item(0).get());
    // The coordinator is still the one created by the first wrapper, yet the choice has to reach
    // the second host.
    EXPECT_TRUE(first.written.empty());
    EXPECT_EQ(second.written, std::vector<int>{1});
}
