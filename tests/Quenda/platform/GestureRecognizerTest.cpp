/*
 * Feeds synthetic mouse events straight into a view and checks what its gesture recognizers make
 * of them. The view passes the events to its attached recognizers, which keep their own state and,
 * when they fire, call the view's perform() with their action name and themselves as sender. Both
 * test views double as the target and count or log what arrives. The order of events matters: a
 * release without its press does not fire.
 */
#include "Quenda/platform/GestureRecognizer.hpp"

#include "Quenda/platform/View.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

struct Target : View {
    using View::View;
    int clicks = 0;
    bool perform(std::string_view action, Object* sender) override {
        if (action != "clicked:")
            return View::perform(action, sender);
        ++clicks;
        return true;
    }
    [[nodiscard]] bool respondsTo(std::string_view action) const override { return action == "clicked:"; }
};

[[nodiscard]] Event at(std::uint32_t type, Point p, int clicks = 1) {
    Event e;
    e.type = type;
    e.locationInWindow = p;
    e.clickCount = clicks;
    return e;
}

} // namespace

TEST(GestureRecognizer, AClickIsAPressAndAReleaseInside) {
    auto view = std::make_shared<Target>(Rect{{0, 0}, {10, 10}});
    auto click = std::make_shared<ClickGestureRecognizer>(view, "clicked:");
    view->addGestureRecognizer(click);
    // Adding the same recognizer again keeps one entry; with two, a single click could be counted
    // twice.
    view->addGestureRecognizer(click);
    EXPECT_EQ(view->gestureRecognizers().size(), 1u);
    EXPECT_EQ(click->view(), view);
    view->handleMouseEvent(at(Event::leftMouseDown, {2, 2}));
    view->handleMouseEvent(at(Event::leftMouseUp, {3, 3}));
    EXPECT_EQ(view->clicks, 1);
    // No press came before this release, so the recognizer fails instead of firing again.
    view->handleMouseEvent(at(Event::leftMouseUp, {3, 3}));
    EXPECT_EQ(view->clicks, 1);
    EXPECT_EQ(click->state(), GestureRecognizer::State::failed);
    view->handleMouseEvent(at(Event::rightMouseDown, {2, 2}));
    view->handleMouseEvent(at(Event::rightMouseUp, {2, 2}));
    EXPECT_EQ(view->clicks, 1);
    click->numberOfClicksRequired = 2;
    view->handleMouseEvent(at(Event::leftMouseDown, {2, 2}));
    // Two clicks are required, but the release carries a click count of 1.
    view->handleMouseEvent(at(Event::leftMouseUp, {2, 2}, 1));
    EXPECT_EQ(view->clicks, 1);
    view->removeGestureRecognizer(click);
    EXPECT_EQ(click->view(), nullptr);
}

namespace {

struct Panned : View {
    using View::View;
    std::vector<GestureRecognizer::State> states;
    std::vector<Point> translations;
    bool perform(std::string_view action, Object* sender) override {
        if (action != "panned:")
            return View::perform(action, sender);
        // The sender is the recognizer itself, so state and translation are read while the action
        // runs, before the state returns to possible.
        auto* pan = dynamic_cast<PanGestureRecognizer*>(sender);
        states.push_back(pan->state());
        translations.push_back(pan->translation(this));
        return true;
    }
    [[nodiscard]] bool respondsTo(std::string_view action) const override { return action == "panned:"; }
};

} // namespace

TEST(PanGestureRecognizer, ADragBeginsChangesAndEndsWithItsTranslation) {
    auto view = View::make<Panned>(Rect{{10, 10}, {50, 50}});
    auto pan = std::make_shared<PanGestureRecognizer>(view, "panned:");
    view->addGestureRecognizer(pan);
    view->handleMouseEvent(at(Event::leftMouseDown, {20, 20}));
    view->handleMouseEvent(at(Event::leftMouseDragged, {23, 24}));
    view->handleMouseEvent(at(Event::leftMouseDragged, {30, 18}));
    view->handleMouseEvent(at(Event::leftMouseUp, {31, 18}));
    using S = GestureRecognizer::State;
    EXPECT_EQ(view->states, (std::vector<S>{S::began, S::changed, S::ended}));
    // Translations are measured from the press at (20, 20), not from the previous event: (30 - 20,
    // 18 - 20) = (10, -2).
    EXPECT_EQ(view->translations, (std::vector<Point>{{3, 4}, {10, -2}, {11, -2}}));
    EXPECT_EQ(pan->state(), S::possible);
    // Reset to (0, 0) during a drag: measured from there.
    view->handleMouseEvent(at(Event::leftMouseDown, {20, 20}));
    view->handleMouseEvent(at(Event::leftMouseDragged, {25, 20}));
    // The origin moves to the pointer's current place, (25, 20), so the next drag to (27, 21)
    // reads (2, 1) rather than (7, 1).
    pan->setTranslation({0, 0}, view.get());
    view->handleMouseEvent(at(Event::leftMouseDragged, {27, 21}));
    EXPECT_EQ(view->translations.back(), (Point{2, 1}));
    view->handleMouseEvent(at(Event::leftMouseUp, {27, 21}));
    // A click without a drag, or a press outside: no action.
    const std::size_t heard = view->states.size();
    view->handleMouseEvent(at(Event::leftMouseDown, {20, 20}));
    view->handleMouseEvent(at(Event::leftMouseUp, {20, 20}));
    // The view spans 10 to 60 on both axes, so (100, 100) misses it and the drag that follows has
    // no press to build on.
    view->handleMouseEvent(at(Event::leftMouseDown, {100, 100}));
    view->handleMouseEvent(at(Event::leftMouseDragged, {105, 100}));
    EXPECT_EQ(view->states.size(), heard);
}
