/*
 * Pins down the scalar helpers at the values where their answers change: zero tests, angle
 * conversion and index clamping. Most tests walk a small table of inputs and expected results, and
 * results are compared exactly, so a change in rounding or in the order of operations can make
 * them fail.
 */
#include "TarvoCore/math/Scalar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace Scalar = TarvoCore::Foundation::Math::Scalar;

namespace {

struct NearZeroCase {
    double x;
    bool zero;
};

TEST(ScalarTest, NearZeroDoubleUsesTheRelativeAndAbsoluteTerms) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    // The bound is |x|·2^-50 + 2^-52 and x must be strictly below it. At 2^-51 it is barely above
    // 2^-52, so the answer is false. For infinity the bound is infinite as well, and NaN fails any
    // comparison, so neither counts as zero.
    NearZeroCase const cases[] = {
        {0.0, true},
        {-0.0, true},
        {0x1p-53, true},
        {0x1p-52, true},                      // 2^-52 < 2^-52·2^-50 + 2^-52
        {std::nextafter(0x1p-52, 1.0), true}, // still under the relative term
        {0x1p-52 + 0x1p-103, true},
        {0x1p-52 + 0x1p-102, false},          // the bound rounds to x itself: not below
        {0x1p-51, false},
        {-0x1p-51, false},
        {1e-15, false},
        {1.0, false},
        {nan, false},
        {inf, false},
        {-inf, false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Scalar::nearZero(c.x), c.zero) << "x = " << c.x;
    }
}

// The values fit the 80-bit format, whose 64-bit significand gives a spacing of 2^-63 at 1. A long
// double of another format would need other cases.
TEST(ScalarTest, NearZeroExtendedUsesItsOwnEpsilon) {
    struct Case {
        long double x;
        bool zero;
    };
    Case const cases[] = {
        {0x1p-63L, true},
        {0x1p-62L, false},
        {0x1p-53L, false}, // zero in double, not in the 80-bit type
        {std::numeric_limits<long double>::quiet_NaN(), false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Scalar::nearZero(c.x), c.zero) << "x = " << static_cast<double>(c.x);
    }
    EXPECT_EQ(Scalar::epsilon<long double>, 0x1p-63L);
}

TEST(ScalarTest, NearZeroWithOwnTolerance) {
    // The tolerance 2^-24 is about 5.96e-8, between the two inputs.
    EXPECT_TRUE(Scalar::nearZero(1e-8, 0x1p-24));
    EXPECT_FALSE(Scalar::nearZero(1e-7, 0x1p-24));
    EXPECT_FALSE(Scalar::nearZero(std::numeric_limits<double>::quiet_NaN(), 1.0));
}

TEST(ScalarTest, NearlyEqual) {
    EXPECT_TRUE(Scalar::nearlyEqual(1.0 + 0x1p-52, 1.0));
    EXPECT_FALSE(Scalar::nearlyEqual(1.0 + 0x1p-51, 1.0));
}

// Exact comparison: a result one rounding step away from 30 or 45 fails.
TEST(ScalarTest, DegreesIsExactForCommonAngles) {
    struct Case {
        double radians;
        double degrees;
    };
    Case const cases[] = {
        {std::numbers::pi, 180.0},
        {std::numbers::pi / 2, 90.0},
        {std::numbers::pi / 4, 45.0},
        {std::numbers::pi / 6, 30.0},
        {0.0, 0.0},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Scalar::degrees(c.radians), c.degrees);
    }
}

TEST(ScalarTest, RadiansMultipliesByPiThenDividesBy180) {
    EXPECT_EQ(Scalar::radians(180.0), std::numbers::pi);
    // Written in the same order as the name says, since a precomputed factor pi / 180 could round
    // differently.
    EXPECT_EQ(Scalar::radians(90.0), std::numbers::pi * 90.0 / 180.0);
}

TEST(ScalarTest, TilingClampToEdge) {
    struct Case {
        int index;
        int count;
        int expected;
    };
    // Indices are limited to 0 through count - 1. For a count of 0 that upper limit is -1 and the
    // lower one wins, so 7 gives 0. The smallest int is written as a subtraction because
    // 2147483648 does not fit in an int.
    Case const cases[] = {
        {-1, 10, 0}, {0, 10, 0}, {5, 10, 5}, {9, 10, 9}, {10, 10, 9}, {1000, 10, 9}, {-2147483647 - 1, 1, 0},
        {3, 1, 0},   {7, 0, 0},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Scalar::tilingClampToEdge(c.index, c.count), c.expected) << c.index << " " << c.count;
    }
}

} // namespace
