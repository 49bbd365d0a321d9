/*
 * Composes matrices from scale, shear, rotation and translation, takes them apart again and
 * compares the results. Points are row vectors, so the translation sits in the last row of a
 * matrix and each row of the upper block is the image of one axis. Different components can
 * describe the same matrix, so the round trips compare the recomposed matrix and not the
 * components, except where the components are sure to come back. The smaller steps of the
 * decomposition are tested on their own, and a final table holds the short path for diagonal
 * blocks to the exact bits of the general one.
 */
#include "TarvoCore/math/Transform.hpp"

#include "TarvoCore/math/CenterTransformDecomposition.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

using namespace TarvoCore::Foundation::Math;
using Matrix::AffineTransform;
using Matrix::CenterTransform;

namespace {

constexpr double pi = std::numbers::pi;

std::string describe(CenterTransform<double> const& t) {
    std::ostringstream s;
    // 17 significant digits identify a double exactly, so the components in a failure message can
    // be pasted back into a test.
    s.precision(17);
    s << "scale (" << t.scale[0] << ", " << t.scale[1] << ", " << t.scale[2] << ") shear (";
    for (std::size_t i = 0; i < 6; ++i) {
        s << t.shear[i] << (i < 5 ? ", " : ")");
    }
    s << " axis (" << t.rotate.axis[0] << ", " << t.rotate.axis[1] << ", " << t.rotate.axis[2] << ") angle "
      << t.rotate.angle << " translate (" << t.translate[0] << ", " << t.translate[1] << ", " << t.translate[2] << ")";
    return s.str();
}

// The tolerance is absolute and applies to each element, so callers with large matrices have to
// scale it themselves.
void expectNear(double4x4 const& a, double4x4 const& b, double tolerance, std::string const& what) {
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.elements[i], b.elements[i], tolerance) << what << " element " << i;
    }
}

void expectNear(double3 const& a, double3 const& b, double tolerance, std::string const& what = {}) {
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " element " << i;
    }
}

// The default axis (0, 0, −1) is the one for turns within the plane, where a positive angle takes
// x towards +y. It is also the axis that decomposing the identity returns.
CenterTransform<double> make(double3 scale, double6 shear, double angle, double3 translate,
                             double3 axis = {0.0, 0.0, -1.0}) {
    CenterTransform<double> t;
    t.scale = scale;
    t.shear = shear;
    t.rotate.axis = axis;
    t.rotate.angle = angle;
    t.translate = translate;
    return t;
}

TEST(TransformTest, DefaultComposesToIdentityAndBack) {
    CenterTransform<double> const t;
    // Exact equality is intended here and below: the identity involves no rounding, so both
    // directions must reproduce it to the last bit.
    EXPECT_EQ(Matrix::composeCenterTransform(t), double4x4::identity());
    auto const d = Matrix::decomposeCenterTransform(double4x4::identity());
    EXPECT_EQ(d.scale, (double3{1.0, 1.0, 1.0}));
    EXPECT_EQ(d.shear, (double6{}));
    EXPECT_EQ(d.rotate.axis, (double3{0.0, 0.0, -1.0}));
    EXPECT_EQ(d.rotate.angle, 0.0);
    EXPECT_EQ(d.translate, (double3{}));
}

