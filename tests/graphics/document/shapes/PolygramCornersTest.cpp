/*
 * Checks two queries on polygrams: where a ray from the centre meets the boundary, and which
 * corner joints the outline has. The probe works in polygram units, where the circumradius is 1
 * and angle 0 points at a vertex, while joints come back in layer coordinates. A partial pie drops
 * the joints outside it and adds those made by its own cuts.
 */
#include "TarvoCore/graphics/document/shapes/PolygramCorners.hpp"

#include "ShapeTestSupport.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace ShapeTest;
namespace Nodes = TarvoCore::Graphics::Document::Nodes;
namespace Detail = Nodes::Detail;
using Path::Point;
constexpr double pi = std::numbers::pi;
// A sweep of a whole turn, so nothing is cut away.
Nodes::NodePie const full{0.0, 2.0 * pi};

TEST(PolygramBoundaryProbe, HexagonVertexAndEdge) {
    Detail::PolygramShape const s = Detail::makePolygonPolygram(6, 0.0, placement(100, 100));
    struct Case {
        double angle;
        double distance;
    } const cases[] = {{0.0, 1.0}, {pi / 6.0, std::cos(pi / 6.0)}, {pi / 3.0, 1.0}, {-pi / 6.0, std::cos(pi / 6.0)},
                       {pi / 12.0, std::cos(pi / 6.0) / std::cos(pi / 12.0)}};
    // Vertices lie at distance 1 and edge middles at cos(30°) ≈ 0.866. Between them the distance
    // is 0.866 / cos(offset from the middle), so 15 degrees gives about 0.897.
    for (Case const& c : cases) {
        Point const d{std::cos(c.angle), std::sin(c.angle)};
        std::optional<Detail::BoundaryHit> const hit = Detail::polygramBoundaryProbe(s, d);
        ASSERT_TRUE(hit) << c.angle;
        // The sector angle is held at float precision, which shifts the fold.
        EXPECT_NEAR(Math::Vector::length(hit->point), c.distance, 1e-7) << c.angle;
        // A zero cross product puts the hit on the line through the centre along d.
        EXPECT_NEAR(Math::Vector::cross(hit->point, d), 0.0, 1e-12) << c.angle;
    }
    // A zero direction names no ray, so there is no hit to return.
    EXPECT_FALSE(Detail::polygramBoundaryProbe(s, {0.0, 0.0}));
}

TEST(PolygramBoundaryProbe, RoundedStarStaysBetweenItsRadii) {
    Detail::PolygramShape const s = Detail::makeStarPolygram(5, 0.5, 6.0, 3.0, placement(100, 100));
    // Steps of 5 degrees cover every sector, including tips at multiples of 72 and wedges halfway
    // between.
    for (int i = 0; i < 72; ++i) {
        double const a = 2.0 * pi * i / 72.0;
        std::optional<Detail::BoundaryHit> const hit = Detail::polygramBoundaryProbe(s, {std::cos(a), std::sin(a)});
        ASSERT_TRUE(hit) << i;
        double const r = Math::Vector::length(hit->point);
        EXPECT_LE(r, s.maxRadius + 1e-9) << i;
        EXPECT_GE(r, s.minRadius - 1e-9) << i;
        EXPECT_GT(Math::Vector::length(hit->tangent), 0.0) << i;
    }
}

TEST(PolygramCornerJoints, StraightInnerJointsOfAPolygonAreLeftOut) {
    // The ratio cos(30°) puts the inner points on the middles of the hexagon's edges. They do not
    // turn the outline, so 6 of the 12 joints remain.
    std::vector<Nodes::CornerJoint> const hexagon =
        Detail::polygramCornerJoints(6, std::cos(pi / 6.0), true, true, full, placement(100, 100));
    ASSERT_EQ(hexagon.size(), 6u);
    // The first is the top vertex, entered from the left and left to the right.
    EXPECT_NEAR(hexagon[0].point[0], 50.0, 1e-9);
    EXPECT_NEAR(hexagon[0].point[1], 0.0, 1e-9);
    EXPECT_GT(hexagon[0].outgoing[0], 0.0);
    EXPECT_NEAR(Math::Vector::length(hexagon[0].incoming), 1.0, 1e-12);
    // At ratio 0.5 the inner points are real corners: 5 outer and 5 inner. Clearing one flag below
    // leaves one of the two sets.
    EXPECT_EQ(Detail::polygramCornerJoints(5, 0.5, true, true, full, placement(100, 100)).size(), 10u);
    EXPECT_EQ(Detail::polygramCornerJoints(5, 0.5, false, true, full, placement(100, 100)).size(), 5u);
    EXPECT_TRUE(Detail::polygramCornerJoints(5, 0.5, true, true, {0.0, 0.0}, placement(100, 100)).empty());
    // A quarter pie from the top: outer vertices at 0 and 72 degrees, inner at 36.
    EXPECT_EQ(Detail::polygramCornerJoints(5, 0.5, true, true, {0.0, pi / 2.0}, placement(100, 100)).size(), 3u);
}

TEST(PolygramPieCornerJoints, JunctionsAndCentre) {
    Detail::PolygramShape const s = Detail::makeStarPolygram(5, 0.5, 0.0, 0.0, placement(100, 100));
    // Two joints where the cuts meet the outline, and one at the centre.
    EXPECT_EQ(Detail::polygramPieCornerJoints(s, {0.0, pi / 2.0}).size(), 3u);
    // With a half turn the two cuts form one straight line through the centre, so the centre is no
    // corner and only the junctions are left.
    EXPECT_EQ(Detail::polygramPieCornerJoints(s, {0.0, pi}).size(), 2u);
    EXPECT_TRUE(Detail::polygramPieCornerJoints(s, full).empty());
    std::vector<Nodes::CornerJoint> const j = Detail::polygramPieCornerJoints(s, {0.0, pi / 2.0});
    // The centre of the layer is the last joint.
    EXPECT_NEAR(j.back().point[0], 50.0, 1e-9);
    EXPECT_NEAR(j.back().point[1], 50.0, 1e-9);
}

} // namespace
