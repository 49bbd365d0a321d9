/*
 * Exercises the helpers that fill a pop-up button from the cases of a value type, read and write
 * the selected value, step the selection, show a title and bind the button to a publisher. Shape
 * has integer raw values and Label text ones, which decides whether a published value can move the
 * selection. Reading and writing a value go by an item's represented object, while the bound
 * change handler goes by the item's tag, so the tests alter one or the other to break the match.
 * Selecting an item in code does not report a change; sending the button's action does.
 */
#include "Quenda/PopUpButtonPresentation.hpp"

#include "Quenda/platform/Application.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

// Raw values 1 to 3 are the cases. Another number, such as 9, is still a legal Shape titled
// "Other", which gives the tests a value that no item represents.
struct Shape {
    std::int64_t raw = 0;
    [[nodiscard]] std::int64_t rawValue() const { return raw; }
    [[nodiscard]] std::string menuTitle() const {
        return raw == 1 ? "Circle" : raw == 2 ? "Square" : raw == 3 ? "Star" : "Other";
    }
    [[nodiscard]] static std::string menuStructureTitle() { return "Shape"; }
    [[nodiscard]] static std::vector<Shape> allCases() { return {{1}, {2}, {3}}; }
};

// Text raw values: published values select nothing.
struct Label {
    std::string raw;
    [[nodiscard]] std::string rawValue() const { return raw; }
    // The text's length serves as the tag, so "a" gets 1 and "bb" gets 2; the two cases stay
    // distinct.
    [[nodiscard]] std::int64_t menuTag() const { return static_cast<std::int64_t>(raw.size()); }
    [[nodiscard]] std::any menuRepresentedObject() const { return raw; }
    [[nodiscard]] std::string menuTitle() const { return raw; }
    [[nodiscard]] static std::string menuStructureTitle() { return "Label"; }
    [[nodiscard]] static std::vector<Label> allCases() { return {{"a"}, {"bb"}}; }
};

// Counts the actions sent to it.
class Counter : public Responder {
public:
    [[nodiscard]] bool respondsTo(std::string_view action) const override { return action == "changed:"; }
    // Returning true reports the action as handled; the action's name and the sender are ignored.
    bool perform(std::string_view, Object*) override {
        ++count;
        return true;
    }
    int count = 0;
};

MenuItemRef itemWith(std::string title, bool enabled = true) {
    auto made = MenuItem::make(std::move(title));
    made->isEnabled = enabled;
    return made;
}

// The items keep the order given, so their places in the vector are the indexes the tests expect.
// An empty vector gives a button with an empty menu.
std::shared_ptr<PopUpButton> buttonWith(const std::vector<MenuItemRef>& items) {
    auto button = View::make<PopUpButton>(Rect{{0, 0}, {120, 22}});
    auto menu = std::make_shared<Menu>();
    menu->setItemArray(items);
    button->setMenu(menu);
    return button;
}

} // namespace

TEST(PopUpButtonPresentation, PopulateFillsTheMenuAndSelectsTheValue) {
    auto button = View::make<PopUpButton>(Rect{{0, 0}, {120, 22}});
    populate(*button, Shape{2});
    ASSERT_EQ(button->numberOfItems(), 3u);
    EXPECT_EQ(button->item(0)->title, "Circle");
    EXPECT_EQ(button->indexOfSelectedItem(), 1);
    EXPECT_EQ(selectedValue<Shape>(*button)->raw, 2);
    // No item represents 9, so the selection stays where it was.
    select(*button, Shape{9});
    EXPECT_EQ(button->indexOfSelectedItem(), 1);
}

TEST(PopUpButtonPresentation, SelectTakesTheFirstItemThatRepresentsTheValue) {
    auto first = itemWith("First");
    auto second = itemWith("Second");
    auto third = itemWith("Third");
    // Text is passed over when a number is sought. The second and third items both represent 3,
    // and the lower index wins.
    first->representedObject = std::string("not a number");
    second->representedObject = std::int64_t{3};
    third->representedObject = std::int64_t{3};
    auto button = buttonWith({first, second, third});
    select(*button, Shape{3});
    EXPECT_EQ(button->indexOfSelectedItem(), 1);
}

TEST(PopUpButtonPresentation, SelectedValueWithoutAUsableSelection) {
    auto button = View::make<PopUpButton>(Rect{{0, 0}, {120, 22}});
    populate(*button, Shape{1});
    // Index -1 clears the selection. The form without a fallback then gives an empty optional, and
    // the form with one returns the fallback, here 3.
    button->selectItem(-1);
    EXPECT_FALSE(selectedValue<Shape>(*button));
    EXPECT_EQ(selectedValue(*button, Shape{3}).raw, 3);
    button->selectItem(0);
    // The text "1" does not count as the number 1, although the item's title and tag are
    // unchanged.
    button->selectedItem()->representedObject = std::string("1");
    EXPECT_FALSE(selectedValue<Shape>(*button));
    // The type is right this time, but no case has the raw value 8.
    button->selectedItem()->representedObject = std::int64_t{8};
    EXPECT_FALSE(selectedValue<Shape>(*button));
}

