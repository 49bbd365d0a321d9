/*
 * Changes a clamped number by dragging or scrolling over an image. Pan events reach the gesture
 * handler by action name through the perform method, and scroll events come in directly; each is
 * turned into a signed distance and then into whole steps of the increment. Every new value passes
 * through one setter that enforces the range. Actions are sent and callbacks run after the value
 * is stored, so they read the new one. Build instances with the factory function, which adds the
 * recognizers once a shared owner exists.
 */
#include "Quenda/TrackingSlider.hpp"

#include "Quenda/ControlActions.hpp"
#include "Quenda/FatalError.hpp"
#include "Quenda/NamedAssets.hpp"
#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/Operators.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda {

using namespace Platform;

std::optional<TrackingSlider::MovementDirection> TrackingSlider::makeMovementDirection(int rawValue) noexcept {
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<MovementDirection>(rawValue);
}

TrackingSlider::TrackingSlider(Rect frame)
    : ClickableImageView(frame),
      cursor(std::make_shared<Cursor>(makeImage(ImageResources::cursorTrackingslider()), Point{3, 4})) {
    requireMainThread("TrackingSlider.init");
}

std::shared_ptr<TrackingSlider> TrackingSlider::make(Rect frame) {
    auto slider = std::make_shared<TrackingSlider>(frame);
    // Must follow construction: the pan recognizer takes a shared pointer to this slider, which is
    // not available inside the constructor.
    slider->installRecognizers();
    return slider;
}

void TrackingSlider::installRecognizers() {
    installRecognizer();
    addGestureRecognizer(panGestureRecognizer());
}

const std::shared_ptr<PanGestureRecognizer>& TrackingSlider::panGestureRecognizer() {
    // Made on first request and then reused, so callers configure the same recognizer that is
    // installed.
    if (!pan_) {
        pan_ = std::make_shared<PanGestureRecognizer>(shared_from_this(), panAction);
        pan_->delaysPrimaryMouseButtonEvents = false;
    }
    return pan_;
}

void TrackingSlider::setIsHorizontal(bool horizontal) noexcept {
    movementDirection = horizontal ? MovementDirection::horizontal : MovementDirection::vertical;
}

void TrackingSlider::setDoubleValue(double value) {
    // NaN is tested separately because comparing it with anything is false, so the range test
    // alone would let it through.
    if (std::isnan(minimumValue) || std::isnan(maximumValue) || minimumValue > maximumValue)
        fatalError("TrackingSlider needs a range whose minimumValue is not above its maximumValue");
    // In a range of 0 to 100, 130 becomes 100 and NaN becomes 0. No action is sent from here.
    currentValue_ = std::isnan(value) ? minimumValue : std::min(std::max(value, minimumValue), maximumValue);
}

void TrackingSlider::sendOwnAction() {
    if (!action.empty())
        (void)Application::shared().sendAction(action, target(), this);
}

void TrackingSlider::handlePanGesture(PanGestureRecognizer& recognizer) {
    requireMainThread("TrackingSlider.handlePanGesture");
    if (!isEnabled())
        return;
    using State = GestureRecognizer::State;
    switch (recognizer.state()) {
    case State::began:
    case State::cancelled:
    case State::failed:
        valueWasEdited = false;
        // Translation restarts at zero to match the anchor set next, which pairs the current value
        // with distance 0.
        recognizer.setTranslation({0, 0}, this);
        dragAnchor = {doubleValue(), 0};
        clicked->send(Empty{});
        if (recognizer.state() == State::began && onSlideStarted)
            onSlideStarted(doubleValue());
        return;
    case State::changed: {
        const Point t = recognizer.translation(this);
        double d = 0;
        if (movementDirection == MovementDirection::horizontal)
            d = t.x;
        else if (movementDirection == MovementDirection::vertical)
            d = t.y;
        else {
            // Movement on both axes counts by its length, signed by the sum: (3, 4) gives 5, while
            // (3, -4) sums to -1 and gives -5.
            const double length = std::hypot(t.x, t.y);
            d = t.x + t.y >= 0 ? length : -length;
        }
        if (!dragStep(d))
            return;
        // A slider that is not continuous holds its action back until the drag ends, but the
        // ongoing callback runs at each change either way.
        if (isContinuous())
            sendOwnAction();
        if (onSlideOngoing)
            onSlideOngoing(doubleValue());
        return;
    }
    case State::ended:
        // Sent at the end of each drag, even if the value did not change.
        sendOwnAction();
        if (onSlideComplete)
            onSlideComplete(doubleValue());
        return;
    default:
        return;
    }
}

