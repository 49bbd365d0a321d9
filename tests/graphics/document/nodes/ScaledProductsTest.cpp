/*
 * Checks timesAxisScaling and axisScalingTimes against the general matrix product, demanding the
 * same bits in all sixteen elements. One table of matrices is crossed with one list of factors;
 * each combination writes the scaling out as a full matrix, multiplies it the ordinary way and
 * compares the shortcut's result with that. Operand order matters: the first test has the scaling
 * on the right of the matrix, the second has a scaling with a shift on the left. The comparison
 * yields text, so an empty string means agreement.
 */
#include "TarvoCore/graphics/document/nodes/ScaledProducts.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace {

namespace Math = TarvoCore::Foundation::Math;
namespace Detail = TarvoCore::Graphics::Document::Nodes::Detail;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Half of this value rounds to zero, so the factor 0.5 makes its products underflow completely.
constexpr double tiny = std::numeric_limits<double>::denorm_min();

// Element by element, by bits: the sign of a zero and NaN count.
std::string differences(const Math::double4x4& got, const Math::double4x4& want) {
    std::string text;
    for (std::size_t i = 0; i < 16; ++i) {
        // A plain == would accept 0.0 for -0.0 and reject a NaN against itself. The text shows six
        // decimals, so two numbers can print alike and still be listed.
        if (std::bit_cast<std::uint64_t>(got.elements[i]) != std::bit_cast<std::uint64_t>(want.elements[i])) {
            text += " [" + std::to_string(i) + "] " + std::to_string(got.elements[i]) + " vs " +
                    std::to_string(want.elements[i]);
        }
    }
    return text;
}

// Elements without a parameter keep their identity values. The shift sits in row 3, not in the
// last column.
Math::double4x4 rows(double a0, double a1, double b0, double b1, double c2, double t0, double t1, double t2) {
    Math::double4x4 m = Math::double4x4::identity();
    m(0, 0) = a0;
    m(0, 1) = a1;
    m(1, 0) = b0;
    m(1, 1) = b1;
    m(2, 2) = c2;
    m(3, 0) = t0;
    m(3, 1) = t1;
    m(3, 2) = t2;
    return m;
}

// Every element its own value, the last column too.
Math::double4x4 full() {
    Math::double4x4 m;
    for (std::size_t i = 0; i < 16; ++i) {
        m.elements[i] = (i % 3 == 0 ? -1.0 : 1.0) * (0.1 + static_cast<double>(i) / 7.0);
    }
    // The formula gives about 0.814 here; a negative zero among otherwise nonzero elements tests
    // that its sign is carried through.
    m.elements[5] = -0.0;
    return m;
}

struct Case {
    const char* name;
    Math::double4x4 m;
};

// Matrices with the elements that make a written-out product go wrong:
// negative zeros, products that cancel or underflow, large and non-finite
// values, NaN.
const Case cases[] = {
    {"identity", Math::double4x4::identity()},
    {"plain box", rows(100.0, 0.0, 0.0, 50.0, 1.0, 10.0, 10.0, 0.0)},
    {"turned and sheared", rows(30.0, 12.5, -4.0, 70.0, 1.0, -3.25, 7.5, 0.0)},
    {"negative zeros", rows(-0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0)},
    {"mirrored", rows(-8.0, -0.0, 0.0, -2.0, -1.0, -0.0, 5.0, -0.0)},
    {"underflowing", rows(tiny, -tiny, 1e-300, -1e-300, tiny, -tiny, 1e-310, 0.0)},
    {"overflowing", rows(1e308, -1e308, 1.7e308, 3.0, 1.0, -1e308, 1e308, 0.0)},
    {"every element", full()},
    {"thirds", rows(1.0 / 3.0, 2.0 / 3.0, -1.0 / 7.0, 0.1, 0.3, 0.7, -0.2, 0.9)},
    {"infinite", rows(inf, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0)},
    {"negative infinite translation", rows(1.0, 0.0, 0.0, 1.0, 1.0, -inf, 0.0, 0.0)},
    {"NaN", rows(1.0, nan, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0)},
};

const double factors[] = {1.0, 2.0, 0.5, -3.0, 0.0, -0.0, 1.0 / 3.0, 1e300, tiny, inf, nan};

TEST(ScaledProductsTest, TimesAxisScalingIsTheFusedProductBitForBit) {
    for (const Case& c : cases) {
        for (const double sx : factors) {
            // The last entry repeats sx, which adds uniform scaling, with NaN or infinity on both
            // axes at once.
            for (const double sy : {1.0, -0.0, 4.0, sx}) {
                SCOPED_TRACE(std::string(c.name) + " sx " + std::to_string(sx) + " sy " + std::to_string(sy));
                Math::double4x4 s = Math::double4x4::identity();
                s(0, 0) = sx;
                s(1, 1) = sy;
                EXPECT_EQ(differences(Detail::timesAxisScaling(c.m, sx, sy), c.m * s), "");
            }
        }
    }
}

TEST(ScaledProductsTest, AxisScalingTimesIsTheFusedProductBitForBit) {
    for (const Case& c : cases) {
        for (const double g : factors) {
            for (const double t : {0.0, -0.0, -1.5, 1.0 / 3.0, -1e308, nan}) {
                SCOPED_TRACE(std::string(c.name) + " g " + std::to_string(g) + " t " + std::to_string(t));
                // Scaling about a pivot as the hover zones do: the shift is
                // pivot·(1 − g), one axis at a time.
                const double gx = g;
                // The two axes get their values by different routes, so mixing them up shows. With
                // g = 2 and t = -1.5, gy is 3 and ty is -1.5 · (1 - 3) = 3, while tx stays -1.5.
                const double gy = 1.0 + g;
                const double tx = t;
                const double ty = t * (1.0 - gy);
                Math::double4x4 h = Math::double4x4::identity();
                h(0, 0) = gx;
                h(1, 1) = gy;
                h(3, 0) = tx;
                h(3, 1) = ty;
                EXPECT_EQ(differences(Detail::axisScalingTimes(gx, gy, tx, ty, c.m), h * c.m), "");
            }
        }
    }
}

} // namespace
