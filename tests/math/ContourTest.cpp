/*
 * Checks a contour's signed area, its reversal and its bounding box on shapes small enough to work
 * out by hand.
 */
#include "TarvoCore/math/Contour.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
using Path::Curve;
using Path::Point;

// Counterclockwise, so the area is +1. The index (i + 1) % 4 leads the last edge back to the first
// point, and origins are numbered from 1.
Path::Contour unitSquare() {
    Point const p[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Path::Contour c;
    c.closed = true;
    for (std::uint32_t i = 0; i < 4; ++i) {
        c.edges.push_back(Path::Edge{Curve::line(p[i], p[(i + 1) % 4]), Path::Origin{0, 0, i + 1}, {0, 1}});
    }
    return c;
}

TEST(Contour, AreaOfSquareAndReversal) {
    EXPECT_EQ(unitSquare().area(), 1.0);
    EXPECT_EQ(unitSquare().reversed().area(), -1.0);
    EXPECT_EQ(Path::Contour{}.area(), 0.0);
    // Open: as if closed by a straight line.
    Path::Contour open = unitSquare();
    // Drops the edge from (0, 1) to (0, 0), which is just the straight line the area calculation
    // supplies itself.
    open.edges.pop_back();
    open.closed = false;
    EXPECT_EQ(open.area(), 1.0);
}

TEST(Contour, ReversedSwapsRangesAndKeepsOrigins) {
    Path::Contour c;
    std::vector<Point> const pts{{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    c.edges.push_back(Path::Edge{Curve::fromSpan(pts), Path::Origin{1, 2, 3}, {0.25, 0.75}});
    c.edges.push_back(Path::Edge{Curve::line({4, 0}, {0, 0}), Path::Origin{}, {0, 1}});
    Path::Contour const r = c.reversed();
    ASSERT_EQ(r.edges.size(), 2u);
    EXPECT_EQ(r.edges[0].curve, Curve::line({0, 0}, {4, 0}));
    EXPECT_EQ(r.edges[1].curve.points[0], (Point{4, 0}));
    EXPECT_EQ(r.edges[1].curve.points[1], (Point{3, 2}));
    EXPECT_EQ(r.edges[1].curve.points[3], (Point{0, 0}));
    EXPECT_EQ(r.edges[1].origin, (Path::Origin{1, 2, 3}));
    // The edge now runs backwards over the same stretch of its source, so its range descends from
    // 0.75 to 0.25.
    EXPECT_EQ(r.edges[1].range, (Point{0.75, 0.25}));
    EXPECT_EQ(r.closed, c.closed);
}

TEST(Contour, BoundsAreTight) {
    Path::Contour c;
    std::vector<Point> const arch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    c.edges.push_back(Path::Edge{Curve::fromSpan(arch), {}, {0, 1}});
    Path::Box const b = c.bounds();
    EXPECT_EQ(b.min, (Point{0, 0}));
    EXPECT_EQ(b.max[0], 10.0);
    // Here y(t) = 30·t·(1 − t), which peaks at 7.5 for t = 0.5, although the control points reach
    // 10.
    EXPECT_NEAR(b.max[1], 7.5, 1e-14);
    EXPECT_TRUE(Path::Contour{}.bounds().empty());
}

} // namespace
