/*
 * Holds the one application object and routes input and actions through it. Posted events wait in
 * a deque until nextEvent takes one that is due by the clock, while sendEvent passes an event
 * through the monitors and on to its window. Both set currentEvent_, which modifierFlags reads.
 * Actions without a target climb the key window's responder chain and fall back on the
 * application.
 */
#include "Quenda/platform/Application.hpp"

#include "Quenda/platform/Menu.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace Quenda::Platform {

namespace {
// Stored only once the constructor has finished, so existing() can look without creating the
// application.
std::atomic<Application*> madeApplication{nullptr};
}

Application& Application::shared() {
    // Never destroyed: views and windows may outlive static destruction.
    static Application* const application = [] {
        auto* made = new Application();
        madeApplication.store(made);
        return made;
    }();
    return *application;
}

Application* Application::existing() noexcept {
    return madeApplication.load();
}

Application::Application() {
    const auto start = std::chrono::steady_clock::now();
    // The start time is captured by value, so the default clock reads close to 0 right after
    // construction.
    clock_ = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

bool Application::sendAction(std::string_view action, const std::shared_ptr<Object>& target, Object* sender) {
    if (target) {
        // A given target is the sole candidate: if it is no responder or does not handle the
        // action, the answer is false and the chain is not tried.
        auto* responder = dynamic_cast<Responder*>(target.get());
        return responder && responder->respondsTo(action) && responder->perform(action, sender);
    }
    ResponderRef start;
    if (const WindowRef key = keyWindow())
        start = key->firstResponder() ? key->firstResponder() : key;
    // The chain ends with the application.
    if (start) {
        // The first handler's answer is final. When its perform returns false, the application is
        // not asked as well.
        if (Responder* handler = start->responderFor(action))
            return handler->perform(action, sender);
    }
    return respondsTo(action) && perform(action, sender);
}

std::uint64_t Application::modifierFlags() const noexcept {
    return currentEvent_ ? currentEvent_->modifierFlags : 0;
}

void Application::pushCursor(CursorRef cursor) {
    if (cursor)
        cursors_.push_back(std::move(cursor));
}

void Application::popCursor() {
    if (!cursors_.empty())
        cursors_.pop_back();
}

CursorRef Application::currentCursor() const {
    return cursors_.empty() ? Cursor::arrow() : cursors_.back();
}

void Application::setClock(std::function<double()> clock) {
    if (clock)
        clock_ = std::move(clock);
}

double Application::now() const {
    return clock_();
}

void Application::postEvent(Event event, bool atStart) {
    if (atStart)
        events_.push_front(std::move(event));
    else
        events_.push_back(std::move(event));
}

std::optional<Event> Application::nextEvent(std::uint64_t mask) {
    const double time = now();
    const auto found = std::find_if(events_.begin(), events_.end(), [&](const Event& e) {
        // The mask has 64 bits, so larger types are ruled out before maskOf is called on them.
        // Events that are not yet due are skipped, not waited for: at time 2.0, with stamps 3.0
        // and 1.5 queued, the second is taken and the first stays.
        return e.type < 64 && (mask & Event::maskOf(e.type)) != 0 && e.timestamp <= time;
    });
    if (found == events_.end())
        return std::nullopt;
    // Moved out first, because erase destroys the element and invalidates the iterator.
    Event event = std::move(*found);
    events_.erase(found);
    currentEvent_ = event;
    return event;
}

std::optional<Event> Application::peekEvent(std::uint64_t mask, double deadline, const Window* window) const {
    const auto found = std::find_if(events_.begin(), events_.end(), [&](const Event& e) {
        return e.type < 64 && (mask & Event::maskOf(e.type)) != 0 && e.timestamp <= deadline &&
               (!window || e.window.lock().get() == window);
    });
    if (found == events_.end())
        return std::nullopt;
    return *found;
}

void Application::discardEvents(std::uint64_t mask, double before) {
    std::erase_if(events_, [&](const Event& e) {
        // Strictly before: an event stamped exactly at the given time stays queued.
        return e.type < 64 && (mask & Event::maskOf(e.type)) != 0 && e.timestamp < before;
    });
}

ObjectRef Application::addLocalMonitor(std::uint64_t mask, EventMonitor handler) {
    // The token's identity is the key, so one handler added twice can be removed separately.
    auto token = std::make_shared<Object>();
    monitors_.push_back({token, mask, std::move(handler)});
    return token;
}

void Application::removeMonitor(const ObjectRef& token) {
    std::erase_if(monitors_, [&](const Monitor& m) { return token && m.token == token; });
}

void Application::sendEvent(const Event& event) {
    std::optional<Event> passed = event;
    // A copy: a handler may add or remove monitors.
    const auto monitors = monitors_;
    for (const Monitor& monitor : monitors) {
        if (!passed)
            return;
        // The mask is tested against the event as earlier monitors left it, so a monitor that
        // changes the type also changes which later ones see it.
        if ((monitor.mask & Event::maskOf(passed->type)) == 0 || !monitor.handler)
            continue;
        // Only monitors still installed see the event.
        if (std::none_of(monitors_.begin(), monitors_.end(), [&](const Monitor& m) { return m.token == monitor.token; }))
            continue;
        passed = monitor.handler(*passed);
    }
    if (!passed)
        return;
    // Saved so that a sendEvent nested inside the window's handling gives the outer event back
    // when it returns.
    const auto previous = currentEvent_;
    currentEvent_ = passed;
    if (const WindowRef window = passed->window.lock())
        window->sendEvent(*passed);
    currentEvent_ = previous;
}

} // namespace Quenda::Platform
