/*
 * Checks the 4×4 matrix built from a layer's scale, shear, rotation and translation. literalValues
 * first turns the expressions of a transform into plain numbers, or yields nothing if it meets an
 * equation, and layerMatrix computes from those numbers. Rotation and shear are expected to act
 * about the layer's centre, which the tests confirm by sending points of the unit square through
 * the matrix.
 */
#include "TarvoCore/data/LayerMatrix.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TarvoCore::Data;
namespace Matrix = TarvoCore::Foundation::Math::Matrix;
using Point2 = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
using Point3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;

TEST(LayerMatrixTest, DefaultTransformIsTheIdentity) {
    const std::optional<LayerTransformValues> values = literalValues(LayerTransform{});
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->scale, (Point3{1.0, 1.0, 1.0}));
    EXPECT_EQ(values->axis, (Point3{0.0, 0.0, -1.0}));
    EXPECT_EQ(values->angle, 0.0);
    const auto m = layerMatrix(*values);
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(m(r, c), r == c ? 1.0 : 0.0) << r << "," << c;
        }
    }
}

TEST(LayerMatrixTest, ScaledRotatedTranslatedLayerKeepsItsCentre) {
    // Scale (200, 100, 1), 90 degrees about (0, 0, -1), translate (10, 20, 0).
    LayerTransform transform;
    transform.scale.x = makeExpression(200.0);
    transform.scale.y = makeExpression(100.0);
    transform.centerRotate.angle = makeExpression(90.0);
    transform.translate.x = makeExpression(10.0);
    transform.translate.y = makeExpression(20.0);
    const auto m = layerMatrix(*literalValues(transform));

    struct Case {
        Point2 in;
        Point2 out;
    };
    // The centre lands at translate + scale/2; the origin (0, 0) is the
    // centre plus the rotated offset (-100, -50) -> (50, -100).
    const Case cases[] = {
        {{0.5, 0.5}, {110.0, 70.0}},
        {{0.0, 0.0}, {160.0, -30.0}},
        {{1.0, 0.0}, {160.0, 170.0}},
    };
    // For (1, 0) the scaled offset from the centre is (100, -50); the quarter turn maps (x, y) to
    // (-y, x), giving (50, 100), and adding the centre (110, 70) gives (160, 170).
    for (const Case& c : cases) {
        const Point2 p = Matrix::transformPoint(c.in, m);
        EXPECT_NEAR(p[0], c.out[0], 1e-9) << c.in[0] << "," << c.in[1];
        EXPECT_NEAR(p[1], c.out[1], 1e-9) << c.in[0] << "," << c.in[1];
    }
    // The unit x axis now points along the parent's +y, 200 long.
    const Point2 x = Matrix::transformDirection(Point2{1.0, 0.0}, m);
    // A direction is not translated, so the offset (10, 20) does not show up here.
    EXPECT_NEAR(x[0], 0.0, 1e-9);
    EXPECT_NEAR(x[1], 200.0, 1e-9);
}

TEST(LayerMatrixTest, ShearsOfNinetyDegreesOrMoreStayFinite) {
    // The tangent has a pole at 90 degrees, so the entries are only required to be finite, not to
    // have a given value.
    for (const double angle : {90.0, -90.0, 135.0, 720.0}) {
        LayerTransformValues values;
        values.shear[0] = angle;
        const auto m = layerMatrix(values);
        for (std::size_t r = 0; r < 4; ++r) {
            for (std::size_t c = 0; c < 4; ++c) {
                EXPECT_TRUE(std::isfinite(m(r, c))) << angle << " " << r << "," << c;
            }
        }
    }
}

TEST(LayerMatrixTest, ShearMovesXInProportionToYAboutTheCentre) {
    // xy = 45 degrees on the unit square: x += tan(45°)·(y − 0.5).
    LayerTransformValues values;
    values.shear[0] = 45.0;
    const auto m = layerMatrix(values);
    const Point2 top = Matrix::transformPoint(Point2{0.0, 0.0}, m);
    const Point2 bottom = Matrix::transformPoint(Point2{0.0, 1.0}, m);
    // At y = 0 the shift is 1 * (0 - 0.5) = -0.5, at y = 1 it is +0.5, and y itself does not
    // change.
    EXPECT_NEAR(top[0], -0.5, 1e-12);
    EXPECT_NEAR(top[1], 0.0, 1e-12);
    EXPECT_NEAR(bottom[0], 0.5, 1e-12);
    EXPECT_NEAR(bottom[1], 1.0, 1e-12);
}

TEST(LayerMatrixTest, EquationsHaveNoLiteralValues) {
    LayerTransform transform;
    // A single equation is enough to void the whole result, although every other field is still a
    // literal.
    transform.centerShear.zy = makeEquation("tilt");
    EXPECT_FALSE(literalValues(transform).has_value());
}

} // namespace
