/*
 * Checks the polygram behind polygons and stars: the sector it is built from, the point-in-shape
 * test and the outline. One sector holds an outer and an inner vertex with their roundings, and
 * the whole shape repeats it. Three coordinate systems meet here: polygram units with circumradius
 * 1, layer coordinates for the containment test, and the unit square for outlines.
 */
#include "TarvoCore/graphics/document/shapes/PolygramShape.hpp"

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

TEST(PolygramSector, HexagonHasStraightInnerJoints) {
    Detail::PolygramShape const s = Detail::makePolygonPolygram(6, 0.0, placement(100.0, 100.0));
    // The distance from the centre to an edge's middle, about 0.866. The inner vertex sits there
    // at 30 degrees, at (0.75, 0.433), which makes its angle a straight π.
    double const b = std::cos(pi / 6.0);
    EXPECT_NEAR(s.sector.inner[0], b * std::cos(pi / 6.0), 1e-12);
    EXPECT_NEAR(s.sector.inner[1], b * std::sin(pi / 6.0), 1e-12);
    EXPECT_EQ(s.sector.cornerRadius, 0.0);
    EXPECT_EQ(s.sector.wedgeRadius, 0.0);
    EXPECT_NEAR(s.sector.outerAngle, 2.0 * pi / 3.0, 1e-12);
    EXPECT_NEAR(s.sector.innerAngle, pi, 1e-6);
    EXPECT_NEAR(s.minRadius, b, 1e-12);
    EXPECT_NEAR(s.maxRadius, 1.0, 1e-12);
}

TEST(PolygramSector, OverlappingRoundingsShareTheEdge) {
    // Radii of 5 are far too large for this star, whose edge is √(1.25 - cos 36°) ≈ 0.664 long, so
    // both roundings have to shrink.
    Detail::PolygramSector const s = Detail::makePolygramSector(5, 0.5, 5.0, 5.0);
    double const edge = Math::Vector::length(s.inner - s.outer);
    // Distance along the edge used up by the corner; tw is the same for the wedge at the other
    // end.
    double const tc = Math::Vector::length(s.cornerEnd - s.outer);
    double const tw = Math::Vector::length(s.wedgeStart - s.inner);
    EXPECT_LE(tc, edge + 1e-12);
    // The two tangent lengths fill the edge exactly: the arcs meet without overlapping and without
    // a straight piece between them.
    EXPECT_NEAR(tc + tw, edge, 1e-9);
    // The corner circle touches both edges at its tangent points.
    EXPECT_NEAR(Math::Vector::length(s.cornerStart - s.cornerCentre), s.cornerRadius, 1e-9);
    EXPECT_NEAR(Math::Vector::length(s.cornerEnd - s.cornerCentre), s.cornerRadius, 1e-9);
}

TEST(PolygramSector, RatioAboveOneIsClampedAndCountsAreLimited) {
    Detail::PolygramShape const a = Detail::makeStarPolygram(5, 3.0, 0.0, 0.0, placement(10.0, 10.0));
    Detail::PolygramShape const b = Detail::makeStarPolygram(5, 1.0, 0.0, 0.0, placement(10.0, 10.0));
    // A ratio of 3 behaves as 1, so the inner vertices never lie outside the outer ones.
    EXPECT_EQ(a.sector.inner, b.sector.inner);
    auto const angle = [](int n) { return Detail::makePolygonPolygram(n, 0.0, placement(10, 10)).sectorAngle; };
    // Equal angles show that both counts reach the same upper limit.
    EXPECT_EQ(angle(1000), angle(5000));
    // Two points are raised to three. The angle has passed through a float, so the expected value
    // must be rounded the same way for exact equality.
    EXPECT_EQ(angle(2), static_cast<double>(static_cast<float>(2.0 * pi / 3.0)));
    EXPECT_EQ(Detail::polygramPointCount(2), 3);
    EXPECT_EQ(Detail::polygramPointCount(4), 4);
}

