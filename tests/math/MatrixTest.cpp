/*
 * Checks the matrix type and the transforms built on it, all under one convention: points are row
 * vectors multiplied from the left, so translation sits in row 3 and the left factor of a product
 * acts first. The tests go from storage and products to inverses, rotations, shears and box
 * corners. Exact comparison is used where the arithmetic gives exact results or a fixed element is
 * promised, and tolerances elsewhere. Several tests set only a few elements and rely on
 * default-constructed matrices and vectors being zero.
 */
#include "TarvoCore/math/Matrix.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace TarvoCore::Foundation::Math;

namespace {

// Compares element by element with non-fatal checks, so one run reports every element that is off,
// with its position.
void expectNear(double4x4 const& a, double4x4 const& b, double tolerance) {
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "element (" << r << ", " << c << ")";
        }
    }
}

void expectNear(double3 const& a, double3 const& b, double tolerance) {
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
    }
}

TEST(MatrixTest, StorageIsRowAfterRow) {
    matrix<double, 2, 3> m{1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    EXPECT_EQ(m(0, 2), 3.0);
    EXPECT_EQ(m(1, 0), 4.0);
    EXPECT_EQ(m.row(1), (double3{4.0, 5.0, 6.0}));
    EXPECT_EQ(m.column(1), (double2{2.0, 5.0}));
    EXPECT_EQ(sizeof(double4x4), 16 * sizeof(double));
    // Element (2, 1) of the 3×2 transpose is element (1, 2) of m, the last one stored.
    EXPECT_EQ(Matrix::transpose(m)(2, 1), 6.0);
}

TEST(MatrixTest, ProductAppliesTheLeftFactorFirst) {
    // Translate by (10, 0, 0), then scale by 2: (1, 0, 0) → (11, 0, 0) → (22, 0, 0).
    auto const translate = Matrix::translation(double3{10.0, 0.0, 0.0});
    auto const scale = Matrix::scaling(double3{2.0, 2.0, 1.0});
    auto const m = Matrix::then(translate, scale);
    EXPECT_EQ(m, translate * scale);
    EXPECT_EQ(Matrix::transformPoint(double3{1.0, 0.0, 0.0}, m), (double3{22.0, 0.0, 0.0}));
    // The other order: scale first, then translate: (2, 0, 0) → (12, 0, 0).
    EXPECT_EQ(Matrix::transformPoint(double3{1.0, 0.0, 0.0}, Matrix::then(scale, translate)),
              (double3{12.0, 0.0, 0.0}));
    // Row 3 holds the translation.
    EXPECT_EQ(m(3, 0), 20.0);
    // A translation in column 3 would mean the column-vector convention had slipped in.
    EXPECT_EQ(m(0, 3), 0.0);
    // The row vector times the matrix agrees with transformPoint.
    EXPECT_EQ((double4{1.0, 0.0, 0.0, 1.0} * m), (double4{22.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(Matrix::transformPoint(double2{1.0, 0.0}, m), (double2{22.0, 0.0}));
    // Directions take the scale but not the translation: (2, 0, 0), where the point gave (22, 0,
    // 0).
    EXPECT_EQ(Matrix::transformDirection(double3{1.0, 0.0, 0.0}, m), (double3{2.0, 0.0, 0.0}));
}

TEST(MatrixTest, ColumnVectorFormIsTransposed) {
    // Column form of "translate by (5, 6, 7)": translation in m03, m13, m23.
    double4x4 columnForm = double4x4::identity();
    // These elements are above the diagonal; transposing moves them to row 3, where this library
    // keeps translations.
    columnForm(0, 3) = 5.0;
    columnForm(1, 3) = 6.0;
    columnForm(2, 3) = 7.0;
    EXPECT_EQ(Matrix::fromColumnVectorForm(columnForm), Matrix::translation(double3{5.0, 6.0, 7.0}));
}

TEST(MatrixTest, ProductUsesFusedMultiplyAdd) {
    // Element (0, 0) = fma(a01, b10, fma(a00, b00, 0)) = fma(e, −e, 1 + 2^-26)
    // with e = 1 + 2^-27: the fused step keeps −2^-54, a plain sum gives 0.
    double const e = 1.0 + 0x1p-27;
    double4x4 a;
    double4x4 b;
    a(0, 0) = 1.0;
    b(0, 0) = 1.0 + 0x1p-26;
    // The exact e² is 1 + 2^-26 + 2^-54. Rounding it before the addition loses the last term,
    // which is why a plain sum cancels to 0. The elements left at zero add nothing afterwards.
    a(0, 1) = e;
    b(1, 0) = -e;
    double4x4 const p = a * b;
    EXPECT_EQ(p(0, 0), -0x1p-54);
}

TEST(MatrixTest, IsIdentityAtTheLastPlace) {
    EXPECT_TRUE(Matrix::isIdentity(double4x4::identity()));
    // Indices 0, 5, 10 and 15 are the diagonal. 1 + 2^-52 is the next double above 1 and still
    // passes; one double further on fails.
    for (std::size_t i = 0; i < 16; i += 5) {
        auto m = double4x4::identity();
        m.elements[i] = 1.0 + 0x1p-52;
        EXPECT_TRUE(Matrix::isIdentity(m)) << i;
        m.elements[i] = 1.0 + 0x1p-51;
        EXPECT_FALSE(Matrix::isIdentity(m)) << i;
    }
    // NaN must fail at all 16 positions. A check that only looks for differences above a tolerance
    // would let it through, since comparisons with NaN are false.
    for (std::size_t i = 0; i < 16; ++i) {
        auto m = double4x4::identity();
        m.elements[i] = std::numeric_limits<double>::quiet_NaN();
        EXPECT_FALSE(Matrix::isIdentity(m)) << i;
    }
    auto m = double4x4::identity();
    m(3, 1) = 1e-16;
    EXPECT_TRUE(Matrix::isIdentity(m));
    m(3, 1) = 1e-15;
    EXPECT_FALSE(Matrix::isIdentity(m));
}

TEST(MatrixTest, InverseOfKnownMatrices) {
    struct Case {
        double4x4 m;
        double4x4 inverse;
    };
    // The last case is the zero matrix: a singular input yields the identity rather than
    // infinities or NaN.
    Case const cases[] = {
        {double4x4::identity(), double4x4::identity()},
        {double4x4{2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1},
         double4x4{0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0.125, 0, 0, 0, 0, 1}},
        {Matrix::translation(double3{5, 6, 7}), Matrix::translation(double3{-5, -6, -7})},
        // A general matrix and its inverse computed by hand (determinant 2).
        {double4x4{1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1},
         double4x4{1, -2, 0, 0, 0, 1, 0, 0, 0, 0, 0.5, 0, -1, 1, -0.5, 1}},
        {double4x4{}, double4x4::identity()},
    };
    for (auto const& c : cases) {
        expectNear(Matrix::inverse(c.m), c.inverse, 1e-15);
    }
}

TEST(MatrixTest, InverseOfTinyDeterminantIsTheTrueInverse) {
    double4x4 m = double4x4::identity();
    // The determinant is 1e-200 yet the matrix is invertible, so singularity must not be decided
    // by a small threshold; that would return the identity, with 1 here instead of 1e200.
    m(0, 0) = 1e-200;
    auto const inv = Matrix::inverse(m);
    EXPECT_DOUBLE_EQ(inv(0, 0), 1e200);
    EXPECT_EQ(inv(1, 1), 1.0);
}

TEST(MatrixTest, InverseTimesMatrixIsIdentityForAGeneralMatrix) {
    double4x4 const m{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
    auto const p = m * Matrix::inverse(m);
    expectNear(p, double4x4::identity(), 1e-14);
    auto const q = Matrix::inverse(m) * m;
    expectNear(q, double4x4::identity(), 1e-14);
}

TEST(MatrixTest, InverseSpreadsNaN) {
    auto m = double4x4::identity();
    m(1, 2) = std::numeric_limits<double>::quiet_NaN();
    // A NaN must not be taken for a singular matrix, whose identity result would hide the bad
    // input behind a finite 1.
    EXPECT_TRUE(std::isnan(Matrix::inverse(m)(0, 0)));
}

TEST(MatrixTest, AffineInverse) {
    double4x4 m;
    // The upper 3×3 block stays zero and so is singular. The identity stands in for its inverse,
    // which leaves just the negated translation.
    m(3, 0) = 5.0;
    m(3, 1) = 6.0;
    m(3, 2) = 7.0;
    m(3, 3) = 1.0;
    double4x4 expected = Matrix::translation(double3{-5.0, -6.0, -7.0});
    EXPECT_EQ(Matrix::affineInverse(m), expected);

    // Scale 2 then translate (1, 2, 3): the inverse translates by −t then halves.
    auto const a = Matrix::then(Matrix::scaling(double3{2.0, 2.0, 2.0}), Matrix::translation(double3{1.0, 2.0, 3.0}));
    auto const ai = Matrix::affineInverse(a);
    // Row 3 is −t times the inverted block: (−1, −2, −3) · 0.5 = (−0.5, −1, −1.5).
    EXPECT_EQ(ai, (double4x4{0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, -0.5, -1.0, -1.5, 1}));

    // Column 3 of the input is not read.
    auto b = a;
    b(0, 3) = 42.0;
    b(3, 3) = 9.0;
    // The result's column 3 is therefore still (0, 0, 0, 1), whatever the input held there.
    EXPECT_EQ(Matrix::affineInverse(b), ai);
}

TEST(MatrixTest, RotateAboutACentre) {
    double const h = std::numbers::pi / 2;
    // A positive angle about +z turns +x towards −y. From the centre, (1, 0, 0) lies at (0.5,
    // −0.5), which turns to (−0.5, −0.5) and lands on the origin.
    auto const m = Matrix::rotate(double3{0.5, 0.5, 0.0}, double3{0.0, 0.0, 1.0}, h);
    expectNear(Matrix::transformPoint(double3{0.5, 0.5, 0.0}, m), double3{0.5, 0.5, 0.0}, 1e-16);
    expectNear(Matrix::transformPoint(double3{1.0, 0.0, 0.0}, m), double3{0.0, 0.0, 0.0}, 1e-16);
    expectNear(Matrix::transformDirection(double3{1.0, 0.0, 0.0}, m), double3{0.0, -1.0, 0.0}, 1e-16);

    // Reversing the axis reverses the turn: the same offset becomes (0.5, 0.5), giving (1, 1, 0).
    auto const n = Matrix::rotate(double3{0.5, 0.5, 0.0}, double3{0.0, 0.0, -1.0}, h);
    expectNear(Matrix::transformPoint(double3{1.0, 0.0, 0.0}, n), double3{1.0, 1.0, 0.0}, 1e-15);

    // Unlike a quarter turn, this angle has a sine and cosine that are both non-zero, so swapping
    // them would show.
    double const t = 0.3;
    auto const o = Matrix::rotate(double3{}, double3{0.0, 0.0, 1.0}, t);
    expectNear(Matrix::transformPoint(double3{1.0, 0.0, 0.0}, o), double3{std::cos(t), -std::sin(t), 0.0}, 1e-16);
    auto const p = Matrix::rotate(double3{}, double3{0.0, 0.0, -1.0}, t);
    expectNear(Matrix::transformPoint(double3{1.0, 0.0, 0.0}, p), double3{std::cos(t), std::sin(t), 0.0}, 1e-16);
    EXPECT_EQ(o(0, 3), 0.0);
    EXPECT_EQ(o(3, 3), 1.0);
}

TEST(MatrixTest, ShearComponentsMoveTheDocumentedCoordinate) {
    double const a = 0.4;
    double const t = std::tan(a);
    double3 const c{1.0, 2.0, 3.0};
    // The offsets from the centre are 4, 5 and 8, all different, so a shear driven by the wrong
    // coordinate gives a visibly wrong result. For xy, x becomes 5 + 0.4228 · 5 ≈ 7.114.
    double3 const p{5.0, 7.0, 11.0};
    struct Case {
        std::size_t component;
        double3 expected;
    };
    Case const cases[] = {
        {0, {p[0] + t * (p[1] - c[1]), p[1], p[2]}}, // xy
        {1, {p[0], p[1] + t * (p[0] - c[0]), p[2]}}, // yx
        {2, {p[0] + t * (p[2] - c[2]), p[1], p[2]}}, // xz
        {3, {p[0], p[1], p[2] + t * (p[0] - c[0])}}, // zx
        {4, {p[0], p[1] + t * (p[2] - c[2]), p[2]}}, // yz
        {5, {p[0], p[1], p[2] + t * (p[1] - c[1])}}, // zy
    };
    for (auto const& cs : cases) {
        double6 angles;
        angles[cs.component] = a;
        expectNear(Matrix::transformPoint(p, Matrix::shear(c, angles)), cs.expected, 1e-14);
        // The centre stays fixed.
        expectNear(Matrix::transformPoint(c, Matrix::shear(c, angles)), c, 1e-15);
    }
}

TEST(MatrixTest, ShearYxHasTheDocumentedElements) {
    double const a = 0.25;
    double3 const c{3.0, 4.0, 0.0};
    double6 angles;
    angles[1] = a;
    auto const m = Matrix::shear(c, angles);
    double4x4 expected = double4x4::identity();
    expected(0, 1) = std::tan(a);
    // This offset keeps the centre fixed: y gains tan(a) · x − tan(a) · 3, which is zero at x = 3.
    expected(3, 1) = -std::tan(a) * 3.0;
    EXPECT_EQ(m, expected);
}

TEST(MatrixTest, ShearOrderZyFirstXyLast) {
    // xy and zy together: zy acts first (z += t·y), then xy (x += t·y).
    double6 angles;
    // Arctangents make the shear factors 2 and 3, so y = 1 gives x = 2 and z = 3.
    angles[0] = std::atan(2.0);
    angles[5] = std::atan(3.0);
    auto const m = Matrix::shear(double3{}, angles);
    expectNear(Matrix::transformPoint(double3{0.0, 1.0, 0.0}, m), double3{2.0, 1.0, 3.0}, 1e-14);
    // And as factors: S_5·S_0 means S_5 applied first.
    double6 only0;
    only0[0] = angles[0];
    double6 only5;
    only5[5] = angles[5];
    expectNear(m, Matrix::then(Matrix::shear(double3{}, only5), Matrix::shear(double3{}, only0)), 1e-15);
}

TEST(MatrixTest, ShearAnglesAreClampedAndTinyAnglesSkipped) {
    double6 angles;
    angles[1] = std::numbers::pi / 2;
    auto const m = Matrix::shear(double3{}, angles);
    EXPECT_TRUE(std::isfinite(m(0, 1)));
    // The limit is the double just below the one nearest π/2. It bounds the tangent near 3.5e15,
    // so the element stays finite.
    EXPECT_EQ(m(0, 1), std::tan(1.5707963267948963));
    EXPECT_GT(m(0, 1), 3.5e15);
    EXPECT_LT(m(0, 1), 3.6e15);
    EXPECT_EQ(1.5707963267948963, std::nextafter(std::numbers::pi / 2, 0.0));

    // Clamping is symmetric. Without it, tan(−4) ≈ −1.16 would pass for an ordinary shear.
    angles[1] = -4.0;
    EXPECT_EQ(Matrix::shear(double3{}, angles)(0, 1), -std::tan(1.5707963267948963));

    double6 tiny;
    tiny[2] = 2e-16;
    // The centre is off the origin, so applying even this tiny angle would leave traces in the
    // matrix and break the exact comparison.
    EXPECT_EQ(Matrix::shear(double3{1.0, 1.0, 1.0}, tiny), double4x4::identity());

    double6 bad;
    bad[3] = std::numeric_limits<double>::quiet_NaN();
    // NaN is neither skipped as tiny nor clamped to a limit; it reaches the element that feeds x
    // into z.
    EXPECT_TRUE(std::isnan(Matrix::shear(double3{}, bad)(0, 2)));
}

TEST(MatrixTest, CornerOBB) {
    auto const m = Matrix::then(Matrix::scaling(double3{2.0, 3.0, 4.0}), Matrix::translation(double3{10.0, 20.0, 30.0}));
    struct Case {
        std::uint64_t corner;
        double3 expected;
    };
    // Row 3 is the origin corner and rows 0 to 2 are the box's edges. Corners 0 to 3 go round one
    // face, so 2 has both x and y edges and 3 only y; 4 to 7 repeat this with the z edge added.
    // Indices from 8 up give the origin corner. The largest value shows that the index is not
    // masked to three bits, which would select corner 7.
    Case const cases[] = {
        {0, {10, 20, 30}}, {1, {12, 20, 30}}, {2, {12, 23, 30}}, {3, {10, 23, 30}},
        {4, {10, 20, 34}}, {5, {12, 20, 34}}, {6, {12, 23, 34}}, {7, {10, 23, 34}},
        {8, {10, 20, 30}}, {~std::uint64_t{0}, {10, 20, 30}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Matrix::cornerOBB(m, c.corner), c.expected) << c.corner;
    }
}

TEST(MatrixTest, Inverse3x3AndDeterminant) {
    double3x3 const m{2, 0, 0, 0, 4, 0, 1, 0, 1};
    EXPECT_EQ(Matrix::determinant(m), 8.0);
    auto const i = Matrix::inverse3x3(m);
    auto const p = m * i;
    // Exact equality works because the determinant is 8 and the inverse holds only 0, 1, 0.5, 0.25
    // and −0.5, all exact in binary.
    EXPECT_EQ(p, double3x3::identity());
    // As with the 4×4 inverse, a singular matrix gives the identity.
    EXPECT_EQ(Matrix::inverse3x3(double3x3{}), double3x3::identity());
}

} // namespace
