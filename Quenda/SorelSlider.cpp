/*
 * Turns the shared model's state into positions, frames and opacities, and turns presses and moves
 * on the track back into model writes. Every track position rests on `sliderWidth_` and on the
 * knob's centre staying half a knob away from both ends. The first `dragChanged` of a drag is the
 * press and later ones are moves; `isDragging_`, `xDragOffset_` and `xDistanceDragged_` carry the
 * drag between calls until `dragEnded` clears them. Callbacks run after the model has been
 * written, so they receive the new value.
 */
#include "Quenda/SorelSlider.hpp"

#include "Quenda/FatalError.hpp"

#include <cmath>

namespace Quenda {

namespace {

// NaN fails the first test and so gives 0.
double clamp01(double t) noexcept {
    if (t >= 0) {
        return t < 1 ? t : 1;
    }
    return 0;
}

} // namespace

SorelSlider::SorelSlider(std::shared_ptr<SorelSliderModel> model, std::string leftImage, std::string rightImage)
    : model_(std::move(model)), leftImage_(std::move(leftImage)), rightImage_(std::move(rightImage)) {
    if (!model_) {
        fatalError("A SorelSlider needs a model");
    }
}

// Never less than half a knob, so the span in `positionOf` can't be negative: width 100 gives 92,
// width 12 gives 8 rather than 4.
double SorelSlider::rightmost() const noexcept {
    double const candidate = sliderWidth_ - halfKnob();
    return candidate > halfKnob() ? candidate : halfKnob();
}

// At width 100 a fraction of 0.25 lies at 8 + 0.25 × 84 = 29.
double SorelSlider::positionOf(double fraction) const noexcept {
    return halfKnob() + clamp01(fraction) * (rightmost() - halfKnob());
}

double SorelSlider::knobPosition() const {
    if (!(sliderWidth_ > 10)) {
        return 0;
    }
    if (auto const v = model_->value()) {
        return positionOf(model_->normalized(*v));
    }
    // Without a common value the main knob stands for the first starting value, or rests at the
    // left end when there are none.
    auto const& values = model_->startingValues();
    if (values.empty()) {
        return halfKnob();
    }
    return positionOf(model_->normalized(values.front()));
}

// The bar ends at the knob's right edge: at width 100 and fraction 1 that is 92 + 8 = 100. With no
// value and more than `maxKnobs` starting values it fills the track in place of the knobs.
double SorelSlider::barWidth() const {
    if (!(sliderWidth_ > 10)) {
        return 0;
    }
    if (model_->value()) {
        return knobPosition() + halfKnob();
    }
    return model_->startingValues().size() > static_cast<std::size_t>(maxKnobs) ? sliderWidth_ : 0;
}

double SorelSlider::knobOpacity() const {
    if (model_->value()) {
        return 1;
    }
    return model_->startingValues().size() > static_cast<std::size_t>(maxKnobs) ? 0 : 0.3;
}

// Index 0 is valid here, but `layers` starts at 1 because the main knob already shows the first
// starting value.
std::optional<double> SorelSlider::extraKnobPosition(int index) const {
    auto const& values = model_->startingValues();
    if (!(sliderWidth_ > 10) || values.size() > static_cast<std::size_t>(maxKnobs) || model_->value() || index < 0 ||
        static_cast<std::size_t>(index) >= values.size()) {
        return std::nullopt;
    }
    return positionOf(model_->normalized(values[static_cast<std::size_t>(index)]));
}

// Inverse of `positionOf`, with the grab offset added first: at width 100 and no offset, x = 30
// gives 22 / 84, about 0.26. Up to width 16 the knob has no room to move, and the early 0 avoids
// dividing by zero.
double SorelSlider::normalizedPosition(double x) const {
    double const h = halfKnob();
    double const r = rightmost();
    double const d = r - h;
    if (!(d > 0)) {
        return 0;
    }
    double const shifted = x + xDragOffset_;
    double const low = h < shifted ? shifted : h;
    double const bounded = r < low ? r : low;
    return (bounded - h) / d;
}

// For width 200 the track starts at 16 and is 168 wide.
SorelSlider::Layout SorelSlider::layout(double width) noexcept {
    double const padding = 2;
    double const button = 14;
    Layout l;
    l.background = {{-padding, 0}, {width + 2 * padding, height}};
    l.leftButton = {{padding, 0}, {button, height}};
    l.track = {{padding + button, 0}, {width - 2 * (padding + button), height}};
    l.rightButton = {{width - padding - button, 0}, {button, height}};
    return l;
}

std::vector<SorelSlider::Layer> SorelSlider::layers() const {
    double const knobTop = knobYPosition - knobWidth / 2;
    std::vector<Layer> result;
    double const bar = barWidth();
    result.push_back({"qui-customslider-on", {{0, (height - 16) / 2}, {bar, 16}}, bar > 0 ? 1.0 : 0.0});
    double const knob = knobPosition();
    result.push_back({isDragging_ ? "qui-customslider-handle-down" : "qui-customslider-handle",
                      {{knob - knobWidth / 2, knobTop}, {knobWidth, knobWidth}},
                      knobOpacity()});
    for (int i = 1; i < maxKnobs; ++i) {
        if (auto const x = extraKnobPosition(i)) {
            result.push_back({"qui-customslider-handle", {{*x - knobWidth / 2, knobTop}, {knobWidth, knobWidth}}, 0.3});
        }
    }
    return result;
}

double SorelSlider::snappedValueAt(double fraction) const {
    double const lo = model_->minimumValue();
    double const hi = model_->maximumValue();
    return model_->snapped(lo + fraction * (hi - lo));
}

void SorelSlider::dragChanged(Point location, Point translation, bool shiftHeld) {
    SorelSliderModel& m = *model_;
    if (!isDragging_) {
        isDragging_ = true;
        double const kx = knobPosition();
        double const left = kx - knobWidth / 2;
        bool const onKnob =
            left <= location.x && location.x < left + knobWidth && 0 <= location.y && location.y < height;
        // Grabbing the knob leaves the value alone and keeps the distance from pointer to centre,
        // so the knob doesn't jump: centre 50 grabbed at 46 stores 4, and a move to 56 then counts
        // as 60. With no value, a press on the translucent knob sets one like a press elsewhere.
        if (onKnob && m.value()) {
            xDragOffset_ = kx - location.x;
        } else {
            double const t = normalizedPosition(location.x);
            if (m.snap()) {
                m.setValue(snappedValueAt(t));
            } else {
                m.setNormalizedValue(t);
            }
        }
        if (m.onSlideStarted && m.value()) {
            m.onSlideStarted(*m.value());
        }
        return;
    }
    xDistanceDragged_ += std::fabs(translation.x);
    double const t = normalizedPosition(location.x);
    if (shiftHeld || m.snap()) {
        double const c = snappedValueAt(t);
        // Moves within one step neither write nor call `onSlideOngoing`.
        if (auto const v = m.value(); v && *v == c) {
            return;
        }
        m.setValue(c);
    } else {
        // The dead zone holds back only a knob grabbed off its centre; after a press that set the
        // value the offset is 0 and moves apply at once. Snapped moves skip this test.
        if (xDragOffset_ != 0 && xDistanceDragged_ < deadZone) {
            return;
        }
        m.setNormalizedValue(t);
    }
    if (m.onSlideOngoing && m.value()) {
        m.onSlideOngoing(*m.value());
    }
}

void SorelSlider::dragEnded() {
    if (!isDragging_) {
        return;
    }
    // The drag state is cleared before the callback, which therefore finds the slider idle. An
    // offset left behind would shift the next press.
    isDragging_ = false;
    xDragOffset_ = 0;
    xDistanceDragged_ = 0;
    SorelSliderModel& m = *model_;
    if (auto const v = m.value(); v && m.onSlideComplete) {
        m.onSlideComplete(*v);
    }
}

void SorelSlider::optionClick() { model_->resetToDefault(); }
void SorelSlider::leftButtonClicked() { model_->leftIconClicked(); }
void SorelSlider::rightButtonClicked() { model_->rightIconClicked(); }

} // namespace Quenda
