/*
 * Lays out and draws a slider's bar and knob, and maps a point back to a value. Both directions
 * start from `trackRect` and `barRect`, so the knob is drawn where a click would put it; change
 * one and the other must follow.
 */
#include "Quenda/platform/SliderCell.hpp"

#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/GraphicsContext.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda::Platform {

namespace {

[[nodiscard]] double fractionOf(double value, double minValue, double maxValue) {
    const double range = maxValue - minValue;
    // An empty or reversed range, or a NaN value, puts the knob at the start and avoids a division
    // by zero.
    if (!(range > 0) || std::isnan(value))
        return 0;
    return std::clamp((value - minValue) / range, 0.0, 1.0);
}

void fillRect(const Rect& rect, const ColorRef& colour, double fraction) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    context->setFillColor(withAlpha(colour, fraction));
    context->fill(rect, CompositingOperation::sourceOver);
    context->restoreGState();
}

} // namespace

bool SliderCell::viewFlipped() const {
    const auto view = controlView.lock();
    return view && view->isFlipped();
}

Rect SliderCell::barRect(bool) const {
    const Rect t = trackRect.standardized();
    return Rect{{t.minX() + 2, std::round(t.midY() - 2)}, {std::max(0.0, t.width() - 4), 4}};
}

Rect SliderCell::knobRect(bool flipped) const {
    const Rect t = trackRect.standardized();
    const Rect bar = barRect(flipped);
    const double thickness = knobThickness();
    double minValue = 0;
    double maxValue = 1;
    // Without a live slider as control view, the value is read as a fraction from 0 to 1.
    if (const auto slider = std::dynamic_pointer_cast<Slider>(controlView.lock())) {
        minValue = slider->minValue;
        maxValue = slider->maxValue;
    }
    // The knob's left edge moves over the bar less the knob's own width. On a track 100 wide the
    // bar is 96 and the travel 84, so a fraction of 0.5 puts the knob at 2 + 42 = 44.
    const double travel = std::max(0.0, bar.width() - thickness);
    return {{bar.minX() + fractionOf(doubleValue, minValue, maxValue) * travel, t.minY()}, {thickness, t.height()}};
}

double SliderCell::valueAt(Point point, double minValue, double maxValue) const {
    const Rect bar = barRect(viewFlipped());
    const double thickness = knobThickness();
    const double travel = bar.width() - thickness;
    if (!(travel > 0))
        return minValue;
    // Half the knob is taken off so that the pointer holds its centre: on that track, x = 50 gives
    // (50 - 2 - 6) / 84 = 0.5.
    const double fraction = std::clamp((point.x - bar.minX() - thickness * 0.5) / travel, 0.0, 1.0);
    return minValue + fraction * (maxValue - minValue);
}

void SliderCell::drawWithFrame(const Rect& frame, View& view) {
    // Must be stored before drawing, since the bar and knob rectangles are derived from it.
    trackRect = frame;
    drawBar(barRect(view.isFlipped()), view.isFlipped());
    drawTickMarks();
    drawKnob();
}

void SliderCell::drawBar(const Rect& rect, bool) {
    fillRect(rect, SystemColors::secondaryLabel(), isEnabled ? 1 : 0.5);
}

void SliderCell::drawKnob(const Rect& rect) {
    fillRect(rect, SystemColors::controlText(), isEnabled ? 1 : 0.5);
}

void SliderCell::drawKnob() {
    drawKnob(knobRect(viewFlipped()));
}

} // namespace Quenda::Platform
