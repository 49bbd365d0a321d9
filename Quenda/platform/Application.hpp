#pragma once

// The application: the key window, action sending through the responder
// chain, the current event with its modifier flags, the pressed mouse
// buttons, a stack of cursors, and an event queue read on an injectable
// clock (tests set the clock and post synthetic events).
//
//   Application& app = Application::shared();
//   app.sendAction("copy:", nullptr, sender);        // the key window's chain
//   app.postEvent(event);
//   std::optional<Event> e = app.nextEvent(Event::maskOf(Event::keyDown));

#include "Quenda/platform/Cursor.hpp"
#include "Quenda/platform/Event.hpp"
#include "Quenda/platform/Responder.hpp"
#include "Quenda/platform/Window.hpp"

#include <deque>
#include <functional>
#include <string>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Quenda::Platform {

class Menu;

class Application : public Responder {
public:
    // The one application, made on first use on the main thread.
    [[nodiscard]] static Application& shared();
    // The application when it has been made; none before.
    [[nodiscard]] static Application* existing() noexcept;

    // The menu the system's services fill.
    std::shared_ptr<Menu> servicesMenu;
    // The screen with the key window or the menu bar; none without a display.
    ScreenRef mainScreen = std::make_shared<Screen>();
    // The name of the appearance windows take.
    std::string effectiveAppearance = "light";

    [[nodiscard]] WindowRef keyWindow() const { return keyWindow_.lock(); }
    // Makes the window key (none: no key window).
    void setKeyWindow(const WindowRef& window) { keyWindow_ = window; }

    // Sends the action to the target when it is a responder that handles it;
    // with no target, to the first responder of the key window's chain (the
    // key window's first responder, its chain, the window, the application)
    // that handles it. Answers whether one did.
    bool sendAction(std::string_view action, const std::shared_ptr<Object>& target, Object* sender);

    [[nodiscard]] const std::optional<Event>& currentEvent() const noexcept { return currentEvent_; }
    void setCurrentEvent(std::optional<Event> event) { currentEvent_ = std::move(event); }
    // The modifier flags of the current event; 0 without one.
    [[nodiscard]] std::uint64_t modifierFlags() const noexcept;
    // A bit per pressed mouse button (bit 0 the left one).
    std::uint64_t pressedMouseButtons = 0;

    // The cursor stack: the arrow cursor when it is empty.
    void pushCursor(CursorRef cursor);
    void popCursor();
    [[nodiscard]] CursorRef currentCursor() const;

    // The clock of event time stamps, in seconds; the default counts from 0
    // on the steady clock.
    void setClock(std::function<double()> clock);
    [[nodiscard]] double now() const;
    // Queues the event, at the end or at the start.
    void postEvent(Event event, bool atStart = false);
    // Takes the first queued event of a type in the mask whose time stamp has
    // come on the clock; it becomes the current event. None when none.
    std::optional<Event> nextEvent(std::uint64_t mask);
    // The first queued event of a type in the mask (of the window, when one
    // is given) stamped no later than the deadline, left in the queue: the
    // input that arrives while waiting until then. None when none.
    [[nodiscard]] std::optional<Event> peekEvent(std::uint64_t mask, double deadline, const Window* window = nullptr) const;
    // The longest time between the clicks of a double click, in seconds.
    double doubleClickInterval = 0.5;
    // Drops the queued events of the mask whose time stamps are before the
    // time.
    void discardEvents(std::uint64_t mask, double before);
    [[nodiscard]] std::size_t queuedEventCount() const noexcept { return events_.size(); }

    // Local event monitors: a handler sees each event of a type in its mask
    // that the application sends, before its window does, and answers the
    // event to go on with (none: the event is taken). The token removes it.
    using EventMonitor = std::function<std::optional<Event>(const Event&)>;
    [[nodiscard]] ObjectRef addLocalMonitor(std::uint64_t mask, EventMonitor handler);
    // Removes the monitor of the token; an unknown token does nothing.
    void removeMonitor(const ObjectRef& token);
    [[nodiscard]] std::size_t monitorCount() const noexcept { return monitors_.size(); }
    // Dispatches the event: the monitors in the order they were added, then
    // the event's window (the current event meanwhile).
    void sendEvent(const Event& event);

private:
    Application();

    std::weak_ptr<Window> keyWindow_;
    std::optional<Event> currentEvent_;
    std::vector<CursorRef> cursors_;
    std::function<double()> clock_;
    std::deque<Event> events_;
    struct Monitor {
        ObjectRef token;
        std::uint64_t mask;
        EventMonitor handler;
    };
    std::vector<Monitor> monitors_;
};

} // namespace Quenda::Platform
