/*
 * Checks the prepared numbers for rectangles and superellipses, and the probe that finds where a
 * ray from the centre meets a rectangle's boundary. Everything is in centred units, where the
 * sides lie at ±1 whatever the layer's size. The radii describe an inner circle within the shape
 * and an outer circle around it, each kept a pixel's margin from the corners or sides, and are
 * stored squared.
 */
#include "TarvoCore/graphics/document/shapes/RectangleGeometry.hpp"

#include "ShapeTestSupport.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace ShapeTest;
namespace Nodes = TarvoCore::Graphics::Document::Nodes;
namespace Detail = Nodes::Detail;
using Path::Point;
constexpr double pi = std::numbers::pi;
Nodes::NodePie const full{0.0, 2.0 * pi};
// One pixel diagonal of a 100 × 100 layer in centred units.
double const pixel = std::sqrt(2.0) * 0.02;

TEST(RectangleGeometry, SharpCornersAreTheSquaresCorners) {
    Detail::RectangleGeometry const r = Detail::makeRectangleGeometry({0, 0, 0, 0}, 4.0, full, placement(100, 100));
    // The order is by sign of x and y: (+,+), (-,+), (-,-), (+,-). The probe test further down
    // picks its corner by the same order.
    Point const expected[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.corners[i].centre, expected[i]);
        EXPECT_EQ(r.corners[i].radius, (Point{0, 0}));
        EXPECT_EQ(r.exponents[i], 2.0);
    }
    // The nearest boundary is a side at 1 and the farthest a corner at √2; the pixel moves the
    // first in and the second out. The inner value is (1 - 0.0283)² ≈ 0.944.
    EXPECT_NEAR(r.innerOuterRadii[0], (1.0 - pixel) * (1.0 - pixel), 1e-12);
    EXPECT_NEAR(r.innerOuterRadii[1], (std::sqrt(2.0) + pixel) * (std::sqrt(2.0) + pixel), 1e-12);
    EXPECT_FALSE(r.mirrored);
    // One negative side length flips the layer.
    EXPECT_TRUE(Detail::makeRectangleGeometry({0, 0, 0, 0}, 2.0, full, placement(-100, 100)).mirrored);
}

TEST(RectangleGeometry, ChamferedCornersBringTheInnerRadiusIn) {
    // Exponent 1 with radii of the half sizes: a diamond, nearest at √½.
    Detail::RectangleGeometry const r = Detail::makeRectangleGeometry({50, 50, 50, 50}, 1.0, full, placement(100, 100));
    // The diamond's sides pass the centre at √½ ≈ 0.707, nearer than the sides of the square, so
    // they set the inner radius: 0.679, stored as about 0.461.
    double const inner = std::sqrt(0.5) - pixel;
    EXPECT_NEAR(r.innerOuterRadii[0], inner * inner, 1e-9);
    EXPECT_EQ(r.exponents[0], 1.0);
}

TEST(RectangleGeometry, SuperellipseRadii) {
    struct Case {
        double exponent;
        double diagonal;
    } const cases[] = {{2.0, 1.0}, {4.0, std::pow(2.0, 0.25)}, {1.0, std::sqrt(0.5)}};
    // On the diagonal x = y and 2xⁿ = 1, so the distance is √2 · 2^(-1/n): 1 for a circle, 1.189
    // for n = 4 and 0.707 for n = 1.
    for (Case const& c : cases) {
        Detail::SuperellipseGeometry const s = Detail::makeSuperellipseGeometry(c.exponent, full, placement(100, 100));
        // On the axes the curve is always at 1. The pixel comes off the diagonal before the cap,
        // so n = 4 gives min(1.161, 1) = 1, not 1 less a pixel.
        double const inner = std::min(c.diagonal - pixel, 1.0);
        double const outer = std::max(c.diagonal, 1.0) + pixel;
        EXPECT_NEAR(s.innerOuterRadii[0], inner * inner, 1e-12) << c.exponent;
        EXPECT_NEAR(s.innerOuterRadii[1], outer * outer, 1e-12) << c.exponent;
    }
}

TEST(RectangleBoundaryProbe, SharpSquare) {
    Detail::RectangleGeometry const r = Detail::makeRectangleGeometry({0, 0, 0, 0}, 2.0, full, placement(100, 100));
    std::optional<Detail::BoundaryHit> const right = Detail::rectangleBoundaryProbe(r, {1.0, 0.0});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->point, (Point{1, 0}));
    EXPECT_EQ(right->tangent, (Point{0, 1}));
    // The direction need not have length 1: (0.5, 2) is scaled by 1/2 to reach the side y = 1 at x
    // = 0.25.
    std::optional<Detail::BoundaryHit> const down = Detail::rectangleBoundaryProbe(r, {0.5, 2.0});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->point, (Point{0.25, 1.0}));
    EXPECT_EQ(down->tangent, (Point{1, 0}));
    EXPECT_FALSE(Detail::rectangleBoundaryProbe(r, {0.0, 0.0}));
}

TEST(RectangleBoundaryProbe, RoundedCornersAreMetOnTheirCurve) {
    // The exponents cover a circular arc, a squarer corner, one that curves inwards and one
    // between a chamfer and an arc.
    for (double n : {2.0, 4.0, 0.5, 1.5}) {
        Detail::RectangleGeometry const r = Detail::makeRectangleGeometry({40, 40, 40, 40}, n, full, placement(100, 100));
        // A radius of 40 on half sides of 50 is 0.8, so the corner curves begin at 0.2 on each
        // side. The smaller coordinate here is at least 0.7 of the larger, which keeps the rays
        // off the straight parts.
        for (Point const d : {Point{1, 1}, Point{-1, 0.8}, Point{-0.7, -1}, Point{1, -0.9}}) {
            std::optional<Detail::BoundaryHit> const hit = Detail::rectangleBoundaryProbe(r, d);
            ASSERT_TRUE(hit) << n;
            // On the ray, and on the corner curve of its quadrant.
            EXPECT_NEAR(Math::Vector::cross(hit->point, d), 0.0, 1e-12) << n;
            std::size_t const k = d[1] >= 0 ? (d[0] >= 0 ? 0 : 1) : (d[0] < 0 ? 2 : 3);
            Detail::RectangleCorner const& c = r.corners[k];
            // Measured from the corner's centre in units of its radii, the curve is |u|ⁿ + |v|ⁿ =
            // 1, so the level is 1 exactly on it.
            double const level = std::pow(std::fabs((hit->point[0] - c.centre[0]) / c.radius[0]), n) +
                                 std::pow(std::fabs((hit->point[1] - c.centre[1]) / c.radius[1]), n);
            EXPECT_NEAR(level, 1.0, 1e-6) << n << " " << d[0] << " " << d[1];
            EXPECT_GT(Math::Vector::length(hit->tangent), 0.0);
        }
    }
    // A circle of radius 1: along the diagonal at distance 1, tangent across it.
    Detail::RectangleGeometry const round = Detail::makeRectangleGeometry({50, 50, 50, 50}, 2.0, full, placement(100, 100));
    std::optional<Detail::BoundaryHit> const hit = Detail::rectangleBoundaryProbe(round, {1.0, 1.0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point[0], std::sqrt(0.5), 1e-12);
    // On a circle around the origin the tangent is perpendicular to the radius.
    EXPECT_NEAR(Math::Vector::dot(hit->point, hit->tangent), 0.0, 1e-12);
}

} // namespace
