/*
 * Checks a search that narrows a bracket [lo, hi] around a function's minimum by comparing its
 * values at two inner points. Either a step limit or a target width ends the narrowing, and the
 * tests set one of them so loosely that the other decides. Counting lambdas pin the number of
 * evaluations as well as the resulting bracket.
 */
#include "TarvoCore/math/GoldenSection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using TarvoCore::Foundation::Math::Scalar::goldenSectionNarrow;

TEST(GoldenSection, FirstStepKeepsTheSideOfTheSmallerValue) {
    // Inner points of [0, 1]: 0.3819660112501051 and 0.6180339887498949.
    int calls = 0;
    auto left = [&](double x) {
        ++calls;
        return x;
    };
    auto const a = goldenSectionNarrow(left, 0.0, 1.0, 1, 0.0);
    EXPECT_EQ(a.lo, 0.0);
    EXPECT_DOUBLE_EQ(a.hi, 0.6180339887498949);
    // Two calls for the starting inner points and one for the step; a step reuses the inner point
    // it keeps.
    EXPECT_EQ(calls, 3);
    auto const b = goldenSectionNarrow([](double x) { return -x; }, 0.0, 1.0, 1, 0.0);
    EXPECT_DOUBLE_EQ(b.lo, 0.3819660112501051);
    EXPECT_EQ(b.hi, 1.0);
}

TEST(GoldenSection, TiesAndNaNKeepTheUpperSide) {
    // Only a strictly smaller value at the lower point keeps the lower side. Equal values and
    // comparisons with NaN both fail that test, so lo moves up.
    auto const flat = goldenSectionNarrow([](double) { return 1.0; }, 0.0, 1.0, 1, 0.0);
    EXPECT_DOUBLE_EQ(flat.lo, 0.3819660112501051);
    auto const nan =
        goldenSectionNarrow([](double) { return std::numeric_limits<double>::quiet_NaN(); }, 0.0, 1.0, 1, 0.0);
    EXPECT_DOUBLE_EQ(nan.lo, 0.3819660112501051);
    EXPECT_EQ(nan.hi, 1.0);
}

TEST(GoldenSection, NarrowsAroundTheMinimumUntilTheWidthIsReached) {
    auto const r = goldenSectionNarrow([](double x) { return (x - 0.3) * (x - 0.3); }, 0.0, 1.0, 200, 1e-9);
    EXPECT_LE(r.lo, 0.3);
    EXPECT_GE(r.hi, 0.3);
    EXPECT_LE(r.hi - r.lo, 1e-9);
    // 0.618^43 < 1e-9 < 0.618^42: the width stops it after 44 steps at the most.
    EXPECT_GT(r.hi - r.lo, 1e-9 * 0.6180339887498949 * 0.6180339887498949);
}

TEST(GoldenSection, StepLimitStopsBeforeTheWidth) {
    int calls = 0;
    auto f = [&](double x) {
        ++calls;
        return std::fabs(x - 2.0);
    };
    auto const r = goldenSectionNarrow(f, 0.0, 4.0, 5, 1e-12);
    EXPECT_EQ(calls, 7);
    // Five steps leave 4 · 0.618^5 ≈ 0.361, far wider than 1e-12, so the limit is what stopped it.
    EXPECT_NEAR(r.hi - r.lo, 4.0 * std::pow(0.6180339887498949, 5), 1e-12);
    EXPECT_LE(r.lo, 2.0);
    EXPECT_GE(r.hi, 2.0);
}

TEST(GoldenSection, NoStepsLeaveTheBracket) {
    auto const r = goldenSectionNarrow([](double x) { return x; }, -1.0, 3.0, 0, 0.0);
    EXPECT_EQ(r.lo, -1.0);
    EXPECT_EQ(r.hi, 3.0);
}

} // namespace