TEST(TransformTest, ScaleAndTranslate) {
    auto const m = Matrix::composeCenterTransform(make({200.0, 100.0, 1.0}, {}, 0.0, {10.0, 20.0, 0.0}));
    // Elements are listed row by row, with the translation in the last row. The unit square is
    // mapped to the box, so its centre (0.5, 0.5) goes to 0.5 × 200 + 10 = 110 and 0.5 × 100 + 20
    // = 70.
    double4x4 expected{200, 0, 0, 0, 0, 100, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
    EXPECT_EQ(m, expected);
    EXPECT_EQ(Matrix::transformPoint(double3{0.5, 0.5, 0.0}, m), (double3{110.0, 70.0, 0.0}));
}

TEST(TransformTest, RotationIsAboutTheBoxCentre) {
    // A quarter turn of a 200×100 box about (0, 0, −1): x turns towards +y and
    // the centre (100, 50) stays where it is.
    auto const m = Matrix::composeCenterTransform(make({200.0, 100.0, 1.0}, {}, pi / 2, {}));
    // Points are given in unit coordinates, so (0.5, 0.5) is the centre of the box whatever its
    // size. The tolerance covers the cosine of pi / 2, which is not exactly 0 in doubles.
    expectNear(Matrix::transformPoint(double3{0.5, 0.5, 0.0}, m), double3{100.0, 50.0, 0.0}, 1e-12);
    // The corner (0, 0) is at (−100, −50) from the centre and goes to (50, −100) from it.
    expectNear(Matrix::transformPoint(double3{0.0, 0.0, 0.0}, m), double3{150.0, -50.0, 0.0}, 1e-12);
}

TEST(TransformTest, DecomposesBackTheComponentsItCanRepresent) {
    double6 shear;
    // Only the second shear is set, since it survives the round trip as it is; the first one does
    // not, as the next test shows.
    shear[1] = 0.3;
    auto const t = make({200.0, 100.0, 1.0}, shear, 20.0 * pi / 180.0, {10.0, 20.0, 0.0});
    auto const d = Matrix::decomposeCenterTransform(Matrix::composeCenterTransform(t));
    expectNear(d.scale, t.scale, 1e-12, describe(d));
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(d.shear[i], t.shear[i], 1e-12) << describe(d);
    }
    expectNear(d.rotate.axis, t.rotate.axis, 1e-12, describe(d));
    EXPECT_NEAR(d.rotate.angle, t.rotate.angle, 1e-12) << describe(d);
    expectNear(d.translate, t.translate, 1e-12, describe(d));
}

// The decomposition sets the first shear to exactly 0 and describes the same matrix with another
// scale, angle and second shear. Code that reads components back must not expect the ones it put
// in; what is kept is the composed matrix, as the last check shows.
TEST(TransformTest, XyShearDecomposesIntoOtherComponents) {
    double6 shear;
    shear[0] = 0.3;
    auto const t = make({200.0, 100.0, 1.0}, shear, 20.0 * pi / 180.0, {});
    auto const m = Matrix::composeCenterTransform(t);
    auto const d = Matrix::decomposeCenterTransform(m);
    EXPECT_EQ(d.shear[0], 0.0);
    EXPECT_NE(d.shear[1], 0.0);
    EXPECT_GT(std::fabs(d.scale[0] - 200.0), 1e-6);
    EXPECT_GT(std::fabs(d.rotate.angle - t.rotate.angle), 1e-6);
    expectNear(Matrix::composeCenterTransform(d), m, 1e-12, describe(d));
}

TEST(TransformTest, NotableDecompositions) {
    struct Case {
        char const* name;
        double4x4 m;
        double3 scale;
        double angle;
        double3 translate;
    };
    // Turning the unit box about its centre takes p to (1, 1) − p in the plane. Mirroring both
    // axes and moving by (1, 1) does the same, and this is the form the decomposition picks, so
    // the angle comes back as 0 and not as pi.
    auto const halfTurn = Matrix::composeCenterTransform(make({1.0, 1.0, 1.0}, {}, pi, {}));
    Case const cases[] = {
        {"mirror x", Matrix::scaling(double3{-1.0, 1.0, 1.0}), {-1.0, 1.0, 1.0}, 0.0, {}},
        {"mirror y", Matrix::scaling(double3{1.0, -1.0, 1.0}), {1.0, -1.0, 1.0}, 0.0, {}},
        {"zero y axis", Matrix::scaling(double3{2.0, 0.0, 1.0}), {2.0, 0.0, 1.0}, 0.0, {}},
        {"half turn", halfTurn, {-1.0, -1.0, 1.0}, 0.0, {1.0, 1.0, 0.0}},
    };
    for (auto const& c : cases) {
        auto const d = Matrix::decomposeCenterTransform(c.m);
        expectNear(d.scale, c.scale, 1e-15, c.name);
        EXPECT_NEAR(d.rotate.angle, c.angle, 1e-15) << c.name;
        expectNear(d.translate, c.translate, 1e-15, c.name);
        expectNear(Matrix::composeCenterTransform(d), c.m, 1e-15, c.name);
    }
    // The zero axis is exactly 0.
    EXPECT_EQ(Matrix::decomposeCenterTransform(Matrix::scaling(double3{2.0, 0.0, 1.0})).scale[1], 0.0);
}