TEST(PopUpButtonPresentation, TheWalksSkipUnusableItemsAndWrap) {
    struct Case {
        const char* walk;
        // -1 means that no item is selected.
        std::ptrdiff_t selected;
        std::ptrdiff_t expected;
    };
    // Items: 0 disabled, 1 usable, 2 separator, 3 disabled, 4 usable.
    const Case cases[] = {
        {"next", -1, 1}, {"next", 1, 4}, {"next", 4, 0}, {"next", 2, 4},
        {"previous", 4, 1}, {"previous", 1, 4}, {"previous", 0, 4}, {"previous", -1, 4},
    };
    // Next from 1 passes the separator at 2 and the disabled item at 3 and lands on 4. Next from 4
    // has nothing usable below it and is expected on 0, the first item, although that one is
    // disabled. Previous from 0 or from no selection comes round to 4, the last usable item.
    for (const Case& c : cases) {
        // A new button for each case keeps one walk's selection out of the next.
        auto button = buttonWith({itemWith("A", false), itemWith("B"), MenuItem::separatorItem(), itemWith("D", false),
                                  itemWith("E")});
        button->selectItem(c.selected);
        if (std::string_view(c.walk) == "next")
            selectNextItem(*button);
        else
            selectPreviousItem(*button);
        EXPECT_EQ(button->indexOfSelectedItem(), c.expected) << c.walk << " from " << c.selected;
    }
}

TEST(PopUpButtonPresentation, BothWalksSendTheActionEvenWithoutAChange) {
    auto counter = std::make_shared<Counter>();
    auto button = buttonWith({itemWith("Only")});
    button->setTarget(counter);
    button->action = "changed:";
    button->selectItem(0);
    // The action is sent by name to the button itself, so this also shows that the button answers
    // to both walk actions. With a single item each walk ends where it began and the target is
    // still told, hence a count of 2.
    EXPECT_TRUE(Application::shared().sendAction("selectNextItem:", button, nullptr));
    EXPECT_EQ(button->indexOfSelectedItem(), 0);
    EXPECT_TRUE(Application::shared().sendAction("selectPreviousItem:", button, nullptr));
    EXPECT_EQ(button->indexOfSelectedItem(), 0);
    EXPECT_EQ(counter->count, 2);
    // With no items there is nowhere to go, and the selection remains -1.
    auto empty = buttonWith({});
    selectNextItem(*empty);
    selectPreviousItem(*empty);
    EXPECT_EQ(empty->indexOfSelectedItem(), -1);
}

TEST(PopUpButtonPresentation, ShowTitleWithoutTheMenusItem) {
    auto button = buttonWith({itemWith("A"), itemWith("B")});
    // Both items start with a state other than 0, so that the zeros expected below prove the
    // states were cleared.
    button->item(0)->state = 1;
    button->item(1)->state = -1;
    showTitle(*button, "Several", false, {});
    EXPECT_FALSE(button->popUpCell()->usesItemFromMenu);
    // The cell now shows an item of its own, outside the menu, with the given title and the
    // enabled flag passed as false.
    const MenuItemRef shown = button->displayedItem();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title, "Several");
    EXPECT_FALSE(shown->isEnabled);
    EXPECT_EQ(button->item(0)->state, 0);
    EXPECT_EQ(button->item(1)->state, 0);
}

TEST(PopUpButtonPresentation, ShowTitleUsingTheMenusItemMarksTheListed) {
    auto button = buttonWith({itemWith("A"), itemWith("B"), itemWith("C")});
    button->item(1)->state = 1;
    button->item(2)->state = 1;
    // B is selected and gets state 1, the listed A gets -1, and C, neither selected nor listed,
    // falls from 1 to 0.
    showTitle(*button, "B", true, {"A"});
    EXPECT_EQ(button->indexOfSelectedItem(), 1);
    EXPECT_EQ(button->displayedItem(), button->item(1));
    EXPECT_EQ(button->item(0)->state, -1);
    EXPECT_EQ(button->item(1)->state, 1);
    EXPECT_EQ(button->item(2)->state, 0);
}

TEST(PopUpButtonPresentation, BindKeepsButtonAndValueInStep) {
    auto button = View::make<PopUpButton>(Rect{{0, 0}, {120, 22}});
    auto published = makePassthroughSubject<Shape>();
    std::vector<std::int64_t> changes;
    CancellableSet cancellables;
    // The handler captures changes by reference, so cancellables is declared after it and is
    // destroyed first.
    Quenda::bind<Shape>(button, Shape{1}, published, [&](const Shape& s) { changes.push_back(s.raw); }, cancellables);
    EXPECT_EQ(cancellables.size(), 2u);
    EXPECT_EQ(button->indexOfSelectedItem(), 0);
    // Raw value 3 is the third case and so index 2.
    published->send(Shape{3});
    EXPECT_EQ(button->indexOfSelectedItem(), 2);
    button->selectItem(1);
    button->sendAction();
    // An item whose tag is no value's raw value calls nothing.
    button->item(0)->tag = 40;
    button->selectItem(0);
    button->sendAction();
    // A single 2 shows that neither the initial value, nor the published one, nor selectItem by
    // itself reached the handler.
    EXPECT_EQ(changes, (std::vector<std::int64_t>{2}));
}

TEST(PopUpButtonPresentation, PublishedTextValuesLeaveTheSelection) {
    auto button = View::make<PopUpButton>(Rect{{0, 0}, {120, 22}});
    auto published = makePassthroughSubject<Label>();
    int changes = 0;
    CancellableSet cancellables;
    Quenda::bind<Label>(button, Label{"bb"}, published, [&](const Label&) { ++changes; }, cancellables);
    // The initial value does select its item, text or not; it is the later published values that
    // leave the selection alone.
    EXPECT_EQ(button->indexOfSelectedItem(), 1);
    published->send(Label{"a"});
    EXPECT_EQ(button->indexOfSelectedItem(), 1);
    button->sendAction();
    // Sending the action reports nothing either: the selected item's tag is a number, and a
    // Label's raw value is text.
    EXPECT_EQ(changes, 0);
}
