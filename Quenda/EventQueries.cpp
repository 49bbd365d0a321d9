/*
 * Tells a context click from the event it is given alone, while the two button tests read the
 * shared application's current mask, bit 0 for left and bit 1 for right.
 */
#include "Quenda/EventQueries.hpp"

#include "Quenda/platform/Application.hpp"

namespace Quenda {

bool isContextClick(const Platform::Event& event) noexcept {
    if (event.type == Platform::Event::rightMouseDown)
        return true;
    return event.type == Platform::Event::leftMouseDown && (event.modifierFlags & Platform::Event::control) != 0;
}

bool isLeftMouseButtonPressed() {
    return (Platform::Application::shared().pressedMouseButtons & 1U) != 0;
}

bool isRightMouseButtonPressed() {
    return (Platform::Application::shared().pressedMouseButtons & 2U) != 0;
}

} // namespace Quenda
