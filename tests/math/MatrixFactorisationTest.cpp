/*
 * Checks QR factorisation by Givens rotations, from a single rotation of two rows up to whole
 * matrices of sizes 3 to 8. Hand-worked cases pin the signs on the diagonal of R, which the
 * product Q·R alone would not reveal. Random cases then check the properties that hold for any
 * input: Q·R gives A back, Q is orthogonal and R is upper triangular.
 */
#include "TarvoCore/math/MatrixFactorisation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace TarvoCore::Foundation::Math;

namespace {

TEST(MatrixFactorisationTest, GivensRotationUsesTheOldRows) {
    double3x3 m{1, 2, 3, 4, 5, 6, 7, 8, 9};
    Matrix::givensRotation(m, 0, 2, 0.6, 0.8);
    // row 0 ← 0.6·(1,2,3) − 0.8·(7,8,9); row 2 ← 0.8·(1,2,3) + 0.6·(7,8,9).
    EXPECT_DOUBLE_EQ(m(0, 0), 0.6 - 5.6);
    EXPECT_DOUBLE_EQ(m(0, 2), 1.8 - 7.2);
    // Had row 2 been built from the already rotated row 0, this would be 0.8 · (−5) + 4.2 = 0.2
    // instead of 5.
    EXPECT_DOUBLE_EQ(m(2, 0), 0.8 + 4.2);
    EXPECT_DOUBLE_EQ(m(2, 1), 1.6 + 4.8);
    EXPECT_EQ(m.row(1), (double3{4, 5, 6}));
}

TEST(MatrixFactorisationTest, KnownFactorisation) {
    // The second branch keeps the sign of d on the diagonal: A = diag(2, 3, 4)
    // with a 1 below gives R(0, 0) = +√5.
    double3x3 const a{2, 0, 0, 1, 3, 0, 0, 0, 4};
    auto const [q, r] = Matrix::factoriseGivensQR(a);
    EXPECT_NEAR(r(0, 0), std::sqrt(5.0), 1e-15);
    // First branch (|a| > |d|): the diagonal takes the sign of −a.
    double3x3 const b{1, 0, 0, 2, 1, 0, 0, 0, 1};
    auto const [qb, rb] = Matrix::factoriseGivensQR(b);
    EXPECT_NEAR(rb(0, 0), -std::sqrt(5.0), 1e-15);
    EXPECT_EQ(rb(1, 0), 0.0);
}

// The generator comes by reference, so successive sizes continue one sequence instead of starting
// again from the same values.
template <std::size_t N>
void checkRandom(std::mt19937_64& random) {
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    for (int n = 0; n < 50; ++n) {
        matrix<double, N, N> a;
        for (auto& e : a.elements) {
            e = value(random);
        }
        auto const [q, r] = Matrix::factoriseGivensQR(a);
        auto const qr = q * r;
        auto const qtq = Matrix::transpose(q) * q;
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t j = 0; j < N; ++j) {
                EXPECT_NEAR(qr(i, j), a(i, j), 1e-12) << "N " << N << " case " << n;
                EXPECT_NEAR(qtq(i, j), i == j ? 1.0 : 0.0, 1e-14) << "N " << N << " case " << n;
                if (j < i) {
                    // Exact on purpose: eliminated elements must be zero, not merely small
                    // rounding residue.
                    EXPECT_EQ(r(i, j), 0.0);
                }
            }
        }
    }
}

TEST(MatrixFactorisationTest, RandomMatricesFactoriseForEverySize) {
    std::mt19937_64 random(7);
    checkRandom<3>(random);
    checkRandom<4>(random);
    checkRandom<5>(random);
    checkRandom<6>(random);
    checkRandom<7>(random);
    checkRandom<8>(random);
}

TEST(MatrixFactorisationTest, NearZeroElementsAreNotRotated) {
    // The 1e-17 is dropped without a rotation: Q stays exactly the identity and R holds a plain 0
    // there, so Q·R differs from A by 1e-17.
    double3x3 const a{1, 0, 0, 1e-17, 1, 0, 0, 0, 1};
    auto const [q, r] = Matrix::factoriseGivensQR(a);
    EXPECT_EQ(q, double3x3::identity());
    EXPECT_EQ(r, (double3x3{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

} // namespace
