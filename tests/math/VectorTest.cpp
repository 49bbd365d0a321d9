/*
 * Checks the vector templates and the functions in Vector against results worked out by hand from
 * literal inputs. Two templated helpers hold the layout and arithmetic checks, and one test for
 * each helper runs it per element type, so covering a new type takes a line in both lists. The
 * tests share no state and can run in any order. Comparisons are exact where the result is
 * representable, and a small tolerance is used where pi or a square root comes in.
 */
#include "TarvoCore/math/Vector.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

using namespace TarvoCore::Foundation::Math;

namespace {

TEST(VectorTest, StorageOfThreeElementsIsPaddedToFour) {
    EXPECT_EQ(sizeof(vec<double, 3>), 32u);
    EXPECT_EQ(sizeof(vec<float, 3>), 16u);
    EXPECT_EQ(sizeof(vec<std::uint8_t, 3>), 4u);
    EXPECT_EQ(sizeof(vec<double, 2>), 16u);
    // Six elements take exactly 6 * 8 = 48 bytes: the rounding up seen with three is not applied
    // here.
    EXPECT_EQ(sizeof(vec<double, 6>), 48u);
    EXPECT_EQ(sizeof(packed_vec<float, 3>), 12u);
    EXPECT_EQ(sizeof(packed_vec<std::uint16_t, 3>), 6u);
    EXPECT_EQ(sizeof(packed_vec<Half, 4>), 8u);
    // The padding lane is read directly. It must start at zero and stay zero when the operator
    // adds it along with the others.
    double3 v{1.0, 2.0, 3.0};
    EXPECT_EQ(v.elements[3], 0.0);
    v = v + v;
    EXPECT_EQ(v.elements[3], 0.0);
}

template <typename T>
void checkPackedLayout() {
    // These fail at compile time, as soon as the helper is instantiated for a type whose layout
    // differs.
    static_assert(sizeof(packed_vec<T, 1>) == sizeof(T));
    static_assert(sizeof(packed_vec<T, 2>) == 2 * sizeof(T));
    static_assert(sizeof(packed_vec<T, 3>) == 3 * sizeof(T));
    static_assert(sizeof(packed_vec<T, 4>) == 4 * sizeof(T));
    static_assert(alignof(packed_vec<T, 3>) == alignof(T));
    static_assert(sizeof(vec<T, 3>) == sizeof(vec<T, 4>));
    packed_vec<T, 3> p[2];
    // No gaps between pixels either.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&p[1]) - reinterpret_cast<unsigned char*>(&p[0]),
              static_cast<std::ptrdiff_t>(3 * sizeof(T)));
}

TEST(VectorTest, PackedLayoutForEveryImageElementType) {
    checkPackedLayout<std::int8_t>();
    checkPackedLayout<std::int16_t>();
    checkPackedLayout<std::int32_t>();
    checkPackedLayout<std::int64_t>();
    checkPackedLayout<std::uint8_t>();
    checkPackedLayout<std::uint16_t>();
    checkPackedLayout<std::uint32_t>();
    checkPackedLayout<std::uint64_t>();
    checkPackedLayout<Half>();
    checkPackedLayout<float>();
    checkPackedLayout<double>();
    checkPackedLayout<long double>();
}

TEST(VectorTest, DefaultIsZero) {
    vec<long double, 4> v;
    for (auto e : v) {
        EXPECT_EQ(e, 0.0L);
    }
}

template <typename T>
void checkArithmetic() {
    // The values are small enough for std::int8_t, the largest result being 4 * 2 = 8. No element
    // of a is zero, so p / a is defined and gives b back exactly, as in 6 / 2 = 3.
    vec<T, 4> a{T(1), T(2), T(3), T(4)};
    vec<T, 4> b{T(4), T(3), T(2), T(1)};
    auto const s = a + b;
    auto const d = a - b;
    auto const p = a * b;
    auto const q = p / a;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i], T(5));
        // Narrow operands are promoted to int before the subtraction. For std::uint8_t, 1 - 4 is
        // -3 here but 253 in the vector, so the cast is needed to make them equal.
        EXPECT_EQ(d[i], static_cast<T>(a[i] - b[i]));
        EXPECT_EQ(q[i], b[i]);
    }
    EXPECT_EQ(p, (vec<T, 4>{T(4), T(6), T(6), T(4)}));
    EXPECT_EQ(a * T(2), (vec<T, 4>{T(2), T(4), T(6), T(8)}));
    EXPECT_EQ(T(2) * a, a * T(2));
    vec<T, 1> one{T(7)};
    EXPECT_EQ(one.x(), T(7));
}

TEST(VectorTest, ArithmeticForEveryElementType) {
    checkArithmetic<std::int8_t>();
    checkArithmetic<std::int16_t>();
    checkArithmetic<std::int32_t>();
    checkArithmetic<std::int64_t>();
    checkArithmetic<std::uint8_t>();
    checkArithmetic<std::uint16_t>();
    checkArithmetic<std::uint32_t>();
    checkArithmetic<std::uint64_t>();
    checkArithmetic<Half>();
    checkArithmetic<float>();
    checkArithmetic<double>();
    checkArithmetic<long double>();
}

