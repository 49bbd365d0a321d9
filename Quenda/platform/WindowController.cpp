/*
 * Passes the autosave name and the show request on to its window, and does nothing while it has
 * none.
 */
#include "Quenda/platform/WindowController.hpp"

#include "Quenda/platform/Application.hpp"

namespace Quenda::Platform {

void WindowController::setWindowFrameAutosaveName(const std::string& name) {
    if (window_)
        window_->frameAutosaveName = name;
}

void WindowController::showWindow(Object*) {
    if (!window_)
        return;
    window_->isVisible = true;
    // A window that can't become key is still made visible, but the application's key window stays
    // as it was.
    if (window_->canBecomeKeyWindow())
        Application::shared().setKeyWindow(window_);
}

bool WindowController::perform(std::string_view action, Object* sender) {
    if (action != "showWindow:")
        return false;
    showWindow(sender);
    return true;
}

} // namespace Quenda::Platform
