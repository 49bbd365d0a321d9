/*
 * Checks the shared application: routing actions, queueing and peeking at events, the cursor
 * stack, local event monitors and the key window. The tests all work on one process-wide instance,
 * so a key window, clock, queued event or monitor left behind would reach the next test. Small
 * view subclasses count what is delivered to them. Events carry their own timestamps, which the
 * tests weigh against a replaced clock or an explicit deadline.
 */
#include "Quenda/platform/Application.hpp"

#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/Window.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

// Handles one action and counts what reaches it.
class Handler : public View {
public:
    explicit Handler(std::string handled) : handled(std::move(handled)) {}
    [[nodiscard]] bool respondsTo(std::string_view action) const override { return action == handled; }
    bool perform(std::string_view action, Object* sender) override {
        // Refuses other actions, so a sender can tell that nothing was handled.
        if (action != handled)
            return false;
        ++count;
        lastSender = sender;
        return true;
    }
    [[nodiscard]] bool acceptsFirstResponder() const override { return true; }
    std::string handled;
    int count = 0;
    Object* lastSender = nullptr;
};

} // namespace

TEST(Application, AnAbsentTargetWalksTheKeyWindowsResponderChain) {
    Application& app = Application::shared();
    auto window = Window::make({{0, 0}, {100, 100}});
    auto outer = std::make_shared<Handler>("copy:");
    auto inner = std::make_shared<Handler>("paste:");
    window->setContentView(outer);
    outer->addSubview(inner);
    // The inner view comes first in the chain but handles only "paste:", so "copy:" has to travel
    // on to its superview.
    ASSERT_TRUE(window->makeFirstResponder(inner));
    app.setKeyWindow(window);
    EXPECT_TRUE(window->isKeyWindow());

    auto button = std::make_shared<Button>();
    button->action = "copy:";
    EXPECT_TRUE(button->sendAction());
    EXPECT_EQ(outer->count, 1);
    EXPECT_EQ(outer->lastSender, button.get());
    // Neither view in the chain handles "cut:", so the action is reported as unsent.
    EXPECT_FALSE(app.sendAction("cut:", nullptr, nullptr));

    // A named target gets the action or nobody does.
    button->setTarget(inner);
    EXPECT_FALSE(button->sendAction());
    button->action = "paste:";
    EXPECT_TRUE(button->sendAction());
    EXPECT_EQ(inner->count, 1);
    // The application is shared, so the key window is cleared before the local one goes away.
    app.setKeyWindow(nullptr);
}

TEST(Application, EventsComeOffTheQueueByMaskOnceTheirTimeHasCome) {
    Application& app = Application::shared();
    double now = 10;
    app.setClock([&] { return now; });
    Event down;
    down.type = Event::leftMouseDown;
    down.timestamp = 9;
    Event key;
    key.type = Event::keyDown;
    key.modifierFlags = Event::command | Event::shift;
    key.timestamp = 12;
    app.postEvent(down);
    app.postEvent(key);
    // The key event is stamped 12 and the clock reads 10, so it is not yet due.
    EXPECT_FALSE(app.nextEvent(Event::maskOf(Event::keyDown)));
    now = 12;
    // An event is due when its time equals the clock. The mask skips the mouse-down queued ahead
    // of it, which stays in the queue.
    const auto taken = app.nextEvent(Event::maskOf(Event::keyDown));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->type, 10u);
    // Modifier flags follow the current event, which is now the key event just taken.
    EXPECT_EQ(app.modifierFlags(), (1ULL << 20) | (1ULL << 17));
    // Removes the mouse-down stamped 9, within the limit of 10, and so empties the queue.
    app.discardEvents(Event::anyMask, 10);
    EXPECT_EQ(app.queuedEventCount(), 0u);
    app.setCurrentEvent(std::nullopt);
    EXPECT_EQ(app.modifierFlags(), 0u);
    // The clock reads this test's local time: give it one of its own.
    app.setClock([] { return 0.0; });
}

