/*
 * Turns a view's mouse events into recogniser states and sends the named action to the target.
 * Both recognisers set a flag on a press and clear it on the release, and this flag ties the two
 * events together. The state changes before the action is sent, so the receiver can read it from
 * the recogniser it is passed.
 */
#include "Quenda/platform/GestureRecognizer.hpp"

#include "Quenda/platform/Responder.hpp"
#include "Quenda/platform/View.hpp"

#include <algorithm>

namespace Quenda::Platform {

void GestureRecognizer::sendAction() {
    // The cast gives null when the target is gone or is no responder, and then nothing is sent.
    // The local pointer keeps the target alive while it performs.
    const auto receiver = std::dynamic_pointer_cast<Responder>(target());
    if (receiver && !action.empty() && receiver->respondsTo(action))
        receiver->perform(action, this);
}

void ClickGestureRecognizer::handle(const Event& event) {
    const bool left = event.type == Event::leftMouseDown || event.type == Event::leftMouseUp;
    const bool right = event.type == Event::rightMouseDown || event.type == Event::rightMouseUp;
    const bool other = event.type == Event::otherMouseDown || event.type == Event::otherMouseUp;
    // Button number 2 gives 1 << 2 = 4. Events that are not presses or releases give 0 and leave
    // at the next test.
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
    // A click count of 0 is taken as 1. With two clicks required, the first release (count 1)
    // fails and the second (count 2) succeeds.
    if (!v->boundsContain(event.locationInWindow) || std::max(event.clickCount, 1) < numberOfClicksRequired) {
        setState(State::failed);
        return;
    }
    setState(State::ended);
    sendAction();
    setState(State::possible);
}

Point PanGestureRecognizer::locationIn(const View* in, Point windowPoint) const {
    const auto v = view();
    const View* target = in ? in : v.get();
    return target ? target->convert(windowPoint, nullptr) : windowPoint;
}

Point PanGestureRecognizer::translation(const View* in) const {
    // Both points are kept in window coordinates and converted on each call, so one drag can be
    // read in the coordinates of different views.
    return locationIn(in, currentInWindow_) - locationIn(in, startInWindow_) + offset_;
}

void PanGestureRecognizer::setTranslation(Point wanted, const View* in) {
    // After a movement of 30, setting 0 stores an offset of -30; at a movement of 35 the
    // translation then reads 5.
    offset_ = wanted - (locationIn(in, currentInWindow_) - locationIn(in, startInWindow_));
}

void PanGestureRecognizer::changeState(State state) {
    setState(state);
    if (state != State::possible)
        sendAction();
}

void PanGestureRecognizer::handle(const Event& event) {
    if ((buttonMask & 1) == 0)
        return;
    const auto v = view();
    switch (event.type) {
    case Event::leftMouseDown:
        if (!v || !v->boundsContain(event.locationInWindow))
            return;
        pressed_ = true;
        startInWindow_ = currentInWindow_ = event.locationInWindow;
        offset_ = {};
        setState(State::possible);
        return;
    case Event::leftMouseDragged:
        if (!pressed_)
            return;
        currentInWindow_ = event.locationInWindow;
        changeState(state() == State::began || state() == State::changed ? State::changed : State::began);
        return;
    case Event::leftMouseUp: {
        if (!pressed_)
            return;
        pressed_ = false;
        currentInWindow_ = event.locationInWindow;
        const bool dragging = state() == State::began || state() == State::changed;
        if (dragging)
            changeState(State::ended);
        else
            setState(State::failed);
        setState(State::possible);
        return;
    }
    default:
        return;
    }
}

} // namespace Quenda::Platform
