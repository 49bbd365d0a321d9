/*
 * Holds the slider's numbers, converts between values and fractions of the range, and reports
 * reads and changes to the registrar. Getters register an access, while setters compare first and
 * change the field inside `withMutation` under the same field name. Writing the value calls no
 * slide callback by itself; the icon clicks and the reset finish through `complete`. The range is
 * checked where it is used, not where it is set.
 */
#include "Quenda/SorelSliderModel.hpp"

#include "Quenda/FatalError.hpp"

#include <cmath>

namespace Quenda {

namespace {

// {0.5, 0.5} gives 0.5, while {0.2, 0.5} gives none.
std::optional<double> singleValue(std::vector<double> const& values) {
    if (values.empty()) {
        return std::nullopt;
    }
    // Distinct by ==: 0 and -0 are one value, NaN is never equal to another.
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (!(values[i] == values.front())) {
            return std::nullopt;
        }
    }
    return values.front();
}

// Two absent values are equal; two NaN values differ.
bool differs(std::optional<double> a, std::optional<double> b) {
    if (a.has_value() != b.has_value()) {
        return true;
    }
    return a && !(*a == *b);
}

bool differs(std::vector<double> const& a, std::vector<double> const& b) {
    // A vector compared with itself counts as unchanged even when it holds NaN, which the element
    // loop would report as a difference.
    if (a.data() == b.data() && a.size() == b.size()) {
        return false;
    }
    if (a.size() != b.size()) {
        return true;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i])) {
            return true;
        }
    }
    return false;
}

} // namespace

// Members are initialised in declaration order, so `value_` reads the parameter before
// `startingValues_` moves it away. Declaring them the other way round would compute the value from
// a moved-from vector.
SorelSliderModel::SorelSliderModel(std::vector<double> startingValues, bool snap,
                                   SliderIconClickBehaviour iconClickBehaviour, double defaultValue,
                                   double minimumValue, double maximumValue, double incrementBy)
    : incrementBy_(incrementBy), minimumValue_(minimumValue), maximumValue_(maximumValue), snap_(snap),
      value_(singleValue(startingValues)), startingValues_(std::move(startingValues)), defaultValue_(defaultValue),
      iconClickBehaviour_(iconClickBehaviour) {}

double SorelSliderModel::incrementBy() const {
    registrar_.access("incrementBy");
    return incrementBy_;
}
double SorelSliderModel::minimumValue() const {
    registrar_.access("minimumValue");
    return minimumValue_;
}
double SorelSliderModel::maximumValue() const {
    registrar_.access("maximumValue");
    return maximumValue_;
}
bool SorelSliderModel::snap() const {
    registrar_.access("snap");
    return snap_;
}
std::optional<double> SorelSliderModel::value() const {
    registrar_.access("value");
    return value_;
}
std::vector<double> const& SorelSliderModel::startingValues() const {
    registrar_.access("startingValues");
    return startingValues_;
}

// `field` must be the name the getter passes to `access`. Bounds are not compared with each other
// here, so both can be replaced one after the other, and the current value isn't clamped again.
void SorelSliderModel::setDouble(char const* field, double& stored, double v) {
    if (stored == v) {
        return;
    }
    registrar_.withMutation(field, [&] { stored = v; });
}

void SorelSliderModel::setIncrementBy(double v) { setDouble("incrementBy", incrementBy_, v); }
void SorelSliderModel::setMinimumValue(double v) { setDouble("minimumValue", minimumValue_, v); }
void SorelSliderModel::setMaximumValue(double v) { setDouble("maximumValue", maximumValue_, v); }

void SorelSliderModel::setSnap(bool v) {
    if (snap_ == v) {
        return;
    }
    registrar_.withMutation("snap", [&] { snap_ = v; });
}

void SorelSliderModel::setValue(std::optional<double> v) {
    if (!differs(value_, v)) {
        return;
    }
    registrar_.withMutation("value", [&] { value_ = v; });
}

