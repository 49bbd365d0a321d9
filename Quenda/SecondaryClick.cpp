/*
 * Recognises a secondary click and runs the caller's action while the control is highlighted.
 */
#include "Quenda/SecondaryClick.hpp"

namespace Quenda {

using Platform::Event;

bool isSecondaryClick(const Event& event) noexcept {
    // Masking lets other modifiers be held along with Control.
    return event.type == Event::rightMouseDown ||
           (event.type == Event::leftMouseDown && (event.modifierFlags & Event::control) != 0);
}

bool handleSecondaryClick(Platform::Control& control, const Event& event, const std::function<void()>& act) {
    if (!isSecondaryClick(event))
        return false;
    control.highlight(true);
    // act must not be empty, as calling it would throw.
    act();
    control.highlight(false);
    return true;
}

} // namespace Quenda
