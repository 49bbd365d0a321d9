/*
 * Checks how a width profile is read at a position: unsorted stops are put in order and blended,
 * positions outside them take the nearest stop, and missing, repeated, NaN or very many stops
 * still give a usable pair of factors.
 */
#include "TarvoCore/math/StrokeStyle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Offset = TarvoCore::Foundation::Offset;
using Path::Point;

TEST(StrokeStyle, ProfileLookupTable) {
    Offset::WidthProfile linear;
    // Given out of order on purpose.
    linear.stops = {{1.0, {0.0, 2.0}}, {0.0, {1.0, 1.0}}, {0.5, {2.0, 0.5}}};
    // Copied before the interpolation changes, so both profiles hold the same unsorted stops and
    // differ in the blend alone.
    Offset::WidthProfile smooth = linear;
    smooth.interpolation = 1;
    struct Case {
        Offset::WidthProfile const* profile;
        double t;
        Point expected;
    };
    Case const cases[] = {
        {&linear, -1.0, {1.0, 1.0}},   // before the first stop
        {&linear, 0.0, {1.0, 1.0}},
        {&linear, 0.25, {1.5, 0.75}},
        {&linear, 0.5, {2.0, 0.5}},
        {&linear, 0.75, {1.0, 1.25}},
        {&linear, 1.0, {0.0, 2.0}},
        {&linear, 3.0, {0.0, 2.0}},    // after the last stop
        {&smooth, 0.25, {1.5, 0.75}},  // smoothstep(1/2) = 1/2
        {&smooth, 0.125, {1.15625, 0.921875}}, // smoothstep(1/4) = 5/32
    };
    for (Case const& c : cases) {
        Point const got = c.profile->at(c.t);
        EXPECT_DOUBLE_EQ(got[0], c.expected[0]) << "t " << c.t;
        EXPECT_DOUBLE_EQ(got[1], c.expected[1]) << "t " << c.t;
    }
}

TEST(StrokeStyle, ProfileWithoutStopsIsOne) {
    Offset::WidthProfile const none;
    EXPECT_EQ(none.at(0.3), (Point{1.0, 1.0}));
}

TEST(StrokeStyle, EqualPositionsJumpToTheLaterStop) {
    Offset::WidthProfile step;
    // The two stops at 0.5 have no length between them, so a blend there would divide zero by
    // zero. 0.75 lies halfway from 3 to 5 and gives 4.
    step.stops = {{0.0, {1.0, 1.0}}, {0.5, {3.0, 3.0}}, {0.5, {3.0, 3.0}}, {1.0, {5.0, 5.0}}};
    EXPECT_EQ(step.at(0.5), (Point{3.0, 3.0}));
    EXPECT_EQ(step.at(0.75), (Point{4.0, 4.0}));
}

TEST(StrokeStyle, NaNPositionsDoNotBreakTheLookup) {
    Offset::WidthProfile odd;
    // NaN compares false with every number, so a plain "less than" on positions is no valid sort
    // order here. The lookup at −1 must still land on the first stop with a real position.
    odd.stops = {{NAN, {9.0, 9.0}}, {0.0, {1.0, 1.0}}, {1.0, {3.0, 3.0}}, {NAN, {7.0, 7.0}}};
    Point const got = odd.at(-1.0);
    EXPECT_EQ(got, (Point{1.0, 1.0}));
}

} // namespace

namespace {

TEST(StrokeStyle, ManyStopsInterpolateBetweenNeighbours) {
    Offset::WidthProfile many;
    // Counting down makes the 1001 stops arrive in reverse. The first factor alternates between 0
    // and 1, so picking a wrong pair of neighbours shows in the result.
    for (int i = 1000; i >= 0; --i) {
        many.stops.push_back({i / 1000.0, {static_cast<double>(i % 2), 1.0}});
    }
    // Between stops 500 (x 0) and 501 (x 1).
    Point const got = many.at(0.5005);
    EXPECT_NEAR(got[0], 0.5, 1e-9);
    EXPECT_EQ(got[1], 1.0);
    Offset::WidthProfile nan;
    nan.stops = {{NAN, {4.0, 4.0}}, {NAN, {5.0, 5.0}}};
    Point const n = nan.at(0.5);
    // With no real position to order by, either stop may win, but the answer must be one of them
    // and not a NaN blend.
    EXPECT_TRUE(n == (Point{4.0, 4.0}) || n == (Point{5.0, 5.0}));
}

} // namespace