void SorelSliderModel::setStartingValues(std::vector<double> v) {
    if (!differs(startingValues_, v)) {
        return;
    }
    registrar_.withMutation("startingValues", [&] { startingValues_ = std::move(v); });
}

// `change` works on the stored optional itself; its result is neither compared nor clamped.
void SorelSliderModel::modifyValue(std::function<void(std::optional<double>&)> const& change) {
    registrar_.withMutation("value", [&] { change(value_); });
}

void SorelSliderModel::modifyStartingValues(std::function<void(std::vector<double>&)> const& change) {
    registrar_.withMutation("startingValues", [&] { change(startingValues_); });
}

// Equal bounds pass. The fields are read directly, so the check registers no access.
void SorelSliderModel::checkRange() const {
    if (std::isnan(minimumValue_) || std::isnan(maximumValue_) || !(minimumValue_ <= maximumValue_)) {
        fatalError("Range requires lowerBound <= upperBound");
    }
}

SorelSliderModel::Range SorelSliderModel::range() const {
    checkRange();
    return {minimumValue(), maximumValue()};
}

// The negated comparisons send NaN to the minimum. Callers run `checkRange` first, as the result
// is only inside the range when the bounds are in order.
double SorelSliderModel::clamped(double v) const {
    if (!(minimumValue_ <= v)) {
        v = minimumValue_;
    }
    if (!(v <= maximumValue_)) {
        v = maximumValue_;
    }
    return v;
}

// In 10...20, 12.5 gives 0.25. No range check is made: with equal bounds the division gives NaN or
// an infinity, which ends as 0 up to the bound and 1 above it.
double SorelSliderModel::normalized(double x) const {
    double const t = (x - minimumValue()) / (maximumValue() - minimumValue());
    if (t >= 0) {
        return t < 1 ? t : 1;
    }
    return 0;
}

// With range 0...1 and step 0.3, 0.5 rounds to step 2 and gives 0.6, while 1 gives 0.9, as the
// maximum is off the grid. With step 0.35, 1 rounds to 1.05 and is clamped to 1. A step of 0
// yields NaN and so the minimum.
double SorelSliderModel::snapped(double x) const {
    checkRange();
    double const k = std::round((x - minimumValue()) / incrementBy());
    return clamped(k * incrementBy_ + minimumValue_);
}

std::optional<double> SorelSliderModel::normalizedValue() const {
    std::optional<double> const v = value();
    if (!v) {
        return std::nullopt;
    }
    return normalized(*v);
}

void SorelSliderModel::setNormalizedValue(std::optional<double> fraction) {
    // Clearing the value comes before the range check and so works with any bounds.
    if (!fraction) {
        setValue(std::nullopt);
        return;
    }
    checkRange();
    setValue(clamped(minimumValue_ + (maximumValue_ - minimumValue_) * *fraction));
}

void SorelSliderModel::complete() {
    if (onSlideComplete && value_) {
        onSlideComplete(*value_);
    }
}

// A step starts from the default when there is no value, and it isn't aligned to the snapping
// grid. `complete` runs even if the value was already at the bound.
void SorelSliderModel::leftIconClicked() {
    if (iconClickBehaviour_ == SliderIconClickBehaviour::maxMin) {
        setValue(minimumValue_);
    } else {
        checkRange();
        setValue(clamped(value_.value_or(defaultValue_) - incrementBy_));
    }
    complete();
}

void SorelSliderModel::rightIconClicked() {
    if (iconClickBehaviour_ == SliderIconClickBehaviour::maxMin) {
        setValue(maximumValue_);
    } else {
        checkRange();
        setValue(clamped(value_.value_or(defaultValue_) + incrementBy_));
    }
    complete();
}

// The default is written as it is, without clamping.
void SorelSliderModel::resetToDefault() {
    setValue(defaultValue_);
    complete();
}

} // namespace Quenda
