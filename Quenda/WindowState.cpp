/*
 * Keeps a weak window reference and reports reads and changes of it to the registrar.
 */
#include "Quenda/WindowState.hpp"

namespace Quenda {

Platform::WindowRef WindowState::parentWindow() const {
    registrar_.access("parentWindow");
    return parentWindow_.lock();
}

void WindowState::setParentWindow(const Platform::WindowRef& window) {
    const Platform::WindowRef current = parentWindow_.lock();
    const bool same = current ? window && (current == window || current->isEqual(window.get())) : !window;
    if (same) {
        // An equal window may be another object, so the pointer is still replaced, silently.
        parentWindow_ = window;
        return;
    }
    registrar_.withMutation("parentWindow", [&] { parentWindow_ = window; });
}

} // namespace Quenda