TEST(TransformTest, RoundTripOverATableOfTransforms) {
    struct Case {
        double3 scale;
        double6 shear;
        double angle;
        double3 translate;
        double3 axis;
    };
    // The table covers a flat axis, mirrors, all six shears at once, axes outside z that are not
    // of unit length, a half turn, and scales a million times apart.
    Case const cases[] = {
        {{1, 1, 1}, {}, 0.1, {0, 0, 0}, {0, 0, -1}},
        {{3, 4, 1}, {0, 0.2, 0, 0, 0, 0}, -2.5, {-7, 3, 0}, {0, 0, -1}},
        {{0.001, 1000, 1}, {}, 3.0, {1e4, -1e4, 0}, {0, 0, 1}},
        {{-5, 2, 1}, {0.5, 0, 0, 0, 0, 0}, 1.0, {1, 2, 3}, {0, 0, -1}},
        {{2, 3, 4}, {0.1, 0.2, 0.3, -0.4, 0.5, -0.6}, 0.7, {1, 2, 3}, {1, 2, 3}},
        {{2, 0, 1}, {}, 0.4, {5, 5, 0}, {0, 0, -1}},
        {{1, 1, 1}, {0, 1.5, 0, 0, 0, 0}, 0.0, {0, 0, 0}, {0, 0, -1}},
        {{10, 10, 10}, {}, pi, {0, 0, 0}, {1, 1, 0}},
        {{1, 2, 3}, {}, -pi / 2, {0, 0, 0}, {0, 1, 0}},
        {{-1, -1, -1}, {}, 0.0, {4, 4, 4}, {0, 0, -1}},
    };
    for (auto const& c : cases) {
        auto const t = make(c.scale, c.shear, c.angle, c.translate, c.axis);
        auto const m = Matrix::composeCenterTransform(t);
        auto const d = Matrix::decomposeCenterTransform(m);
        // Rounding errors grow with the size of the numbers, so the tolerance is tied to the
        // largest element. With a translation of 1e4 it comes to about 1e-8, while a fixed 1e-12
        // would be finer than the spacing of doubles near that value.
        double scaleOfM = 0.0;
        for (double e : m.elements) {
            scaleOfM = std::fmax(scaleOfM, std::fabs(e));
        }
        expectNear(Matrix::composeCenterTransform(d), m, 1e-12 * scaleOfM, describe(t) + " -> " + describe(d));
    }
}

TEST(TransformTest, RandomRoundTrips) {
    std::mt19937_64 random(20261218);
    // Negative sizes are included, so about three cases in four mirror at least one axis.
    std::uniform_real_distribution<double> size(-50.0, 50.0);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    std::uniform_real_distribution<double> shearAngle(-1.2, 1.2);
    for (int n = 0; n < 500; ++n) {
        double6 shear{0.0, shearAngle(random), 0.0, 0.0, 0.0, 0.0};
        auto const t = make({size(random), size(random), 1.0}, shear, angle(random), {size(random), size(random), 0.0});
        auto const m = Matrix::composeCenterTransform(t);
        auto const d = Matrix::decomposeCenterTransform(m);
        // Starts at 1 and not 0, so the tolerance does not fall below 1e-11 when all elements are
        // small.
        double scaleOfM = 1.0;
        for (double e : m.elements) {
            scaleOfM = std::fmax(scaleOfM, std::fabs(e));
        }
        expectNear(Matrix::composeCenterTransform(d), m, 1e-11 * scaleOfM, "case " + std::to_string(n) + ": " + describe(t));
    }
}

TEST(TransformTest, ZeroAxisWithAngleScalesByTheCosine) {
    double const a = 1.0;
    // In the axis-angle formula the terms with the axis vanish when it is zero, which leaves the
    // identity times the cosine. Nothing normalises the axis into NaN on the way.
    auto const m = Matrix::composeCenterTransform(make({2.0, 2.0, 1.0}, {}, a, {}, {0.0, 0.0, 0.0}));
    // About the centre (1, 1, 0.5) by cos a.
    double const k = std::cos(a);
    // The point scales to (2, 0, 0), which is (1, −1, −0.5) from the centre. Multiplying by k,
    // about 0.54, and adding the centre back gives roughly (1.54, 0.46, 0.23).
    expectNear(Matrix::transformPoint(double3{1.0, 0.0, 0.0}, m), double3{1.0 + k, 1.0 - k, 0.5 - 0.5 * k}, 1e-15);
}

TEST(TransformTest, NaNAnglePropagates) {
    auto const m = Matrix::composeCenterTransform(make({1.0, 1.0, 1.0}, {}, std::numeric_limits<double>::quiet_NaN(), {}));
    // A bad angle has to stay visible in the matrix and must not turn into a plausible rotation.
    EXPECT_TRUE(std::isnan(m(0, 0)));
}

