/*
 * Holds the fused multiply-add kernels to identical bits whether they run in portable code or use
 * the processor's instruction. Horner evaluation, 4x4 products, curve subdivision and strided dot
 * products run with both Kernel values and are compared with each other or with plain std::fma
 * loops. Comparison goes through sameBits, since == would accept −0 for +0 and reject a pair of
 * NaNs. A last test reaches the arithmetic through the matrix operators.
 */
#include "TarvoCore/math/FusedMultiplyAdd.hpp"

#include "TarvoCore/math/Matrix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

namespace Fused = TarvoCore::Foundation::Math::Fused;
using Fused::Kernel;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Identical bits, or NaN on both sides (NaN payloads are not compared).
::testing::AssertionResult sameBits(double x, double y) {
    if ((std::isnan(x) && std::isnan(y)) || std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << std::hexfloat << x << " != " << y;
}

// Hard cases for one fused step s + a·b, as the polynomial a·x + s.
struct Step {
    double a;
    double b;
    double s;
};

// Beside rounding, the rows probe the limits of the format: 0.75 · 2^-1074 rounds up to 2^-1074,
// 2^-1022 · 2^-52 − 2^-1074 cancels to 0, and inf · 0 yields NaN.
Step const steps[] = {
    {1.0 + 0x1p-27, 1.0 - 0x1p-27, -1.0}, // the unfused product rounds to 1 and gives 0
    {0.1, 10.0, -1.0},
    {0x1.fffffffffffffp+1023, 2.0, -inf},  // the product overflows, the sum does not exist
    {0x1.fffffffffffffp+1023, 1.0, 0x1.fffffffffffffp+1023},
    {0x1p-1074, 0.5, 0.0},                 // half the smallest subnormal: rounds to even
    {0x1p-1074, 0.75, 0.0},
    {0x1p-1022, 0x1p-52, -0x1p-1074},
    {-0.0, 0.0, -0.0},
    {0.0, -1.0, 0.0},
    {inf, 0.0, 1.0},
    {nan, 1.0, 1.0},
    {3.0, 1.0 / 3.0, -1.0},
    {-0x1.6a09e667f3bcdp+0, 0x1.6a09e667f3bcdp+0, 2.0},
};

TEST(FusedMultiplyAdd, KnownExactResults) {
    // (1 + 2^-27)(1 − 2^-27) − 1 = −2^-54 exactly.
    double const c[] = {-1.0, 1.0 + 0x1p-27};
    EXPECT_EQ(Fused::horner(c, 2, 1.0 - 0x1p-27), -0x1p-54);
    // 0.1·10 − 1 with 0.1 = 0x1.999999999999ap-4: 2^-54.
    double const d[] = {-1.0, 0.1};
    EXPECT_EQ(Fused::horner(d, 2, 10.0), 0x1p-54);
    // With a count of 0 the pointer is not needed and the empty sum is 0.
    EXPECT_EQ(Fused::horner(nullptr, 0, 3.0), 0.0);
}

TEST(FusedMultiplyAdd, BothKernelsGiveIdenticalBits) {
    if (!Fused::hardware()) {
        GTEST_SKIP() << "this processor has no fused multiply-add instruction";
    }
    for (Step const& step : steps) {
        double const c[] = {step.s, step.a};
        double const portable = Fused::horner(c, 2, step.b, Kernel::Portable);
        EXPECT_TRUE(sameBits(portable, Fused::horner(c, 2, step.b, Kernel::Hardware))) << step.a << " " << step.b;
        // Horner's scheme starts from 0, which turns a leading −0 into +0.
        EXPECT_TRUE(sameBits(portable, std::fma(std::fma(0.0, step.b, step.a), step.b, step.s)))
            << step.a << " " << step.b;
    }
    // (x − 1)^5 expanded, evaluated next to its root where every step cancels.
    double const wilkinson[] = {-1.0, 5.0, -10.0, 10.0, -5.0, 1.0};
    // The step 2^-26 is exact at this magnitude, so x does not drift over the 128 points. The true
    // value is at most 2^-100 in size, far below the rounding of the terms, so any difference in
    // rounding shows.
    for (double x = 1.0 - 0x1p-20; x < 1.0 + 0x1p-20; x += 0x1p-26) {
        EXPECT_TRUE(sameBits(Fused::horner(wilkinson, 6, x, Kernel::Portable),
                             Fused::horner(wilkinson, 6, x, Kernel::Hardware)));
    }
    // Products of matrices of mixed magnitude and sign, against the plain loop.
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-60, 60);
    // C++ leaves open which argument is drawn first, so the numbers can differ between compilers;
    // the checks do not depend on particular values.
    auto element = [&] { return std::ldexp(mantissa(rng), exponent(rng)); };
    for (int trial = 0; trial < 200; ++trial) {
        double a[16];
        double b[16];
        double v[4];
        for (int i = 0; i < 16; ++i) {
            a[i] = element();
            b[i] = element();
        }
        for (double& x : v) {
            x = element();
        }
        double portable[16];
        double hardware[16];
        Fused::product4x4(a, b, portable, Kernel::Portable);
        Fused::product4x4(a, b, hardware, Kernel::Hardware);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // The reference starts at 0 and adds in ascending k. Rounding depends on that
                // order, so both kernels have to keep it.
                double s = 0.0;
                for (int k = 0; k < 4; ++k) {
                    s = std::fma(a[i * 4 + k], b[k * 4 + j], s);
                }
                EXPECT_TRUE(sameBits(portable[i * 4 + j], s)) << "trial " << trial;
                EXPECT_TRUE(sameBits(hardware[i * 4 + j], s)) << "trial " << trial;
            }
        }
        double rowPortable[4];
        double rowHardware[4];
        Fused::rowTimes4x4(v, a, rowPortable, Kernel::Portable);
        Fused::rowTimes4x4(v, a, rowHardware, Kernel::Hardware);
        for (int j = 0; j < 4; ++j) {
            EXPECT_TRUE(sameBits(rowPortable[j], rowHardware[j])) << "trial " << trial;
        }
    }
}

