/*
 * Pins the thresholds of the two point comparisons and of the zero test, along with their answers
 * for NaN and for overflowing distances.
 */
#include "TarvoCore/geometry/GeometryTolerance.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TarvoCore;
using Point = Foundation::Math::Vector::vec<double, 2>;

TEST(GeometryTolerance, CoincidingPoints) {
    struct Case {
        Point a;
        Point b;
        bool coincide;
        bool forSelection;
    };
    // The rows sit close to each limit: 0.004 squared is 1.6e-5, just above 2^-16 (about 1.53e-5),
    // and 0.35 squared is 0.1225, just below 2^-3. Points 2e300 apart square to infinity and must
    // still count as apart.
    Case const cases[] = {
        {{0, 0}, {0, 0}, true, true},
        {{0, 0}, {0x1p-8, 0}, true, true},   // d² = 2^-16: still inside by the relative term
        {{0, 0}, {0.004, 0}, false, true},
        {{5, 5}, {5.35, 5}, false, true},
        {{5, 5}, {5.36, 5}, false, false},   // d² = 0.1296 > 2^-3
        {{0, 0}, {NAN, 0}, false, false},
        {{1e300, 0}, {-1e300, 0}, false, false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Data::geometryPointsCoincide(c.a, c.b), c.coincide) << c.b[0];
        EXPECT_EQ(Data::geometryPointsCoincideForSelection(c.a, c.b), c.forSelection) << c.b[0];
    }
}

TEST(GeometryTolerance, NearZero) {
    EXPECT_TRUE(Data::geometryNearZero(0.0));
    EXPECT_TRUE(Data::geometryNearZero(0x1p-53));
    EXPECT_TRUE(Data::geometryNearZero(0x1p-52)); // 2^-52 < 2^-52·(1 + 2^-50)
    EXPECT_FALSE(Data::geometryNearZero(0x1p-51));
    // A plain "less than" would let negative values through; 1e-15 is about 4.5 times 2^-52.
    EXPECT_FALSE(Data::geometryNearZero(-1e-15));
    EXPECT_FALSE(Data::geometryNearZero(NAN));
}

} // namespace
