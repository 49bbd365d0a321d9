#pragma once

// Helpers of the control tests: a view's drawing recorded or rendered, the
// recorded calls of a kind, a window holding a view (key or not, the view
// first responder or not), and synthetic mouse events.

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/GraphicsContext.hpp"
#include "Quenda/platform/View.hpp"
#include "Quenda/platform/Window.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quenda::Testing {

using Platform::RecordingContext;

// The calls of the view's drawing (its own and its subviews').
[[nodiscard]] inline std::vector<RecordingContext::Call> record(Platform::View& view) {
    RecordingContext context;
    context.setFlipped(view.isFlipped());
    view.displayIgnoringOpacity(view.bounds(), context);
    return context.calls();
}

[[nodiscard]] inline std::vector<RecordingContext::Call> callsOf(const std::vector<RecordingContext::Call>& calls,
                                                                 RecordingContext::Kind kind) {
    std::vector<RecordingContext::Call> kept;
    for (const auto& c : calls) {
        if (c.kind == kind)
            kept.push_back(c);
    }
    return kept;
}

// The view drawn into a bitmap of its bounds' size.
[[nodiscard]] inline std::shared_ptr<Platform::BitmapContext> render(Platform::View& view) {
    auto context = std::make_shared<Platform::BitmapContext>(int(view.bounds().width()), int(view.bounds().height()));
    view.cacheDisplay(view.bounds(), *context);
    return context;
}

// A window whose content view holds the view; the application's key window
// when asked, the view its first responder when asked. The key window is
// given up when the holder goes.
struct HeldWindow {
    Platform::WindowRef window;
    Platform::ViewRef content;

    HeldWindow(const Platform::ViewRef& view, bool key, bool firstResponder) {
        window = Platform::Window::make({{0, 0}, {400, 300}});
        content = std::make_shared<Platform::View>(Rect{{0, 0}, {400, 300}});
        window->setContentView(content);
        content->addSubview(view);
        if (key)
            Platform::Application::shared().setKeyWindow(window);
        if (firstResponder)
            window->makeFirstResponder(view);
    }
    ~HeldWindow() { Platform::Application::shared().setKeyWindow(nullptr); }
    HeldWindow(const HeldWindow&) = delete;
    HeldWindow& operator=(const HeldWindow&) = delete;
};

// A mouse event at a point of the window's base coordinates.
[[nodiscard]] inline Platform::Event mouseEvent(std::uint32_t type, Point location, double timestamp = 0,
                                                int clickCount = 1, std::uint64_t modifiers = 0) {
    Platform::Event e;
    e.type = type;
    e.locationInWindow = location;
    e.timestamp = timestamp;
    e.clickCount = clickCount;
    e.modifierFlags = modifiers;
    return e;
}

// Sets the application's clock to a fixed time for the test's life and
// empties the event queue after it.
struct FixedClock {
    explicit FixedClock(double time) {
        Platform::Application::shared().setClock([time] { return time; });
    }
    ~FixedClock() {
        auto& application = Platform::Application::shared();
        application.discardEvents(Platform::Event::anyMask, 1e300);
        application.setCurrentEvent(std::nullopt);
    }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

// A target that keeps the senders of the one action it answers.
class ActionRecorder : public Platform::Responder {
public:
    explicit ActionRecorder(std::string action) : action(std::move(action)) {}
    std::string action;
    std::vector<Platform::Object*> senders;
    [[nodiscard]] bool respondsTo(std::string_view name) const override { return name == action; }
    bool perform(std::string_view name, Platform::Object* sender) override {
        if (name != action)
            return false;
        senders.push_back(sender);
        return true;
    }
};

} // namespace Quenda::Testing