// The curve kernels against their plain std::fma forms, on both paths.
TEST(FusedMultiplyAdd, CurveKernelsGiveIdenticalBitsOnBothPaths) {
    std::mt19937_64 rng(29);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_int_distribution<int> count(2, 4);
    auto element = [&] { return std::ldexp(mantissa(rng), exponent(rng)); };
    // b · t is rounded before the fused step adds a · (1 − t); swapping the two roles could change
    // the last bit.
    auto lerp = [](double a, double b, double t) { return std::fma(a, 1.0 - t, b * t); };
    double const parameters[] = {0.5, 1.0 / 3.0, 0x1p-40, 1.0 - 0x1p-53, 0.0, 1.0, 0.7};
    for (int trial = 0; trial < 300; ++trial) {
        std::size_t const n = static_cast<std::size_t>(count(rng));
        // Up to four points with x and y interleaved. All eight slots are filled even for a
        // smaller n, because the dot product at the end reads them all.
        double q[8];
        for (double& x : q) {
            x = element();
        }
        double const t = parameters[static_cast<std::size_t>(trial) % std::size(parameters)];
        // The triangle, row by row.
        double rows[4][8];
        std::copy(q, q + 8, rows[0]);
        for (std::size_t r = 1; r < n; ++r) {
            for (std::size_t i = 0; i + r < n; ++i) {
                rows[r][2 * i] = lerp(rows[r - 1][2 * i], rows[r - 1][2 * i + 2], t);
                rows[r][2 * i + 1] = lerp(rows[r - 1][2 * i + 1], rows[r - 1][2 * i + 3], t);
            }
        }
        for (Kernel kernel : {Kernel::Portable, Kernel::Hardware}) {
            double start[8];
            double end[8];
            Fused::subdivide(q, n, t, start, end, kernel);
            for (std::size_t r = 0; r < n; ++r) {
                for (std::size_t c = 0; c < 2; ++c) {
                    // The first half takes the first point of each row and the second half the
                    // last, filled from the back. The single point of the last row is the split
                    // point and appears in both.
                    EXPECT_TRUE(sameBits(start[2 * r + c], rows[r][c])) << "trial " << trial;
                    EXPECT_TRUE(sameBits(end[2 * (n - 1 - r) + c], rows[r][2 * (n - 1 - r) + c])) << "trial " << trial;
                }
            }
            double only[8] = {};
            // A null start asks for the second half alone, which must not change its bits.
            Fused::subdivide(q, n, t, nullptr, only, kernel);
            EXPECT_TRUE(std::equal(only, only + 2 * n, end, [](double x, double y) { return sameBits(x, y); }));
        }
        // A strided dot product: a row of q against every other element.
        double reference = 0.0;
        for (std::size_t i = 0; i < 4; ++i) {
            // The strides 1 and 2 pair q[0] to q[3] with q[1], q[3], q[5] and q[7].
            reference = std::fma(q[i], q[2 * i + 1], reference);
        }
        EXPECT_TRUE(sameBits(Fused::dot(q, 1, q + 1, 2, 4, Kernel::Portable), reference));
        EXPECT_TRUE(sameBits(Fused::dot(q, 1, q + 1, 2, 4, Kernel::Hardware), reference));
    }
    double const unchanged[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    double out[8] = {};
    // Five points and one point lie just outside the supported counts of 2 to 4.
    Fused::subdivide(unchanged, 5, 0.5, out, out);
    Fused::subdivide(unchanged, 1, 0.5, out, out);
    EXPECT_TRUE(std::all_of(out, out + 8, [](double x) { return x == 0.0; })); // other counts write nothing
    EXPECT_EQ(Fused::dot(unchanged, 1, unchanged, 1, 0), 0.0);
}

TEST(FusedMultiplyAdd, MatrixOperatorsUseTheKernels) {
    using namespace TarvoCore::Foundation::Math;
    // Vectors are rows, so the translation acts first: (1 + 10) · 2 = 22, where the opposite order
    // would give 12.
    double4x4 const m = Matrix::then(Matrix::translation(double3{10.0, 0.0, 0.0}), Matrix::scaling(double3{2.0, 2.0, 1.0}));
    Vector::vec<double, 4> const p = Vector::vec<double, 4>{1.0, 0.0, 0.0, 1.0} * m;
    EXPECT_EQ(p[0], 22.0);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(p[3], 1.0);
    double4x4 const twice = m * m;
    EXPECT_EQ(twice(0, 0), 4.0);
    EXPECT_EQ(twice(3, 0), 60.0); // ((x + 10)·2 + 10)·2 = 4x + 60
}

} // namespace