bool TrackingSlider::dragStep(double distance) {
    const DragAnchor anchor = dragAnchor;
    const double old = doubleValue();
    // Counts from the anchor rather than the last value, so fractions cut off by truncation do not
    // add up. Anchor value 10, increment 2 and distance 3.7 give 3 steps and 16.
    const double wanted = anchor.value + std::trunc(distance - anchor.translation) * incrementBy;
    setDoubleValue(wanted);
    // When the range cut the value, the anchor moves to the limit so that dragging back responds
    // at once. With maximum 100, increment 1 and anchor 95, distance 10 stores 100; going back to
    // 8 then gives 98. This must precede the return below, since dragging on past the limit
    // changes no value but still has to move the anchor.
    if (doubleValue() != wanted)
        dragAnchor = {doubleValue(), distance};
    if (doubleValue() == old)
        return false;
    valueWasEdited = true;
    return true;
}

void TrackingSlider::scrollWheel(const Event& event) {
    requireMainThread("TrackingSlider.scrollWheel");
    // The base class sees the event even when the slider is disabled.
    ClickableImageView::scrollWheel(event);
    if (!isEnabled())
        return;
    double d = 0;
    if (movementDirection == MovementDirection::horizontal)
        d = event.scrollingDeltaX;
    else
        d = event.isDirectionInvertedFromDevice ? -event.scrollingDeltaY : event.scrollingDeltaY;
    if (scrollStep(d, event.hasPreciseScrollingDeltas))
        sendOwnAction();
}

bool TrackingSlider::scrollStep(double amount, bool precise) {
    if (amount == 0)
        return false;
    double steps = 0;
    if (precise) {
        // Small precise deltas are saved up: 0.75 gives no step, and another 0.75 makes 1.5, so
        // one step is taken and 0.5 is kept.
        const double sum = amount + pendingScrollDistance;
        steps = std::trunc(sum);
        pendingScrollDistance = sum - steps;
    } else {
        // A coarse wheel moves at least one step: 0.1 counts as 1, and -2.4 as -2.
        steps = std::max(std::round(std::abs(amount)), 1.0) * (amount >= 0 ? 1 : -1);
    }
    const double old = doubleValue();
    setDoubleValue(old + steps * incrementBy);
    if (doubleValue() == old)
        return false;
    valueWasEdited = true;
    return true;
}

void TrackingSlider::updateTrackingAreas() {
    ClickableImageView::updateTrackingAreas();
    // The old area is removed first, so repeated updates leave one area that matches the current
    // bounds.
    if (trackingArea)
        removeTrackingArea(trackingArea);
    trackingArea = std::make_shared<TrackingArea>(bounds(), TrackingArea::mouseEnteredAndExited | TrackingArea::activeAlways,
                                                  shared_from_this(), std::any{});
    addTrackingArea(trackingArea);
}

void TrackingSlider::mouseEntered(const Event& event) {
    ClickableImageView::mouseEntered(event);
    // Each push is matched by the pop on exit, so the two handlers must change together.
    Application::shared().pushCursor(cursor);
}

void TrackingSlider::mouseExited(const Event& event) {
    ClickableImageView::mouseExited(event);
    Application::shared().popCursor();
}

PublisherRef<double> TrackingSlider::doubleValuePublisher() {
    // The value is read from the slider when the mapping runs, not when the publisher is made.
    return map<double>(actionPublisher(std::static_pointer_cast<TrackingSlider>(shared_from_this())),
                       [](const std::shared_ptr<TrackingSlider>& slider) { return slider->doubleValue(); });
}

bool TrackingSlider::perform(std::string_view name, Object* sender) {
    if (name != panAction)
        return ClickableImageView::perform(name, sender);
    if (auto* recognizer = dynamic_cast<PanGestureRecognizer*>(sender))
        handlePanGesture(*recognizer);
    // The pan action counts as handled even if the sender is not a pan recognizer.
    return true;
}

bool TrackingSlider::respondsTo(std::string_view name) const {
    // Must name the same action that the perform method handles.
    return name == panAction || ClickableImageView::respondsTo(name);
}

} // namespace Quenda
