/*
 * Checks the value model of a slider, without any drawing. The model starts from a list of values
 * and offers a single value only when they agree; otherwise the value is absent. Writes through
 * the normalised value and the end icons stay within the minimum and maximum, while a reset to the
 * default does not. Writes to plain fields notify observers only on a difference, and icon clicks
 * and resets report through the completion callback. Operations that need the range stop the
 * program when the bounds are not ordered.
 */
#include "Quenda/SorelSliderModel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

using Quenda::SliderIconClickBehaviour;
using Quenda::SorelSliderModel;
using Phase = Quenda::ObservationRegistrar::Phase;

SorelSliderModel makeModel(std::vector<double> values, double lo = 0, double hi = 10, double step = 1,
                           SliderIconClickBehaviour behaviour = SliderIconClickBehaviour::increment,
                           double defaultValue = 5) {
    return SorelSliderModel(std::move(values), false, behaviour, defaultValue, lo, hi, step);
}

TEST(SorelSliderModel, ValueFromStartingValues) {
    struct Case {
        std::vector<double> values;
        std::optional<double> expected;
    };
    // An empty list and differing values both give no value. NaN is not equal to itself, so two
    // NaNs do not agree either.
    Case const cases[] = {
        {{}, std::nullopt}, {{3, 3}, 3.0}, {{1, 2}, std::nullopt}, {{0, -0.0}, 0.0}, {{7}, 7.0},
        {{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()}, std::nullopt},
    };
    for (auto const& c : cases) {
        auto const model = makeModel(c.values);
        EXPECT_EQ(model.value(), c.expected);
    }
    auto const zero = makeModel({0, -0.0});
    // 0 and -0.0 compare equal, so the sign has to be checked separately; the result is positive
    // zero.
    EXPECT_FALSE(std::signbit(*zero.value()));
}

TEST(SorelSliderModel, Normalized) {
    auto const model = makeModel({}, 2, 4);
    // (3 - 2) / (4 - 2) = 0.5. Results are held to 0 ... 1, and NaN gives 0 instead of spreading
    // into positions.
    EXPECT_EQ(model.normalized(3), 0.5);
    EXPECT_EQ(model.normalized(5), 1);
    EXPECT_EQ(model.normalized(1), 0);
    EXPECT_EQ(model.normalized(std::numeric_limits<double>::quiet_NaN()), 0);
    // With equal bounds the division would be by zero, so the answer is a step: 1 above the bound,
    // 0 at it or below.
    auto const flat = makeModel({}, 3, 3);
    EXPECT_EQ(flat.normalized(4), 1);
    EXPECT_EQ(flat.normalized(3), 0);
    EXPECT_EQ(flat.normalized(2), 0);
}

