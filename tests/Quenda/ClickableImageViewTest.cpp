/*
 * Drives a clickable image view with synthetic mouse events and watches three effects: the values
 * it publishes, its dimming while pressed, and the focus it passes to a linked control. Complete
 * clicks go through handleMouseEvent, where the gesture recognizer can see them, while the dimming
 * test calls mouseDown and mouseUp directly.
 */
#include "Quenda/ClickableImageView.hpp"

#include "Quenda/platform/Operators.hpp"

#include "ControlTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Testing;
using Platform::Event;

namespace {

// The default point lies inside a 16 by 16 view at the origin. A view placed elsewhere needs its
// own point, as the events carry window coordinates.
void click(Platform::View& view, Point at = {4, 4}) {
    view.handleMouseEvent(mouseEvent(Event::leftMouseDown, at));
    view.handleMouseEvent(mouseEvent(Event::leftMouseUp, at));
}

} // namespace

TEST(ClickableImageView, OneValuePerClick) {
    auto view = ClickableImageView::make({{0, 0}, {16, 16}});
    int clicks = 0;
    auto subscription = Platform::sink(view->clicked, [&](Platform::Empty) { ++clicks; });
    click(*view);
    click(*view);
    EXPECT_EQ(clicks, 2);
    // Released outside: no click.
    view->handleMouseEvent(mouseEvent(Event::leftMouseDown, {4, 4}));
    // x = 40 is beyond the view's width of 16, so the count stays at 2.
    view->handleMouseEvent(mouseEvent(Event::leftMouseUp, {40, 4}));
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(view->gestureRecognizers().size(), 1u);
    EXPECT_EQ(view->gestureRecognizers()[0], view->clickGestureRecognizer());
    // A recognizer that delayed the press would hold back the view's mouseDown, and with it the
    // dimming.
    EXPECT_FALSE(view->clickGestureRecognizer()->delaysPrimaryMouseButtonEvents);
    EXPECT_EQ(view->allowedTouchTypes, 3u);
    EXPECT_TRUE(view->acceptsFirstMouse(nullptr));
}

TEST(ClickableImageView, PressesDimAnEnabledViewOnly) {
    auto view = ClickableImageView::make({{0, 0}, {16, 16}});
    view->mouseDown(mouseEvent(Event::leftMouseDown, {4, 4}));
    EXPECT_EQ(view->alphaValue, 0.5);
    view->mouseUp(mouseEvent(Event::leftMouseUp, {4, 4}));
    EXPECT_EQ(view->alphaValue, 1.0);
    view->setEnabled(false);
    // A press on a disabled view leaves the alpha at 1.0.
    view->mouseDown(mouseEvent(Event::leftMouseDown, {4, 4}));
    EXPECT_EQ(view->alphaValue, 1.0);
    // Disabled while pressed: dim until a release while enabled.
    view->setEnabled(true);
    view->mouseDown(mouseEvent(Event::leftMouseDown, {4, 4}));
    view->setEnabled(false);
    view->mouseUp(mouseEvent(Event::leftMouseUp, {4, 4}));
    EXPECT_EQ(view->alphaValue, 0.5);
}

TEST(ClickableImageView, TwoImageViewsFocusTheirControlUntilItGoes) {
    auto first = ClickableImageView::make({{0, 0}, {16, 16}});
    auto second = ClickableImageView::make({{20, 0}, {16, 16}});
    auto field = std::make_shared<Platform::Button>(Rect{{40, 0}, {60, 20}});
    Platform::CancellableSet cancellables;
    // Each pair adds one cancellable to the set, which has to outlive the clicks for the links to
    // keep working.
    focusOnClick({{first, field}, {second, field}}, cancellables);
    EXPECT_EQ(cancellables.size(), 2u);
    auto other = std::make_shared<Platform::Button>(Rect{{0, 40}, {60, 20}});
    {
        // The window starts neither key nor focused on the field, so both results after the click
        // are the click's doing.
        HeldWindow held(field, false, false);
        held.content->addSubview(other);
        held.window->makeFirstResponder(other);
        click(*first);
        EXPECT_EQ(held.window->firstResponder(), field);
        EXPECT_TRUE(held.window->isKeyWindow());
        // Focus moves away again; otherwise the second view's check would pass on what the first
        // click left behind.
        held.window->makeFirstResponder(other);
        click(*second, {24, 4});
        EXPECT_EQ(held.window->firstResponder(), field);
        // Leaving the superview, the end of this scope and the reset below release the field from
        // its parent, its window and this test. The two clicks that follow must then pass without
        // a control to focus.
        field->removeFromSuperview();
    }
    field.reset();
    click(*first);
    click(*second, {24, 4});
}
