/*
 * Lays out and draws a slider from style images and turns mouse events into slide callbacks. The
 * knob is placed against the bar's rectangle, and the filled part of the bar ends at the knob's
 * centre, so a change to one layout carries over to the others. Without a target the control sends
 * its default action to itself; it arrives in perform, which leads to a callback picked by the
 * application's current event. Scrolling sets the value directly and then sends the slider's
 * action.
 */
#include "Quenda/StyledSlider.hpp"

#include "Quenda/ImageOperations.hpp"
#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/MainThread.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda {

using namespace Platform;

std::shared_ptr<SliderCellStyle> StyledSliderCell::classStyle() {
    // The background is cleared inside the initialiser, so this happens once, before a cell can
    // read the shared style.
    static const std::shared_ptr<SliderCellStyle> style = [] {
        auto made = std::make_shared<SliderCellStyle>();
        made->setBackgroundColor(SystemColors::clear());
        return made;
    }();
    return style;
}

// Disabled wins over highlighted: a disabled cell that is also highlighted reports only default
// and disabled.
StyledControlState StyledSliderCell::controlState() const {
    StyledControlState state = StyledControlState::default_;
    if (!isEnabled)
        state.insert(StyledControlState::disabled);
    else if (isHighlighted)
        state.insert(StyledControlState::highlighted);
    return state;
}

double StyledSliderCell::knobThickness() const {
    if (const ImageRef bar = currentBarImage(); bar && !isVertical())
        return bar->size().width;
    return SliderCell::knobThickness();
}

Rect StyledSliderCell::barRect(bool flipped) const {
    const Rect platform = SliderCell::barRect(flipped);
    const auto view = controlView.lock();
    const ImageRef bar = currentBarImage();
    if (!view || !bar)
        return platform;
    const Rect drawing = drawingRect(view->bounds());
    const double h = bar->size().height;
    const Rect first = Rect{{platform.origin.x, std::round(drawing.midY() - h * 0.5)}, {platform.size.width, h}}.integral();
    // Takes 2 off each end: a platform bar 120 wide from x = 0 becomes 116 wide from x = 2.
    return Rect{{first.origin.x + 2, first.origin.y}, {first.size.width - 4, first.size.height}}.integral();
}

Rect StyledSliderCell::knobRect(bool flipped) const {
    const Rect platform = SliderCell::knobRect(flipped);
    const ImageRef knob = currentKnobImage();
    if (!knob)
        return platform;
    const Size size = tinted(knob, SystemColors::controlText())->size();
    const Rect bar = barRect(flipped);
    // Keeps the limit at 1 or more on a very narrow bar; a bar 116 wide gives 104.
    const double limit = std::max(bar.width() - 12, 1.0);
    double x = std::round(platform.midX() - size.width * 0.5);
    // Written as a negation so that a NaN position also becomes 0, which a plain x < 0 would let
    // through.
    if (!(x >= 0))
        x = 0;
    if (x > limit)
        x = limit;
    const Rect first = Rect{{x, 0}, size}.integral();
    const double y = std::round(bar.midY() - first.size.height * 0.5);
    return Rect{{first.origin.x, y}, first.size}.integral();
}

void StyledSliderCell::drawBar(const Rect& rect, bool flipped) {
    requireMainThread("StyledSliderCell.drawBar");
    const ImageRef track = style()->barImageFor(StyledControlState::default_);
    GraphicsContext* context = GraphicsContext::current();
    if (!track || !context)
        return;
    // Keeps the mirroring below from leaking into later drawing. The early return sits above this
    // line, so the save is matched by the restore at the end.
    context->saveGState();
    if (const auto view = controlView.lock(); flipped && view) {
        const Rect drawing = drawingRect(view->bounds());
        context->concat(AffineTransform{1, 0, 0, -1, 0, drawing.size.height});
    }
    const double opacity = isEnabled ? 1 : 0.5;
    tinted(track, SystemColors::controlText())->draw(rect, {}, CompositingOperation::sourceOver, opacity, false, {});
    if (const ImageRef filled = style()->barImageFor(StyledControlState::highlighted)) {
        const Rect knob = knobRect(flipped);
        // The fill is the highlighted bar image drawn into the stretch up to the knob's centre: a
        // bar starting at 2 and a knob centred at 50 give a width of 48.
        const Rect part = Rect{rect.origin, {knob.midX() - rect.minX(), rect.size.height}}.integral();
        tinted(filled, SystemColors::controlText())->draw(part, {}, CompositingOperation::sourceOver, opacity, false, {});
    }
    context->restoreGState();
}

