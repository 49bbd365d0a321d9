#include "Quenda/FocusAndSelection.hpp"

#include "Quenda/Selectable.hpp"

#include "ControlTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Testing;
using Kind = Platform::RecordingContext::Kind;

namespace {

struct SelectableView : Platform::View, Selectable {
    using View::View;
    // Starts false and is written only through setSelected, so a true value shows that the call
    // reached this view.
    bool selected = false;
    [[nodiscard]] bool isSelected() const override { return selected; }
    void setSelected(bool s) override { selected = s; }
};

struct RingView : Platform::View {
    using View::View;
    // The ring follows this rectangle, so returning the full bounds lets the pixel test reach the
    // view's outermost pixels.
    [[nodiscard]] Rect focusRingMaskBounds() const override { return bounds(); }
};

} // namespace

TEST(FocusAndSelection, FocusOfControlsAndFieldEditors) {
    auto field = std::make_shared<Platform::TextField>(Rect{{0, 0}, {80, 20}});
    EXPECT_FALSE(isFocused(*field));
    auto other = std::make_shared<Platform::TextField>(Rect{{0, 30}, {80, 20}});
    HeldWindow held(field, true, false);
    held.content->addSubview(other);
    ASSERT_TRUE(field->beginEditing());
    // While editing, the first responder is not the field itself, so isFocused cannot rely on
    // comparing the two.
    EXPECT_NE(held.window->firstResponder(), field);
    EXPECT_TRUE(isFocused(*field));
    EXPECT_FALSE(isFocused(*other));
    ASSERT_TRUE(other->beginEditing());
    EXPECT_FALSE(isFocused(*field));
    EXPECT_TRUE(isFocused(*other));
    auto button = std::make_shared<Platform::Button>(Rect{{0, 60}, {80, 20}});
    held.content->addSubview(button);
    held.window->makeFirstResponder(button);
    EXPECT_TRUE(isFocused(*button));
    EXPECT_TRUE(showsFocusRing(*button));
    // The button has not been replaced as first responder; losing the key window alone must hide
    // the ring.
    Platform::Application::shared().setKeyWindow(nullptr);
    EXPECT_FALSE(showsFocusRing(*button));
}

TEST(FocusAndSelection, TheRingReachesExactlyToTheBounds) {
    auto view = std::make_shared<RingView>(Rect{{0, 0}, {20, 12}});
    Platform::BitmapContext bitmap(20, 12);
    {
        Platform::ContextScope scope(bitmap);
        drawFocusRing(*view, SystemColors::white(), nullptr);
    }
    // Stroked 2 wide on a path 1 inside: the edge pixels are covered, the
    // middle is not filled.
    EXPECT_GT(bitmap.pixel(10, 0)[3], 0.9f);
    EXPECT_GT(bitmap.pixel(0, 6)[3], 0.9f);
    EXPECT_GT(bitmap.pixel(19, 6)[3], 0.9f);
    EXPECT_GT(bitmap.pixel(10, 11)[3], 0.9f);
    EXPECT_EQ(bitmap.pixel(10, 6)[3], 0.0f);
    // A 2 wide stroke centred 1 inside covers rows 0 to 2, so row 3 is the first that could show a
    // spill.
    EXPECT_EQ(bitmap.pixel(10, 3)[3], 0.0f);
    Platform::RecordingContext recording;
    {
        Platform::ContextScope scope(recording);
        // The fill has to come before the stroke, or it would cover the ring's inner half.
        drawFocusRing(*view, SystemColors::white(), withAlpha(SystemColors::white(), 0.3));
    }
    ASSERT_EQ(recording.calls().size(), 2u);
    EXPECT_EQ(recording.calls()[0].kind, Kind::fillPath);
    EXPECT_EQ(recording.calls()[1].kind, Kind::strokePath);
    EXPECT_EQ(recording.calls()[1].rect, (Rect{{1, 1}, {18, 10}}));
}

TEST(FocusAndSelection, SelectionReachesTwoLevelsThroughSelectableViewsOnly) {
    auto root = std::make_shared<Platform::View>();
    auto child = std::make_shared<SelectableView>();
    auto grandchild = std::make_shared<SelectableView>();
    auto greatGrandchild = std::make_shared<SelectableView>();
    auto shield = std::make_shared<Platform::View>();
    auto shielded = std::make_shared<SelectableView>();
    root->addSubview(child);
    child->addSubview(grandchild);
    grandchild->addSubview(greatGrandchild);
    root->addSubview(shield);
    shield->addSubview(shielded);
    // The second flag adds one more level below the children, so the great-grandchild stays
    // unselected.
    setSubviewsSelected(*root, true, true);
    EXPECT_TRUE(child->selected);
    EXPECT_TRUE(grandchild->selected);
    EXPECT_FALSE(greatGrandchild->selected);
    EXPECT_FALSE(shielded->selected);
    // Without the second flag only direct children change, which leaves the grandchild selected
    // from the call before.
    setSubviewsSelected(*root, false, false);
    EXPECT_FALSE(child->selected);
    EXPECT_TRUE(grandchild->selected);
}
