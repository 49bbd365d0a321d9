#pragma once

// The observable model behind the kit's slider: range, step, snapping, the
// current value (absent when the edited items differ) and the values the
// items had when editing began, with three callbacks for the progress of a
// slide. `SliderIconClickBehaviour` says what the end icons do.
//
//   Quenda::SorelSliderModel model({0.5, 0.5}, /*snap*/ false, Quenda::SliderIconClickBehaviour::increment,
//                                  /*default*/ 0, /*min*/ 0, /*max*/ 1, /*step*/ 0.1);
//   model.value();                      // 0.5
//   model.onSlideComplete = [](double v) { ... };
//   model.rightIconClicked();           // value 0.6, then onSlideComplete(0.6)
//
// Observed fields ("incrementBy", "minimumValue", "maximumValue", "snap",
// "value", "startingValues") notify their observers only when a write
// changes them: doubles compare with == (so NaN always notifies), the
// optional value differs when presence or value differs, the starting values
// when the count or an element differs. `modify...` changes in place and
// always notifies. Callers keep minimumValue <= maximumValue with neither
// bound NaN: `range`, `snapped`, writing a fraction to `normalizedValue` and
// the `increment` steps stop through fatalError otherwise.

#include "Quenda/ObservationRegistrar.hpp"
#include "Quenda/SequenceQueries.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace Quenda {

enum class SliderIconClickBehaviour { maxMin, increment };

class SorelSliderModel {
public:
    using Callback = std::function<void(double)>;

    SorelSliderModel(std::vector<double> startingValues, bool snap, SliderIconClickBehaviour iconClickBehaviour,
                     double defaultValue, double minimumValue, double maximumValue, double incrementBy);

    Callback onSlideStarted;
    Callback onSlideOngoing;
    Callback onSlideComplete;

    [[nodiscard]] double incrementBy() const;
    void setIncrementBy(double v);
    [[nodiscard]] double minimumValue() const;
    void setMinimumValue(double v);
    [[nodiscard]] double maximumValue() const;
    void setMaximumValue(double v);
    [[nodiscard]] bool snap() const;
    void setSnap(bool v);
    [[nodiscard]] std::optional<double> value() const;
    void setValue(std::optional<double> v);
    [[nodiscard]] std::vector<double> const& startingValues() const;
    void setStartingValues(std::vector<double> v);
    // In-place changes: always notify, before and after.
    void modifyValue(std::function<void(std::optional<double>&)> const& change);
    void modifyStartingValues(std::function<void(std::vector<double>&)> const& change);

    [[nodiscard]] double defaultValue() const noexcept { return defaultValue_; }
    [[nodiscard]] SliderIconClickBehaviour iconClickBehaviour() const noexcept { return iconClickBehaviour_; }
    [[nodiscard]] ObservationRegistrar& registrar() noexcept { return registrar_; }

    // minimumValue ... maximumValue.
    struct Range {
        double lowerBound;
        double upperBound;
    };
    [[nodiscard]] Range range() const;
    // The position of x in the range as a fraction in [0, 1]; NaN gives 0.
    [[nodiscard]] double normalized(double x) const;
    // x on the nearest step of the grid from minimumValue, inside the range.
    [[nodiscard]] double snapped(double x) const;
    [[nodiscard]] std::optional<double> normalizedValue() const;
    void setNormalizedValue(std::optional<double> fraction);

    void leftIconClicked();
    void rightIconClicked();
    void resetToDefault();

private:
    void checkRange() const;
    [[nodiscard]] double clamped(double v) const;
    void setDouble(char const* field, double& stored, double v);
    void complete();

    double incrementBy_;
    double minimumValue_;
    double maximumValue_;
    bool snap_;
    std::optional<double> value_;
    std::vector<double> startingValues_;
    double defaultValue_;
    SliderIconClickBehaviour iconClickBehaviour_;
    ObservationRegistrar registrar_;
};

} // namespace Quenda
