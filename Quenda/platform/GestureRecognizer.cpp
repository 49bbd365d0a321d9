#include "Quenda/platform/GestureRecognizer.hpp"

#include "Quenda/platform/Responder.hpp"
#include "Quenda/platform/View.hpp"

#include <algorithm>

namespace Quenda::Platform {

void GestureRecognizer::sendAction() {
    const auto receiver = std::dynamic_pointer_cast<Responder>(target());
    if (receiver && !action.empty() && receiver->respondsTo(action))
        receiver->perform(action, this);
}

void ClickGestureRecognizer::handle(const Event& event) {
    const bool left = event.type == Event::leftMouseDown || event.type == Event::leftMouseUp;
    const bool right = event.type == Event::rightMouseDown || event.type == Event::rightMouseUp;
    const bool other = event.type == Event::otherMouseDown || event.type == Event::otherMouseUp;
    const std::uint64_t button = left ? 1 : right ? 2 : other ? (1ULL << std::min(event.buttonNumber, 63)) : 0;
    if ((button & buttonMask) == 0)
        return;
    const bool down = event.type == Event::leftMouseDown || event.type == Event::rightMouseDown ||
                      event.type == Event::otherMouseDown;
    if (down) {
        pressed_ = true;
        setState(State::possible);
        return;
    }
    const bool wasPressed = pressed_;
    pressed_ = false;
    const auto v = view();
    if (!wasPressed || !v) {
        setState(State::failed);
        return;
    }
    if (!v->boundsContain(event.locationInWindow) || std::max(event.clickCount, 1) < numberOfClicksRequired) {
        setState(State::failed);
        return;
    }
    setState(State::ended);
    sendAction();
    setState(State::possible);
}

} // namespace Quenda::Platform