TEST(SorelSliderModel, Snapped) {
    struct Case {
        double step;
        double x;
        double expected;
    };
    // With step 3, 7 is 2.33 steps and rounds to 6, and 9.6 is 3.2 steps and rounds to 9. A half
    // rounds up for 2.5. Values outside 0 ... 10 end on the nearer bound, and a zero step or NaN
    // gives 0.
    Case const cases[] = {
        {1, 2.5, 3}, {1, 2.49, 2}, {1, -2.5, 0}, {1, 12, 10}, {0, 4, 0}, {0, 0, 0}, {3, 7, 6}, {3, 9.6, 9},
        {1, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (auto const& c : cases) {
        auto const model = makeModel({}, 0, 10, c.step);
        EXPECT_EQ(model.snapped(c.x), c.expected) << c.step << " " << c.x;
    }
}

TEST(SorelSliderModel, NormalizedValue) {
    auto model = makeModel({}, 2, 4);
    EXPECT_EQ(model.normalizedValue(), std::nullopt);
    // 2 + 0.5 · (4 - 2) = 3. Inputs beyond 0 ... 1 land on a bound, and an absent input clears the
    // value.
    model.setNormalizedValue(0.5);
    EXPECT_EQ(model.value(), 3.0);
    EXPECT_EQ(model.normalizedValue(), 0.5);
    model.setNormalizedValue(1.5);
    EXPECT_EQ(model.value(), 4.0);
    model.setNormalizedValue(-1);
    EXPECT_EQ(model.value(), 2.0);
    model.setNormalizedValue(std::nullopt);
    EXPECT_EQ(model.value(), std::nullopt);
    EXPECT_EQ(model.normalizedValue(), std::nullopt);
}

TEST(SorelSliderModel, EndIconsWithIncrement) {
    auto model = makeModel({9}, 0, 10, 3);
    std::vector<double> completed;
    model.onSlideComplete = [&](double v) { completed.push_back(v); };
    int started = 0;
    model.onSlideStarted = [&](double) { ++started; };
    // 9 + 3 = 12 is held to 10, and below, 1 - 3 = -2 is held to 0. The plain setValue in between
    // adds nothing to the completed list.
    model.rightIconClicked();
    EXPECT_EQ(model.value(), 10.0);
    model.setValue(1);
    model.leftIconClicked();
    EXPECT_EQ(model.value(), 0.0);
    EXPECT_EQ(completed, (std::vector<double>{10, 0}));
    EXPECT_EQ(started, 0);

    // The starting values differ, so there is no value to step from and the default of 5 is used:
    // one step down gives 4, one up gives 6.
    auto absent = makeModel({1, 2}, 0, 10, 1, SliderIconClickBehaviour::increment, 5);
    absent.leftIconClicked();
    EXPECT_EQ(absent.value(), 4.0);
    // A fresh model is needed, because the first click already gave the other one a value.
    auto absent2 = makeModel({1, 2}, 0, 10, 1, SliderIconClickBehaviour::increment, 5);
    absent2.rightIconClicked();
    EXPECT_EQ(absent2.value(), 6.0);
}

TEST(SorelSliderModel, EndIconsWithMaxMinAndReset) {
    // The default of 20 lies outside 1 ... 9 on purpose, to show that the reset bypasses the
    // bounds.
    auto model = makeModel({4}, 1, 9, 1, SliderIconClickBehaviour::maxMin, 20);
    std::vector<double> completed;
    model.onSlideComplete = [&](double v) { completed.push_back(v); };
    model.leftIconClicked();
    EXPECT_EQ(model.value(), 1.0);
    model.rightIconClicked();
    EXPECT_EQ(model.value(), 9.0);
    model.resetToDefault();
    EXPECT_EQ(model.value(), 20.0); // not clamped
    EXPECT_EQ(completed, (std::vector<double>{1, 9, 20}));
}

TEST(SorelSliderModel, NotifiesOnlyWhenAWriteDiffers) {
    auto model = makeModel({1, 2});
    std::map<std::string, int> changes;
    for (char const* field : {"value", "startingValues", "snap", "minimumValue", "incrementBy"}) {
        model.registrar().observe(field, [&changes, field](Phase phase) {
            if (phase == Phase::didSet) {
                ++changes[field];
            }
        });
    }
    // The differing starting values leave the value absent, so 3 is a change and the second 3 is
    // not; the same holds for the two clears. That makes 2.
    model.setValue(3);
    model.setValue(3);
    model.setValue(std::nullopt);
    model.setValue(std::nullopt);
    EXPECT_EQ(changes["value"], 2);
    model.setStartingValues({1, 2});
    model.setStartingValues({1, 2, 3});
    model.setStartingValues({1, 2, 4});
    EXPECT_EQ(changes["startingValues"], 2);
    model.setSnap(false);
    model.setSnap(true);
    EXPECT_EQ(changes["snap"], 1);
    model.setMinimumValue(0);
    model.setMinimumValue(-1);
    EXPECT_EQ(changes["minimumValue"], 1);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // NaN never equals the stored NaN, so repeating the write notifies again.
    model.setIncrementBy(nan);
    model.setIncrementBy(nan);
    EXPECT_EQ(changes["incrementBy"], 2);
    // The closure changes nothing, yet the count goes from 2 to 3: in-place modification notifies
    // without comparing.
    model.modifyValue([](std::optional<double>&) {});
    EXPECT_EQ(changes["value"], 3);
    model.modifyStartingValues([](std::vector<double>& v) { v.push_back(1); });
    EXPECT_EQ(changes["startingValues"], 3);
    EXPECT_EQ(model.startingValues().size(), 4u);
}

TEST(SorelSliderModel, ReadsRegisterWithTracking) {
    auto const model = makeModel({1});
    Quenda::ObservationTracking tracking;
    (void)model.value();
    (void)model.snap();
    // Names appear in the order they were read.
    EXPECT_EQ(tracking.accessed(), (std::vector<std::string>{"value", "snap"}));
}

using SorelSliderModelDeathTest = ::testing::Test;

TEST(SorelSliderModelDeathTest, BadRangeStops) {
    // Every model here has bounds that fail lower <= upper. 5 and 1 are reversed, and a NaN bound
    // fails because any ordered comparison with NaN is false.
    EXPECT_DEATH((void)makeModel({}, 5, 1).range(), "Range requires lowerBound <= upperBound");
    EXPECT_DEATH((void)makeModel({}, 5, 1).snapped(2), "Range requires");
    EXPECT_DEATH(makeModel({}, std::numeric_limits<double>::quiet_NaN(), 1).setNormalizedValue(0.5), "Range requires");
    EXPECT_DEATH(makeModel({3}, 5, 1).rightIconClicked(), "Range requires");
}

} // namespace