TEST(TransformTest, AffineTransformAboutAnOrigin) {
    AffineTransform<double> t;
    t.scale = {2.0, 2.0, 1.0};
    t.origin = {10.0, 10.0, 0.0};
    // The origin point itself lands on translate. Setting the two equal therefore keeps it in
    // place, and (11, 10), one unit away, goes to 10 + 2 × 1 = 12.
    t.translate = {10.0, 10.0, 0.0};
    auto const m = Matrix::composeAffineTransform(t);
    EXPECT_EQ(Matrix::transformPoint(double3{10.0, 10.0, 0.0}, m), (double3{10.0, 10.0, 0.0}));
    EXPECT_EQ(Matrix::transformPoint(double3{11.0, 10.0, 0.0}, m), (double3{12.0, 10.0, 0.0}));
    // With no translation the origin point goes to zero: translate replaces the origin and is not
    // added to it.
    t.translate = {};
    auto const n = Matrix::composeAffineTransform(t);
    EXPECT_EQ(Matrix::transformPoint(double3{10.0, 10.0, 0.0}, n), (double3{0.0, 0.0, 0.0}));

    // A rotation about the origin point, moved to translate: p ↦ (p − o)·R + translate.
    AffineTransform<double> r;
    r.rotate.angle = pi / 2;
    r.origin = {5.0, 5.0, 0.0};
    r.translate = {100.0, 0.0, 0.0};
    auto const q = Matrix::composeAffineTransform(r);
    // (6, 5) is (1, 0) from the origin point, the quarter turn makes that (0, 1), and the move
    // gives (100, 1).
    expectNear(Matrix::transformPoint(double3{6.0, 5.0, 0.0}, q), double3{100.0, 1.0, 0.0}, 1e-13);
}

// A row too small to have a direction is replaced by the matching unit row, so later steps can
// divide by its length. The mask holds 0 for it, which lets a caller tell the filler from a real
// axis of length 1.
TEST(TransformTest, SuppressZeroAxes) {
    double3x3 const a{1, 2, 3, 0, 1e-17, 0, 4, 5, 6};
    // 1e-17 is not zero, but it is below the limit, so the row counts as zero and its tiny value
    // is discarded.
    auto const [mask, m] = Matrix::suppressZeroAxes(a);
    EXPECT_EQ(mask, (double3{1.0, 0.0, 1.0}));
    EXPECT_EQ(m, (double3x3{1, 2, 3, 0, 1, 0, 4, 5, 6}));
}

// The identity and the half turns need care. For a half turn the differences of opposite elements,
// which normally give the axis, are all zero, so the axis has to come from the diagonal. The
// identity has no axis at all and returns the default one.
TEST(TransformTest, RecoverRotate) {
    struct Case {
        char const* name;
        double3x3 p;
        double3 axis;
        double angle;
    };
    double const c = std::cos(0.5);
    double const s = std::sin(0.5);
    // A half turn about z by pi and by −pi is the same matrix; the table fixes −pi about (0, 0,
    // −1) as the answer. Turns in the plane keep that axis and put their direction into the sign
    // of the angle.
    Case const cases[] = {
        {"identity", double3x3::identity(), {0, 0, -1}, 0.0},
        {"half turn x", double3x3{1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0}, pi},
        {"half turn z", double3x3{-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, -1}, -pi},
        {"half turn y", double3x3{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 1, 0}, pi},
        // x turns towards +y: about (0, 0, −1) by +0.5.
        {"plane +", double3x3{c, s, 0, -s, c, 0, 0, 0, 1}, {0, 0, -1}, 0.5},
        {"plane -", double3x3{c, -s, 0, s, c, 0, 0, 0, 1}, {0, 0, -1}, -0.5},
    };
    for (auto const& cs : cases) {
        auto const r = Matrix::recoverRotate(cs.p);
        expectNear(r.axis, cs.axis, 1e-15, cs.name);
        EXPECT_NEAR(r.angle, cs.angle, 1e-15) << cs.name;
    }
}

TEST(TransformTest, RecoverRotateOfAGeneralRotation) {
    double3 const axis = Vector::normalize(double3{1.0, -2.0, -3.0});
    auto const m = Matrix::rotate(double3{}, axis, 1.1);
    auto const r = Matrix::recoverRotate(Matrix::linearPart(m));
    // The opposite axis with the opposite angle would be the same rotation, so this also fixes
    // which of the two is returned.
    expectNear(r.axis, axis, 1e-14);
    EXPECT_NEAR(r.angle, 1.1, 1e-14);
}

