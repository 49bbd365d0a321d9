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
    view->addGestureRecognizer(click);
    EXPECT_EQ(view->gestureRecognizers().size(), 1u);
    EXPECT_EQ(click->view(), view);
    view->handleMouseEvent(at(Event::leftMouseDown, {2, 2}));
    view->handleMouseEvent(at(Event::leftMouseUp, {3, 3}));
    EXPECT_EQ(view->clicks, 1);
    view->handleMouseEvent(at(Event::leftMouseUp, {3, 3}));
    EXPECT_EQ(view->clicks, 1);
    EXPECT_EQ(click->state(), GestureRecognizer::State::failed);
    view->handleMouseEvent(at(Event::rightMouseDown, {2, 2}));
    view->handleMouseEvent(at(Event::rightMouseUp, {2, 2}));
    EXPECT_EQ(view->clicks, 1);
    click->numberOfClicksRequired = 2;
    view->handleMouseEvent(at(Event::leftMouseDown, {2, 2}));
    view->handleMouseEvent(at(Event::leftMouseUp, {2, 2}, 1));
    EXPECT_EQ(view->clicks, 1);
    view->removeGestureRecognizer(click);
    EXPECT_EQ(click->view(), nullptr);
}
