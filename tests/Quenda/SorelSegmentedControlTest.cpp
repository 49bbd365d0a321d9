/*
 * Exercises the selection model behind a segmented control, the segments the control derives from
 * it, and the look of one segment. A click on a segment reaches the model's select, which updates
 * the selected item, reveals a hidden selection and calls the callback. Calling segments() again
 * then gives values that reflect the new state. Items compare by identifier, which decides when a
 * write notifies. The fixture counts finished changes by field and records callback arguments, so
 * a test can tell a stored value from an announced one.
 */
#include "Quenda/SorelSegmentedControl.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Quenda::SegmentedButtonStyle;
using Quenda::SegmentItemPointer;
using Quenda::SorelSegmentedControl;
using Quenda::SorelSegmentedControlModel;
using Quenda::SorelSegmentItem;
using Phase = Quenda::ObservationRegistrar::Phase;

SegmentItemPointer item(std::int64_t id, std::string title) {
    return std::make_shared<SorelSegmentItem>(id, std::move(title));
}

struct Fixture : ::testing::Test {
    std::vector<SegmentItemPointer> items{item(1, "One"), item(2, "Two"), item(3, "Three")};
    std::shared_ptr<SorelSegmentedControlModel> model = std::make_shared<SorelSegmentedControlModel>(items);
    std::map<std::string, int> changes;
    std::vector<SegmentItemPointer> callbacks;

    void SetUp() override {
        for (char const* field : {"items", "hideSelection", "selectedItem", "onSelectionChanged"}) {
            // The field name is captured by value because the loop variable changes on each pass.
            // Counting only didSet gives one count per change.
            model->registrar().observe(field, [this, field](Phase phase) {
                if (phase == Phase::didSet) {
                    ++changes[field];
                }
            });
        }
        // Installed after the observers, so this write is itself counted: every test starts with
        // onSelectionChanged at 1.
        model->setOnSelectionChanged([this](SegmentItemPointer const& s) { callbacks.push_back(s); });
    }
};

using SegmentedModel = Fixture;

TEST_F(SegmentedModel, ClickSelectsThenClickAgainClears) {
    EXPECT_EQ(model->selectedItem(), nullptr);
    model->select(items[1]);
    EXPECT_EQ(model->selectedItem(), items[1]);
    // A second click on the selected item toggles it off, and the callback receives null for the
    // cleared selection.
    model->select(items[1]);
    EXPECT_EQ(model->selectedItem(), nullptr);
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_EQ(callbacks[0], items[1]);
    EXPECT_EQ(callbacks[1], nullptr);
}

TEST_F(SegmentedModel, ClickWithHiddenSelection) {
    model->select(items[0]);
    model->setHideSelection(true);
    // With the selection hidden, clicking the item that is already selected reveals it instead of
    // clearing it. The callback still runs, with the item and not null.
    model->select(items[0]);
    EXPECT_FALSE(model->hideSelection());
    EXPECT_EQ(model->selectedItem(), items[0]);
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_EQ(callbacks[1], items[0]);
    model->setHideSelection(true);
    model->select(items[2]);
    EXPECT_FALSE(model->hideSelection());
    EXPECT_EQ(model->selectedItem(), items[2]);
}

TEST_F(SegmentedModel, SelectByIdentifier) {
    // An unknown identifier leaves the selection alone and notifies nobody.
    model->select(std::int64_t{9});
    EXPECT_EQ(model->selectedItem(), nullptr);
    EXPECT_EQ(changes["selectedItem"], 0);
    auto twin = item(2, "Twin");
    model->setItems({items[0], items[1], twin});
    // Two items now share identifier 2, and the earlier one in the list wins. Selecting by
    // identifier does not call the callback, unlike a click.
    model->select(std::int64_t{2});
    EXPECT_EQ(model->selectedItem(), items[1]);
    EXPECT_TRUE(callbacks.empty());
}

TEST_F(SegmentedModel, NotificationRules) {
    int const callbackWrites = changes["onSelectionChanged"];
    EXPECT_EQ(callbackWrites, 1);
    // The identifiers are the same in the same order, so observers hear nothing, yet the new items
    // with their new titles are stored.
    model->setItems({item(1, "Uno"), item(2, "Dos"), item(3, "Tres")});
    EXPECT_EQ(changes["items"], 0);
    EXPECT_EQ(model->items()[0]->title(), "Uno");
    model->setItems({item(1, "Uno"), item(3, "Tres")});
    EXPECT_EQ(changes["items"], 1);

    model->setSelectedItem(items[0]);
    auto const sameId = item(1, "Other");
    // An equal identifier means no notification, but the stored pointer is still replaced. Code
    // that caches the item on notification alone would keep the old object.
    model->setSelectedItem(sameId);
    EXPECT_EQ(changes["selectedItem"], 1);
    EXPECT_EQ(model->selectedItem(), sameId);
    model->setSelectedItem(nullptr);
    model->setSelectedItem(nullptr);
    EXPECT_EQ(changes["selectedItem"], 2);

    model->setHideSelection(false);
    EXPECT_EQ(changes["hideSelection"], 0);
    // Writing the callback adds to its count, from 1 in SetUp to 2 here.
    model->setOnSelectionChanged(nullptr);
    EXPECT_EQ(changes["onSelectionChanged"], 2);
}

TEST_F(SegmentedModel, ControlSegments) {
    items[2]->isHidden = true;
    SorelSegmentedControl const control(model);
    model->select(items[1]);
    auto segments = control.segments();
    // A hidden item still yields a segment, so positions in this list match positions in the
    // model's items.
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[2].title, "Three");
    EXPECT_FALSE(segments[0].style.isSelected);
    EXPECT_TRUE(segments[1].style.isSelected);
    model->setHideSelection(true);
    // Segments are values taken at the time of the call, so they have to be fetched again after
    // the model changes.
    segments = control.segments();
    EXPECT_FALSE(segments[1].style.isSelected);
    segments[0].click();
    EXPECT_EQ(model->selectedItem(), items[0]);
    EXPECT_TRUE(control.segments()[0].style.isSelected);
}

TEST(SegmentedButtonStyle, Body) {
    struct Case {
        bool selected;
        bool pressed;
        char const* color;
        char const* image;
    };
    // Pressed takes precedence over selected: both pressed cases give the same colour and image.
    Case const cases[] = {
        {false, false, "Grey 70%", "qui-window-tab"},
        {true, false, "Grey 85%", "qui-window-tab-selected"},
        {false, true, "Grey 50%", "qui-window-tab-down"},
        {true, true, "Grey 50%", "qui-window-tab-down"},
    };
    for (auto const& c : cases) {
        auto const body = SegmentedButtonStyle{c.selected}.body(c.pressed);
        EXPECT_EQ(body.colorName, c.color);
        EXPECT_EQ(body.imageName, c.image);
        EXPECT_EQ(body.fontSize, 12);
        EXPECT_EQ(body.fontWeight, "medium");
        EXPECT_EQ(body.horizontalPadding, 16);
        EXPECT_EQ(body.verticalPadding, 6);
    }
}

TEST(SorelSegmentItem, EqualByIdentifier) {
    EXPECT_EQ(SorelSegmentItem(1, "a"), SorelSegmentItem(1, "b"));
    EXPECT_FALSE(SorelSegmentItem(1, "a") == SorelSegmentItem(2, "a"));
    EXPECT_FALSE(SorelSegmentItem(1, "a").isHidden);
}

} // namespace