void StyledSliderCell::drawKnob(const Rect& rect) {
    requireMainThread("StyledSliderCell.drawKnob");
    const ImageRef knob = currentKnobImage();
    if (!knob)
        return;
    tinted(knob, SystemColors::controlText())
        ->draw(rect, {}, CompositingOperation::sourceOver, isEnabled ? 1 : 0.5, true, {});
}

Rect StyledSliderCell::focusRingMaskBounds(const Rect& frame, View&) const {
    return !isBezeled && !isBordered ? drawingRect(frame) : frame;
}

StyledSlider::StyledSlider(Rect frame) : Slider(frame, std::make_shared<StyledSliderCell>()) {
    requireMainThread("StyledSlider.init");
    action = valueChangedAction;
}

void StyledSlider::sliderValueChanged() {
    requireMainThread("StyledSlider.sliderValueChanged");
    const auto& event = Application::shared().currentEvent();
    if (!event)
        return;
    const std::function<void(double)>* chosen = nullptr;
    if (event->type == Event::leftMouseDown)
        chosen = &onSlideStarted;
    else if (event->type == Event::leftMouseDragged)
        chosen = &onSlideOngoing;
    else if (event->type == Event::leftMouseUp)
        chosen = &onSlideComplete;
    // Other event types leave the pointer null, and a callback that was not set is empty; calling
    // an empty std::function would throw.
    if (chosen && *chosen)
        (*chosen)(doubleValue());
}

Size StyledSlider::intrinsicContentSize() const {
    requireMainThread("StyledSlider.intrinsicContentSize");
    const Size platform = Slider::intrinsicContentSize();
    if (!fixedWidth)
        return platform;
    double width = *fixedWidth;
    double height = platform.height;
    if (const auto c = styledCell()) {
        const ImageRef bar = c->currentBarImage();
        const ImageRef knob = c->currentKnobImage();
        if (bar)
            width = std::max(*fixedWidth, bar->size().width);
        // The height comes from the images only when both exist; with either one missing the
        // platform's height stays.
        if (bar && knob)
            height = std::max(knob->size().height, bar->size().height);
    }
    return {width, height};
}

bool StyledSlider::sendAction(std::string_view name, const std::shared_ptr<Object>& to) {
    // shared_from_this needs the slider to be owned by a shared_ptr, so a slider made on the stack
    // cannot send this action without a target.
    if (!to && name == valueChangedAction)
        return Slider::sendAction(name, shared_from_this());
    return Slider::sendAction(name, to);
}

bool StyledSlider::perform(std::string_view name, Object* sender) {
    if (name != valueChangedAction)
        return Slider::perform(name, sender);
    sliderValueChanged();
    return true;
}

// Has to name the same action that perform handles, or a sender that asks first would pass the
// slider over.
bool StyledSlider::respondsTo(std::string_view name) const {
    return name == valueChangedAction || Slider::respondsTo(name);
}

void StyledScrollableSlider::scrollWheel(const Event& event) {
    requireMainThread("StyledScrollableSlider.scrollWheel");
    if (!isEnabled())
        return;
    const double range = maxValue - minValue;
    double d = 0;
    if (isVertical() && sliderType() == SliderCell::linear)
        d = event.scrollingDeltaY;
    else if (userInterfaceLayoutDirection == 1)
        d = event.scrollingDeltaY + event.scrollingDeltaX;
    else
        d = event.scrollingDeltaY - event.scrollingDeltaX;
    if (event.isDirectionInvertedFromDevice)
        d = -d;
    // With a range of 200, a delta of 4 moves the value by 200 * 4 / 100 * 0.25 = 2.
    const double step = range * d / 100 * 0.25;
    double value = doubleValue() + step;
    if (sliderType() == SliderCell::circular) {
        if (value < minValue)
            value = maxValue - std::abs(step);
        else if (value > maxValue)
            value = minValue + std::abs(step);
    }
    setDoubleValue(value);
    (void)sendAction(action, target());
}

} // namespace Quenda
