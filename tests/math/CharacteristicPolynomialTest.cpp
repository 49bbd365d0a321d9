/*
 * Checks the coefficients of det(λI − M), highest power first, against matrices worked out by hand
 * and against the trace and determinant of random ones. A helper wraps a flat row-major list in a
 * slice for the fixed cases, while other tests slice a larger matrix so that the row stride
 * differs from the width. Further tests check that mirroring transforms are told apart by the sign
 * of their determinant, and that a NaN entry reaches the constant term.
 */
#include "TarvoCore/math/CharacteristicPolynomial.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace TarvoCore::Foundation::Math;
using Matrix::dynamic_matrix;
using Matrix::slice_matrix;

namespace {

// Rows are cols elements apart and columns one apart, so the list is read row by row. The slice
// points into elements, which therefore has to outlive the call.
std::vector<double> coefficients(std::vector<double> elements, std::uint64_t rows, std::uint64_t cols) {
    slice_matrix<double const> const s{elements.data(), rows, cols, cols, 1};
    auto const c = Matrix::berkowitzVector(s);
    EXPECT_EQ(c.cols, 1u);
    EXPECT_EQ(c.rows, c.elements.size());
    return c.elements;
}

TEST(CharacteristicPolynomialTest, KnownMatrices) {
    struct Case {
        char const* name;
        std::vector<double> elements;
        std::uint64_t rows, cols;
        std::vector<double> expected;
    };
    // For diag(2, 3, 4) the terms are −(2 + 3 + 4) = −9, 2·3 + 2·4 + 3·4 = 26 and −(2·3·4) = −24.
    // Small whole numbers are exact in a double, so the results are compared without a tolerance.
    Case const cases[] = {
        {"identity 3", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 3, 3, {1, -3, 3, -1}},
        {"diag(2, 3, 4)", {2, 0, 0, 0, 3, 0, 0, 0, 4}, 3, 3, {1, -9, 26, -24}},
        {"diag(-1, 1, 1)", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, 3, 3, {1, -1, -1, 1}},
        {"1x1", {5}, 1, 1, {1, -5}},
        {"empty", {}, 0, 3, {1}},
        {"2x3 uses its 2x2", {1, 2, 99, 3, 4, 99}, 2, 3, {1, -5, -2}},
        // λ² − trace·λ + det.
        {"2x2", {0, 1, -1, 0}, 2, 2, {1, 0, 1}},
        // A companion matrix of λ³ − 6λ² + 11λ − 6 (roots 1, 2, 3).
        {"companion", {0, 1, 0, 0, 0, 1, 6, -11, 6}, 3, 3, {1, -6, 11, -6}},
        // An upper triangular 4×4: the product of (λ − d_i).
        {"triangular 4", {1, 5, 7, 9, 0, 2, 3, 4, 0, 0, -1, 8, 0, 0, 0, 3}, 4, 4, {1, -5, 5, 5, -6}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(coefficients(c.elements, c.rows, c.cols), c.expected) << c.name;
    }
}

TEST(CharacteristicPolynomialTest, StridedSliceGivesTheDenseAnswer) {
    // The sevens lie outside the 3×3 block. If the stride were taken as 3 instead of 4, they would
    // enter the result.
    double4x4 const m{2, 1, 0, 7, 1, 3, 1, 7, 0, 1, 4, 7, 7, 7, 7, 7};
    auto const fromSlice = Matrix::berkowitzVector(Matrix::slice(m, 0, 0, 3, 3));
    EXPECT_EQ(fromSlice.elements, coefficients({2, 1, 0, 1, 3, 1, 0, 1, 4}, 3, 3));
    // trace 9, sum of principal 2×2 minors 5 + 8 + 11 = 24, det 18.
    EXPECT_EQ(fromSlice.elements, (std::vector<double>{1, -9, 24, -18}));
    // The mutable slice behaves the same.
    double4x4 copy = m;
    EXPECT_EQ(Matrix::berkowitzVector(Matrix::slice(copy, 0, 0, 3, 3)).elements, fromSlice.elements);
}

TEST(CharacteristicPolynomialTest, LastCoefficientIsSignedDeterminant) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    for (int n = 0; n < 100; ++n) {
        double3x3 m;
        for (auto& e : m.elements) {
            e = value(random);
        }
        auto const c = Matrix::berkowitzVector(Matrix::slice(m, 0, 0, 3, 3));
        // The constant term is det(−M), which for three rows equals −det(M); hence the minus sign.
        // The second coefficient is −trace in the same way.
        EXPECT_NEAR(-c.elements[3], Matrix::determinant(m), 1e-12) << "case " << n;
        double const trace = m(0, 0) + m(1, 1) + m(2, 2);
        EXPECT_NEAR(-c.elements[1], trace, 1e-13) << "case " << n;
    }
}

TEST(CharacteristicPolynomialTest, MirrorTest) {
    struct Case {
        char const* name;
        double4x4 m;
        bool mirrored;
    };
    // An odd number of negative factors mirrors. Two cancel out, as in the half turn, and a zero
    // axis gives determinant 0, which does not count as mirrored.
    Case const cases[] = {
        {"identity", double4x4::identity(), false},
        {"mirror x", Matrix::scaling(double3{-1.0, 1.0, 1.0}), true},
        {"mirror y", Matrix::scaling(double3{1.0, -2.0, 1.0}), true},
        {"half turn", Matrix::scaling(double3{-1.0, -1.0, 1.0}), false},
        {"zero axis", Matrix::scaling(double3{1.0, 0.0, 1.0}), false},
        {"rotation", Matrix::rotate(double3{1, 2, 0}, double3{0, 0, -1}, 2.0), false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Matrix::isMirroring(c.m), c.mirrored) << c.name;
    }
    EXPECT_FALSE(Matrix::isMirroring(dynamic_matrix<double>{}));
    dynamic_matrix<double> odd(3, 1);
    odd.elements = {1, 0, -1};
    EXPECT_TRUE(Matrix::isMirroring(odd));
}

TEST(CharacteristicPolynomialTest, NaNSpreads) {
    auto const c = coefficients({1, 0, 0, 0, std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 1}, 3, 3);
    // The constant term is minus the product 1 · NaN · 1. NaN is unequal even to itself, so isnan
    // is needed here.
    EXPECT_TRUE(std::isnan(c[3]));
}

} // namespace