TEST(PolygramContains, CentreNeedsAFullPie) {
    Detail::PolygramShape const s = Detail::makeStarPolygram(5, 0.5, 0.0, 0.0, placement(100.0, 100.0));
    Point const centre{50.0, 50.0};
    EXPECT_TRUE(Detail::polygramContains(s, full, centre).first);
    // The centre is the tip of the wedge, where both cuts meet, and counts as outside once
    // anything is cut.
    EXPECT_FALSE(Detail::polygramContains(s, {0.0, pi / 2.0}, centre).first);
    // Straight up from the centre, just inside the top point; just outside it.
    EXPECT_TRUE(Detail::polygramContains(s, full, {50.0, 1.0}).first);
    // The top point reaches y = 0, so this is 51 from the centre against a radius of 50.
    EXPECT_FALSE(Detail::polygramContains(s, full, {50.0, -1.0}).first);
    // Between two points at the inner radius 0.5 · 50 = 25 is the wedge.
    double const a = pi / 5.0; // first inner vertex, clockwise from the top
    // Angles run clockwise from the top and y grows downwards, hence sine for x and minus cosine
    // for y. This gives about (64.1, 30.6), 24 from the centre and just inside the 25 of the inner
    // vertex; the next point, at 27, is just outside.
    Point const wedge{50.0 + 24.0 * std::sin(a), 50.0 - 24.0 * std::cos(a)};
    Point const beyond{50.0 + 27.0 * std::sin(a), 50.0 - 27.0 * std::cos(a)};
    EXPECT_TRUE(Detail::polygramContains(s, full, wedge).first);
    EXPECT_FALSE(Detail::polygramContains(s, full, beyond).first);
}

TEST(PolygramOutline, HexagonStartsAtTheTop) {
    Detail::PolygramShape const s = Detail::makePolygonPolygram(6, 0.0, placement(100.0, 100.0));
    auto const o = Nodes::polygramOutline(6, s, full);
    ASSERT_EQ(o.size(), 1u);
    // Six vertices and no letters for the straight inner joints; the sixth edge is drawn by Z.
    EXPECT_EQ(o[0].commands, "MLLLLLZ");
    EXPECT_NEAR(o[0].points[0][0], 0.5, 1e-12);
    EXPECT_NEAR(o[0].points[0][1], 0.0, 1e-12);
    // The next vertex lies clockwise on screen: to the right of the top.
    EXPECT_GT(o[0].points[1][0], 0.5);
}

TEST(PolygramOutline, AreasOfSharpAndRoundedPolygons) {
    // A 200 × 200 layer: the circumradius 1 in polygram units is 100 parent
    // units and 0.5 in the unit square.
    struct Case {
        int points;
        double cornerRadius; // parent units
    } const cases[] = {{3, 0.0}, {5, 0.0}, {6, 0.0}, {12, 0.0}, {6, 10.0}, {4, 20.0}, {8, 5.0}};
    for (Case const& c : cases) {
        Detail::PolygramShape const s = Detail::makePolygonPolygram(c.points, c.cornerRadius, placement(200.0, 200.0));
        auto const o = Nodes::polygramOutline(c.points, s, full);
        double const n = c.points;
        // The polygon is n triangles with two sides of 1 and the angle 2π/n between them; a
        // hexagon has 3 · 0.866 ≈ 2.598.
        double const polygon = n / 2.0 * std::sin(2.0 * pi / n); // circumradius 1
        double const r = c.cornerRadius / 100.0;
        // Each rounding removes r²(tan(π/n) - π/n), the kite up to the tangent points less the
        // circular sector. A hexagon with r = 0.1 loses 6 · 0.01 · 0.0537 ≈ 0.0032.
        double const cut = n * r * r * (std::tan(pi / n) - pi / n);
        // Arc cubics bulge by at most 2.7e-4 of their radius: the rounded
        // corners, a whole circle together, gain at most that share of πr².
        EXPECT_NEAR(areaOf(o) * 4.0, polygon - cut, 1e-12 + 5e-4 * pi * r * r)
            << c.points << " " << c.cornerRadius;
    }
}

TEST(PolygramOutline, RoundedStarStaysWithinItsEdgeRadii) {
    Detail::PolygramShape const s = Detail::makeStarPolygram(7, 0.45, 8.0, 4.0, placement(100.0, 100.0));
    auto const o = Nodes::polygramOutline(7, s, full);
    ASSERT_EQ(o.size(), 1u);
    for (Point const& p : o[0].points) {
        // Doubling the distance from the middle of the unit square turns it into polygram units.
        // The list also holds control points, which may lie off the curve, so the bounds have some
        // slack.
        double const d = 2.0 * Math::Vector::length(p - Point{0.5, 0.5});
        EXPECT_LE(d, s.maxRadius + 1e-2);
        EXPECT_GE(d, s.minRadius - 1e-2);
    }
}

TEST(PolygramOutline, PieCutsTheStar) {
    Detail::PolygramShape const s = Detail::makeStarPolygram(4, 0.5, 0.0, 0.0, placement(100.0, 100.0));
    double const whole = areaOf(Nodes::polygramOutline(4, s, full));
    // A four-pointed star repeats every 90 degrees, so this pie must hold exactly a quarter of it.
    double const quarter = areaOf(Nodes::polygramOutline(4, s, {0.0, pi / 2.0}));
    EXPECT_NEAR(quarter, whole / 4.0, 1e-9);
    EXPECT_TRUE(Nodes::polygramOutline(4, s, {0.0, 0.0}).empty());
}

} // namespace