TEST(TransformTest, RecoverScale) {
    // A purely diagonal matrix keeps its signs, so a mirror shows up in the scale.
    EXPECT_EQ(Matrix::recoverScale(double3x3{-2, 0, 0, 0, 3, 0, 0, 0, 1}), (double3{-2.0, 3.0, 1.0}));
    // With one element off the diagonal the values are lengths, which have no sign: the first is
    // √(2² + 0.5²), about 2.06, where the diagonal case above gave −2.
    auto const s = Matrix::recoverScale(double3x3{-2, 0.5, 0, 0, 3, 0, 0, 0, 1});
    EXPECT_GE(s[0], 0.0);
    EXPECT_GE(s[1], 0.0);
    EXPECT_GE(s[2], 0.0);
    EXPECT_DOUBLE_EQ(s[0], std::hypot(2.0, 0.5));
    // A rotated 200×100 box: lengths of its axes.
    auto const m = Matrix::composeCenterTransform(make({200.0, 100.0, 1.0}, {}, 0.7, {}));
    expectNear(Matrix::recoverScale(Matrix::linearPart(m)), double3{200.0, 100.0, 1.0}, 1e-12);
    // A zero axis gives 0, dependent rows give 0 instead of NaN.
    auto const z = Matrix::recoverScale(double3x3{1, 1, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(z[1], 0.0);
    // The second row is twice the first, so nothing of it is left once its part along the first is
    // removed. Normalising that remainder would divide by zero; the third axis must come out as 1
    // all the same.
    auto const dep = Matrix::recoverScale(double3x3{1, 1, 0, 2, 2, 0, 0, 0, 1});
    EXPECT_FALSE(std::isnan(dep[1]));
    EXPECT_NEAR(dep[1], 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(dep[2], 1.0);
    // Rows that cancel exactly: the y axis is x doubled.
    EXPECT_EQ(Matrix::recoverScale(double3x3{0, 1, 0, 0, 2, 0, 0, 0, 1}), (double3{1.0, 0.0, 1.0}));
}

// Rows (1, 1) and (2, 2) are parallel but neither is zero, so replacing zero axes does not help
// here. Only the absence of NaN is checked, not a particular result.
TEST(TransformTest, DegenerateBlockGivesNoNaN) {
    double4x4 m = double4x4::identity();
    m(0, 0) = 1.0;
    m(0, 1) = 1.0;
    m(1, 0) = 2.0;
    m(1, 1) = 2.0;
    auto const d = Matrix::decomposeCenterTransform(m);
    for (double v : d.shear) {
        EXPECT_FALSE(std::isnan(v)) << describe(d);
    }
    EXPECT_FALSE(std::isnan(d.rotate.angle)) << describe(d);
}

// The short path for diagonal blocks must give the general path's bits: every
// component, zeros' signs included. The table mixes signed-zero off-diagonal
// elements, mirrors, near-zero (masked) axes, subnormal, tiny and huge
// values and translations of either zero sign; the expected scales and
// translations are stated too.
TEST(TransformTest, DiagonalBlocksDecomposeAsTheGeneralPathDoes) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        char const* name;
        double3 diagonal;
        double offDiagonal; // every off-diagonal element of the block
        double3 translate;
        double3 scale;      // expected
    };
    // The limit for a zero axis lies between 2e-16, which becomes 0, and 4.5e-16, which is kept.
    // It is absolute, so 1e-300 counts as zero too. Masked axes come back as +0.0 whatever their
    // sign, whereas a translation of −0.0 keeps its sign.
    Case const cases[] = {
        {"identity", {1, 1, 1}, 0.0, {0, 0, 0}, {1, 1, 1}},
        {"drag box", {20.0, 10.0, 1.0}, 0.0, {100.25, -3.5, 0.0}, {20.0, 10.0, 1.0}},
        {"negative zeros", {20.0, 10.0, 1.0}, -0.0, {-0.0, -0.0, -0.0}, {20.0, 10.0, 1.0}},
        {"mirrors", {-4.0, -0.5, -1.0}, -0.0, {7.0, -0.0, 2.0}, {-4.0, -0.5, -1.0}},
        {"mirror z only", {3.0, 2.0, -1.0}, 0.0, {1.0, 2.0, 3.0}, {3.0, 2.0, -1.0}},
        {"zero axis", {2.0, 0.0, 1.0}, 0.0, {5.0, 5.0, 0.0}, {2.0, 0.0, 1.0}},
        {"negative zero axis", {-0.0, 3.0, 1.0}, -0.0, {0.0, 0.0, 0.0}, {0.0, 3.0, 1.0}},
        {"near-zero axes", {1e-17, -2e-16, 1.0}, 0.0, {1.0, 1.0, 1.0}, {0.0, 0.0, 1.0}},
        {"all axes zero", {0.0, -0.0, 1e-300}, -0.0, {-1.0, 0.0, -0.0}, {0.0, 0.0, 0.0}},
        {"subnormal", {5e-324, 1.0, 1.0}, 0.0, {5e-324, -5e-324, 0.0}, {0.0, 1.0, 1.0}},
        {"smallest kept", {4.5e-16, -4.5e-16, 1.0}, 0.0, {0.0, 0.0, 0.0}, {4.5e-16, -4.5e-16, 1.0}},
        {"the limit of a drag", {0x1p-10, -16384.0, 1.0}, 0.0, {-8192.0, 8192.0, 0.0}, {0x1p-10, -16384.0, 1.0}},
        {"huge", {1e300, -1.7e308, 1e-5}, 0.0, {1e308, -1e308, 0.0}, {1e300, -1.7e308, 1e-5}},
    };
    // Compares bit patterns because −0.0 == 0.0 is true for doubles, so an ordinary comparison
    // would miss a zero whose sign changed.
    auto const bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    auto const expectSameBits = [&](CenterTransform<double> const& a, CenterTransform<double> const& b,
                                    char const* name) {
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(bits(a.scale[i]), bits(b.scale[i])) << name << " scale " << i;
            EXPECT_EQ(bits(a.rotate.axis[i]), bits(b.rotate.axis[i])) << name << " axis " << i;
            EXPECT_EQ(bits(a.translate[i]), bits(b.translate[i])) << name << " translate " << i;
        }
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(bits(a.shear[i]), bits(b.shear[i])) << name << " shear " << i;
        }
        EXPECT_EQ(bits(a.rotate.angle), bits(b.rotate.angle)) << name << " angle";
    };
    for (Case const& c : cases) {
        double4x4 m = double4x4::identity();
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = 0; column < 3; ++column) {
                m(row, column) = row == column ? c.diagonal[row] : c.offDiagonal;
            }
            // The outer index serves twice: as the row of the block and as the column of the
            // translation in row 3.
            m(3, row) = c.translate[row];
        }
        m(0, 3) = 0.25; // column 3 is not read
        // Makes sure the short path applies. Otherwise both calls below could run the general
        // code, and comparing them would prove nothing.
        ASSERT_TRUE(Matrix::hasDiagonalBlock(m)) << c.name;
        CenterTransform<double> const fast = Matrix::decomposeCenterTransform(m);
        expectSameBits(fast, Matrix::decomposeGeneralCenterTransform(m), c.name);
        // Agreement between the two paths would not reveal an error they share, so the result is
        // also checked against the stated values.
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(bits(fast.scale[i]), bits(c.scale[i])) << c.name << " scale " << i;
            EXPECT_EQ(bits(fast.translate[i]), bits(c.translate[i])) << c.name << " translate " << i;
        }
        EXPECT_EQ(fast.rotate, Matrix::Rotate<double>{}) << c.name;
        EXPECT_EQ(fast.shear, double6{}) << c.name;
    }

    // Matrices outside the short path: any off-diagonal value that is not a
    // zero, diagonals and translations that are not finite.
    struct Other {
        char const* name;
        std::size_t row;
        std::size_t column;
        double value;
    };
    // Every entry differs from a valid diagonal matrix in one element. 5e-324 is the smallest
    // positive double, so the check for zero must be exact: a tolerance would accept it and the
    // shear would be lost.
    Other const others[] = {
        {"tiny shear", 0, 1, 5e-324}, {"shear", 2, 0, -1e-300}, {"turn", 1, 0, 0.5},
        {"infinite axis", 1, 1, inf},  {"NaN axis", 2, 2, nan},    {"NaN off-diagonal", 1, 2, nan},
        {"infinite move", 3, 0, -inf}, {"NaN move", 3, 2, nan},
    };
    for (Other const& o : others) {
        // Starts from a matrix that qualifies for the short path, so the one element overwritten
        // next is the sole reason for a refusal.
        double4x4 m = Matrix::scaling(double3{3.0, 2.0, 1.0});
        m(o.row, o.column) = o.value;
        EXPECT_FALSE(Matrix::hasDiagonalBlock(m)) << o.name;
    }
}

} // namespace
