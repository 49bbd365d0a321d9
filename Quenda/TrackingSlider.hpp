#pragma once

// A value control without track or knob: an image view whose value the
// user changes by dragging anywhere on it (one step of `incrementBy` per
// whole point of movement along the chosen axis, or along the drag's
// length for both, measured from the value where the drag began) or by
// scrolling over it, kept within [minimumValue, maximumValue]. It shows
// its own cursor while the pointer is over it, sends its action and calls
// the slide callbacks at the start, during and at the end of a drag.
//
//   auto slider = TrackingSlider::make(Rect{{0, 0}, {40, 16}});
//   slider->setDoubleValue(0.5);
//   AnyCancellable c = sink(slider->doubleValuePublisher(), [](double v) { ... });
//
// A range with a NaN bound or a minimum above the maximum is a programming
// error: setting a value then stops the program.

#include "Quenda/ClickableImageView.hpp"
#include "Quenda/platform/Cursor.hpp"
#include "Quenda/platform/Publisher.hpp"
#include "Quenda/platform/TrackingArea.hpp"

#include <functional>
#include <optional>

namespace Quenda {

class TrackingSlider : public ClickableImageView {
public:
    static constexpr const char* panAction = "handlePanGesture:";

    enum class MovementDirection : int { horizontal = 0, vertical = 1, both = 2 };
    // The direction of a raw value; none for values other than 0, 1 and 2.
    [[nodiscard]] static std::optional<MovementDirection> makeMovementDirection(int rawValue) noexcept;

    struct DragAnchor {
        double value = 0;
        double translation = 0;
    };

    // Every field at its default, the cursor made. Call `installRecognizers`
    // once the view is shared (`make` does).
    explicit TrackingSlider(Rect frame = {});
    [[nodiscard]] static std::shared_ptr<TrackingSlider> make(Rect frame = {});
    // The click recogniser, then the pan recogniser.
    void installRecognizers();

    MovementDirection movementDirection = MovementDirection::both;
    double incrementBy = 0.01;
    double minimumValue = 0;
    double maximumValue = 1;
    bool valueWasEdited = false;
    std::function<void(double)> onSlideStarted;
    std::function<void(double)> onSlideOngoing;
    std::function<void(double)> onSlideComplete;
    Platform::TrackingAreaRef trackingArea;
    Platform::CursorRef cursor;
    double pointsPerIncrement = 1;
    DragAnchor dragAnchor;
    double pendingScrollDistance = 0;

    // The pan recogniser, made on first use: target this view, action
    // "handlePanGesture:", primary events not delayed.
    [[nodiscard]] const std::shared_ptr<Platform::PanGestureRecognizer>& panGestureRecognizer();

    [[nodiscard]] bool isHorizontal() const noexcept { return movementDirection == MovementDirection::horizontal; }
    // True: horizontal; false: vertical (never both).
    void setIsHorizontal(bool horizontal) noexcept;

    // The stored value; setting clamps it into the range (NaN: the
    // minimum) without drawing, sending or calling back.
    [[nodiscard]] double doubleValue() const override { return currentValue_; }
    void setDoubleValue(double value) override;

    [[nodiscard]] bool mouseDownCanMoveWindow() const noexcept { return false; }
    [[nodiscard]] bool acceptsFirstResponder() const override { return false; }

    void handlePanGesture(Platform::PanGestureRecognizer& recognizer);
    // The platform's scrolling first; then, while enabled, whole steps.
    void scrollWheel(const Platform::Event& event) override;
    // A new area over the bounds (entered and exited, always active).
    void updateTrackingAreas() override;
    void mouseEntered(const Platform::Event& event) override;
    void mouseExited(const Platform::Event& event) override;

    // The value at each action the view sends, once asked for: it becomes
    // the view's target.
    [[nodiscard]] Platform::PublisherRef<double> doubleValuePublisher();

    bool perform(std::string_view action, Platform::Object* sender) override;
    [[nodiscard]] bool respondsTo(std::string_view action) const override;

private:
    // Whether the value changed.
    bool dragStep(double distance);
    bool scrollStep(double amount, bool precise);
    void sendOwnAction();

    double currentValue_ = 0;
    std::shared_ptr<Platform::PanGestureRecognizer> pan_;
};

} // namespace Quenda
