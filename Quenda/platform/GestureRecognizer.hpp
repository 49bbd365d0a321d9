#pragma once

// Gesture recognisers: objects attached to a view that watch its mouse
// events and, when they recognise their gesture, send their action by name
// to their target (a responder, held weakly).
//
//   auto click = std::make_shared<ClickGestureRecognizer>(view, "handleClickGesture:");
//   view->addGestureRecognizer(click);
//   view->handleMouseEvent(down);  view->handleMouseEvent(up);   // the target performs the action

#include "Quenda/platform/Event.hpp"
#include "Quenda/platform/Object.hpp"

#include <memory>
#include <string>

namespace Quenda::Platform {

class View;

class GestureRecognizer : public Object {
public:
    // The raw states.
    enum class State : int { possible = 0, began = 1, changed = 2, ended = 3, cancelled = 4, failed = 5 };

    GestureRecognizer(const std::shared_ptr<Object>& target, std::string action)
        : action(std::move(action)), target_(target) {}

    [[nodiscard]] std::shared_ptr<Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Object>& target) { target_ = target; }
    std::string action;
    [[nodiscard]] std::shared_ptr<View> view() const { return view_.lock(); }
    [[nodiscard]] State state() const noexcept { return state_; }

    // Watches one event of the view (the view hands each mouse event on).
    virtual void handle(const Event& event) = 0;

protected:
    // Sends the action to the target when it is a responder.
    void sendAction();
    void setState(State state) noexcept { state_ = state; }

private:
    friend class View;
    std::weak_ptr<Object> target_;
    std::weak_ptr<View> view_;
    State state_ = State::possible;
};

// Recognises a press and release of the mouse buttons in the mask (bit 0
// the left one) inside the view, as often as it requires.
class ClickGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    int numberOfClicksRequired = 1;
    std::uint64_t buttonMask = 1;
    bool delaysPrimaryMouseButtonEvents = true;

    void handle(const Event& event) override;

private:
    bool pressed_ = false;
};

// Recognises a drag with the left mouse button: began at the first drag
// after a press on the view, changed at each further drag, ended at the
// release (each sending the action); back to possible afterwards. The
// translation is the pointer's movement since the press (or since it was
// last set) in the coordinates of a view. Its state may also be set, as a
// subclass or the system would (cancelled or failed), sending the action.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    std::uint64_t buttonMask = 1;
    bool delaysPrimaryMouseButtonEvents = true;

    void handle(const Event& event) override;

    // The movement in the view's coordinates (none: the recogniser's view).
    [[nodiscard]] Point translation(const View* in = nullptr) const;
    // Makes the movement so far count as the translation given.
    void setTranslation(Point translation, const View* in = nullptr);
    // Sets the state; began, changed, ended, cancelled and failed send the
    // action.
    void changeState(State state);

private:
    [[nodiscard]] Point locationIn(const View* in, Point windowPoint) const;
    bool pressed_ = false;
    Point startInWindow_;
    Point currentInWindow_;
    // What is added to the movement: set by `setTranslation`.
    Point offset_;
};

} // namespace Quenda::Platform