TEST(VectorTest, NarrowIntegersWrap) {
    // 200 + 200 = 400 wraps to 400 - 256 = 144, while 100 + 100 still fits.
    vec<std::uint8_t, 2> a{200, 100};
    auto const s = a + a;
    EXPECT_EQ(s[0], 144);
    EXPECT_EQ(s[1], 200);
}

TEST(VectorTest, DotCrossAndNames) {
    double3 const x{1.0, 0.0, 0.0};
    double3 const y{0.0, 1.0, 0.0};
    EXPECT_EQ(Vector::cross(x, y), (double3{0.0, 0.0, 1.0}));
    EXPECT_EQ(Vector::dot(double3{1.0, 2.0, 3.0}, double3{4.0, 5.0, 6.0}), 32.0);
    // In two dimensions the cross product is a single number, here 1 * 1 - 0 * 0 = 1.
    EXPECT_EQ(Vector::cross(double2{1.0, 0.0}, double2{0.0, 1.0}), 1.0);
    double4 v{1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(v.x(), 1.0);
    EXPECT_EQ(v.y(), 2.0);
    EXPECT_EQ(v.z(), 3.0);
    EXPECT_EQ(v.w(), 4.0);
}

TEST(VectorTest, ScaledLengthAvoidsOverflowAndUnderflow) {
    struct Case {
        double3 v;
        double length;
    };
    // Squaring 3e200 overflows a double and squaring 3e-200 underflows to zero, so a plain root of
    // the summed squares would give infinity or 0 for those rows. The zero row catches a division
    // by the largest component, which would give NaN.
    Case const cases[] = {
        {{3.0, 4.0, 0.0}, 5.0},
        {{3e200, 4e200, 0.0}, 5e200},
        {{3e-200, 0.0, 4e-200}, 5e-200},
        {{0.0, 0.0, 0.0}, 0.0},
        {{2.0, 3.0, 6.0}, 7.0},
    };
    for (auto const& c : cases) {
        EXPECT_DOUBLE_EQ(Vector::length(c.v), c.length) << c.v[0];
    }
    EXPECT_EQ(Vector::length(double2{3e300, 4e300}), 5e300);
}

TEST(VectorTest, NormalizeGivesZeroForNearZeroLength) {
    EXPECT_EQ(Vector::normalize(double3{0.0, 0.0, 0.0}), (double3{}));
    // The length need not be exactly zero: 1e-17 already counts as too short to have a direction.
    EXPECT_EQ(Vector::normalize(double3{1e-17, 0.0, 0.0}), (double3{}));
    auto const n = Vector::normalize(double3{0.0, 0.0, -5.0});
    EXPECT_EQ(n, (double3{0.0, 0.0, -1.0}));
    // The squares of these components overflow, so the expected 0.7071 needs a length that is
    // scaled first.
    auto const big = Vector::normalize(double3{1e300, 1e300, 0.0});
    EXPECT_NEAR(big[0], std::numbers::sqrt2 / 2, 1e-15);
}

TEST(VectorTest, PackAndResize) {
    double3 const v{1.0, 2.0, 3.0};
    auto const p = Vector::pack(v);
    EXPECT_EQ(p[2], 3.0);
    EXPECT_EQ(Vector::unpack(p), v);
    // Growing fills the new component with the second argument; shrinking drops the trailing ones.
    EXPECT_EQ(Vector::resize<4>(v, 1.0), (double4{1.0, 2.0, 3.0, 1.0}));
    EXPECT_EQ(Vector::resize<2>(v), (double2{1.0, 2.0}));
}

TEST(VectorTest, UnsignedAngle) {
    struct Case {
        double2 a, b;
        double angle;
    };
    // A zero vector on either side gives 0 rather than NaN. Turning either way from the x axis
    // gives the same pi / 2, and the inputs need not have unit length.
    Case const cases[] = {
        {{1.0, 0.0}, {0.0, 0.0}, 0.0},
        {{0.0, 0.0}, {1.0, 0.0}, 0.0},
        {{1.0, 0.0}, {-1.0, 0.0}, std::numbers::pi},
        {{1.0, 0.0}, {0.0, -1.0}, std::numbers::pi / 2},
        {{1.0, 0.0}, {0.0, 1.0}, std::numbers::pi / 2},
        {{2.0, 0.0}, {3.0, 0.0}, 0.0},
        {{1.0, 1.0}, {1.0, 0.0}, std::numbers::pi / 4},
    };
    for (auto const& c : cases) {
        EXPECT_NEAR(Vector::unsignedAngle(c.a, c.b), c.angle, 1e-15);
    }
}

TEST(VectorTest, DistanceEuclideanSquared) {
    // The differences are 3 and 4, so 9 + 16 = 25 with no root taken.
    EXPECT_EQ(Vector::distanceEuclideanSquared(float2{1.0f, 2.0f}, float2{4.0f, 6.0f}), 25.0f);
    EXPECT_EQ(Vector::distanceEuclideanSquared(float2{}, float2{}), 0.0f);
}

} // namespace
