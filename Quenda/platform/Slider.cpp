/*
 * Turns mouse and arrow-key input into slider values and sends the action. Type and orientation
 * live in the cell, while the range is the slider's own; both input paths end in `setDoubleValue`,
 * which keeps a linear slider within its range.
 */
#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Control.hpp"

#include <cmath>

namespace Quenda::Platform {

namespace {
// The raw arrow keys' characters.
constexpr char16_t upArrow = 0xF700;
constexpr char16_t downArrow = 0xF701;
constexpr char16_t leftArrow = 0xF702;
constexpr char16_t rightArrow = 0xF703;
} // namespace

Slider::Slider(Rect frame, std::shared_ptr<Cell> cell) : Control(frame, std::move(cell)) {
    setContinuous(true);
}

bool Slider::isVertical() const {
    const auto c = sliderCell();
    return c && c->isVertical();
}

void Slider::setVertical(bool vertical) {
    if (const auto c = sliderCell())
        c->setVertical(vertical);
}

int Slider::sliderType() const {
    const auto c = sliderCell();
    return c ? c->sliderType() : SliderCell::linear;
}

void Slider::setSliderType(int type) {
    if (const auto c = sliderCell())
        c->setSliderType(type);
}

void Slider::setDoubleValue(double value) {
    // NaN has to go first, because comparisons with it are false and the clamp below could not be
    // relied on.
    if (std::isnan(value))
        value = minValue;
    // Only the linear type is clamped; other types keep a value outside the range.
    if (sliderType() == SliderCell::linear)
        value = std::max(minValue, std::min(maxValue, value));
    Control::setDoubleValue(value);
    needsDisplay = true;
}

void Slider::mouseDown(const Event& event) {
    const auto c = sliderCell();
    if (!isEnabled() || !c)
        return;
    c->controlView = std::static_pointer_cast<View>(shared_from_this());
    // `valueAt` measures against this rectangle, so it must be current before the first event is
    // followed.
    c->trackRect = bounds();
    Application& application = Application::shared();
    const auto follow = [&](const Event& e) {
        setDoubleValue(c->valueAt(convert(e.locationInWindow, nullptr), minValue, maxValue));
        if (isContinuous() || e.type == Event::leftMouseUp)
            (void)sendAction();
    };
    highlight(true);
    application.setCurrentEvent(event);
    follow(event);
    // Runs its own event loop until the button is released or no event comes. A slider that isn't
    // continuous sends its action only on release.
    while (auto next = application.nextEvent(Event::maskOf(Event::leftMouseUp) | Event::maskOf(Event::leftMouseDragged))) {
        follow(*next);
        if (next->type == Event::leftMouseUp)
            break;
    }
    highlight(false);
}

void Slider::keyDown(const Event& event) {
    if (!isEnabled() || event.characters.empty())
        return;
    // One key press moves a twentieth of the range, so 0 to 100 steps by 5; from 98, a linear
    // slider stops at 100.
    const double step = (maxValue - minValue) / 20;
    const char16_t key = event.characters.front();
    double change = 0;
    if (key == rightArrow || key == upArrow)
        change = step;
    else if (key == leftArrow || key == downArrow)
        change = -step;
    else
        return;
    Application::shared().setCurrentEvent(event);
    setDoubleValue(doubleValue() + change);
    (void)sendAction();
}

} // namespace Quenda::Platform