TEST(Application, PeekingFindsEventsUpToADeadlineAndLeavesThemQueued) {
    Application& app = Application::shared();
    auto window = Window::make({{0, 0}, {10, 10}});
    auto other = Window::make({{0, 0}, {10, 10}});
    Event up;
    up.type = Event::leftMouseUp;
    up.timestamp = 5;
    up.window = window;
    app.postEvent(up);
    // The deadline of 4.9 falls just before the event at 5. The next two peeks fail on the type
    // and on the window.
    EXPECT_FALSE(app.peekEvent(Event::maskOf(Event::leftMouseUp), 4.9));
    EXPECT_FALSE(app.peekEvent(Event::maskOf(Event::keyDown), 10));
    EXPECT_FALSE(app.peekEvent(Event::maskOf(Event::leftMouseUp), 10, other.get()));
    // A deadline equal to the timestamp is enough.
    const auto seen = app.peekEvent(Event::maskOf(Event::leftMouseUp), 5, window.get());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->timestamp, 5);
    EXPECT_EQ(app.queuedEventCount(), 1u);
    EXPECT_EQ(app.doubleClickInterval, 0.5);
    // A deadline far beyond the event's time clears the shared queue for later tests.
    app.discardEvents(Event::anyMask, 1e300);
}

TEST(Application, TheCursorStackFallsBackToTheArrow) {
    Application& app = Application::shared();
    EXPECT_EQ(app.currentCursor(), Cursor::arrow());
    auto cursor = std::make_shared<Cursor>(Image::make({16, 16}), Point{3, 4});
    app.pushCursor(cursor);
    EXPECT_EQ(app.currentCursor(), cursor);
    app.popCursor();
    // One more pop than there were pushes: the empty stack takes it without complaint and still
    // yields the arrow.
    app.popCursor();
    EXPECT_EQ(app.currentCursor(), Cursor::arrow());
}

TEST(Application, ExistsOnceMade) {
    Quenda::Platform::Application& application = Quenda::Platform::Application::shared();
    EXPECT_EQ(Quenda::Platform::Application::existing(), &application);
    EXPECT_NE(application.mainScreen, nullptr);
}

namespace {

// A view that counts the mouse-downs handed to it.
class Clicked : public View {
public:
    using View::View;
    int downs = 0;
    void mouseDown(const Event&) override { ++downs; }
};

} // namespace

TEST(Application, LocalMonitorsSeeEventsBeforeTheirWindowAndMayTakeThem) {
    auto& application = Application::shared();
    // Taken as a baseline, since the monitor list belongs to the shared application.
    const std::size_t before = application.monitorCount();
    auto window = Window::make({{0, 0}, {200, 200}});
    auto content = View::make<View>(Rect{{0, 0}, {200, 200}});
    auto target = View::make<Clicked>(Rect{{50, 50}, {50, 50}});
    window->setContentView(content);
    content->addSubview(target);

    std::vector<std::string> log;
    bool take = false;
    const ObjectRef first = application.addLocalMonitor(Event::maskOf(Event::leftMouseDown), [&](const Event& e) {
        log.push_back("first");
        // An empty result swallows the event, while handing it back lets it go on to its window.
        return take ? std::optional<Event>() : std::optional<Event>(e);
    });
    const ObjectRef keys = application.addLocalMonitor(Event::maskOf(Event::keyDown), [&](const Event& e) {
        log.push_back("keys");
        return std::optional<Event>(e);
    });
    EXPECT_EQ(application.monitorCount(), before + 2);

    Event down;
    down.type = Event::leftMouseDown;
    down.locationInWindow = {60, 60};
    down.window = window;
    // Only the monitor whose mask matches runs, hence no "keys" in the log. The point (60, 60)
    // lies in the target, which covers 50 to 100 on both axes.
    application.sendEvent(down);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(target->downs, 1);
    // Outside the target: the content view takes it.
    down.locationInWindow = {10, 10};
    application.sendEvent(down);
    EXPECT_EQ(target->downs, 1);
    // Taken by the monitor: the window never sees it.
    take = true;
    down.locationInWindow = {60, 60};
    application.sendEvent(down);
    EXPECT_EQ(target->downs, 1);

    application.removeMonitor(first);
    // Removing a monitor a second time, or removing null, does nothing.
    application.removeMonitor(first);
    application.removeMonitor(nullptr);
    // The flag that made the monitor swallow events is still set, but the monitor is gone, so the
    // click reaches the target.
    application.sendEvent(down);
    EXPECT_EQ(target->downs, 2);
    application.removeMonitor(keys);
    EXPECT_EQ(application.monitorCount(), before);
}

TEST(Application, AWindowBecomesKeyOnlyWhenItCan) {
    auto& application = Application::shared();
    auto titled = Window::make({{0, 0}, {100, 100}});
    auto borderless = Window::make({{0, 0}, {100, 100}}, 0);
    // A style of 0 gives a window without a title bar, which cannot become key, so the request is
    // ignored.
    borderless->makeKeyWindow();
    EXPECT_FALSE(borderless->isKeyWindow());
    titled->makeKeyWindow();
    EXPECT_TRUE(titled->isKeyWindow());
    application.setKeyWindow(nullptr);
}
