#pragma once

// The owner of a window: shows it (visible and key) on `showWindow:` and
// keeps the name its frame is saved under.

#include "Quenda/platform/Window.hpp"

#include <memory>
#include <string>

namespace Quenda::Platform {

class WindowController : public Responder {
public:
    explicit WindowController(WindowRef window = nullptr) : window_(std::move(window)) {}

    [[nodiscard]] const WindowRef& window() const noexcept { return window_; }
    void setWindow(WindowRef window) { window_ = std::move(window); }
    // The window's frame autosave name.
    void setWindowFrameAutosaveName(const std::string& name);

    // Makes the window visible and key.
    virtual void showWindow(Object* sender);
    [[nodiscard]] bool respondsTo(std::string_view action) const override { return action == "showWindow:"; }
    bool perform(std::string_view action, Object* sender) override;

private:
    WindowRef window_;
};

} // namespace Quenda::Platform
