/*
 * Checks the numeric helpers for single Bézier elements given as a list of control points: length,
 * parameter at a length, splitting, and changing the degree. The number of points decides the
 * degree, so two points are a line and four a cubic. Input of an unsupported size gives 0 or an
 * empty list rather than an error. Exact comparison is used where the arithmetic comes out exact
 * in binary, and a tolerance elsewhere.
 */
#include "TarvoCore/geometry/BezierSpanUtilities.hpp"

#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TarvoCore::Data::Detail;
using GeometryTest::Point;
using GeometryTest::pts;

void expectNear(std::vector<Point> const& actual, std::vector<Point> const& expected, double tolerance) {
    // ASSERT leaves this helper on a size mismatch, which keeps the loop from indexing past the
    // shorter list; the calling test still goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i][0], expected[i][0], tolerance) << i;
        EXPECT_NEAR(actual[i][1], expected[i][1], tolerance) << i;
    }
}

TEST(BezierSpanUtilities, ArcLength) {
    struct Case {
        std::vector<Point> span;
        double length;
    };
    Case const cases[] = {
        {pts({{0, 0}, {3, 4}}), 5.0},
        {pts({{0, 0}}), 0.0},
        {{}, 0.0},
        {pts({{0, 0}, {1, 0}, {2, 0}}), 2.0},            // a straight quadratic
        {pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), 3.0},    // a straight cubic
        {pts({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}), 0.0}, // five points: not an element
    };
    for (Case const& c : cases) {
        EXPECT_NEAR(bezierSpanArclength(c.span), c.length, 1e-12) << c.span.size();
    }
    // A quarter circle by the usual cubic (radius 1): π/2 within 3e-4.
    double const k = 0.5522847498307936;
    EXPECT_NEAR(bezierSpanArclength(pts({{1, 0}, {1, k}, {k, 1}, {0, 1}})), std::acos(-1.0) / 2.0, 3e-4);
}

TEST(BezierSpanUtilities, ArcParameter) {
    // The second argument is a length, not a fraction: 2.5 along a line of length 10 gives 0.25.
    EXPECT_NEAR(bezierSpanArcparameter(pts({{0, 0}, {10, 0}}), 2.5), 0.25, 1e-7);
    // Evenly spaced controls: the parameter is proportional to the length.
    EXPECT_NEAR(bezierSpanArcparameter(pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), 1.5), 0.5, 1e-7);
    EXPECT_EQ(bezierSpanArcparameter(pts({{0, 0}, {10, 0}}), 0.0), 0.0);
    EXPECT_EQ(bezierSpanArcparameter(pts({{1, 1}, {1, 1}}), 1.0), 0.0); // no length
    EXPECT_EQ(bezierSpanArcparameter(pts({{0, 0}}), 1.0), 0.0);
}

TEST(BezierSpanUtilities, Split) {
    // Repeated midpoints: (0, 0.5), (0.5, 1), (1, 0.5), then (0.25, 0.75), (0.75, 0.75), then the
    // joint (0.5, 0.75), which both halves store.
    auto const [a, b] = bezierSpanSplit<3>(pts({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), 0.5);
    EXPECT_EQ(a, pts({{0, 0}, {0, 0.5}, {0.25, 0.75}, {0.5, 0.75}}));
    EXPECT_EQ(b, pts({{0.5, 0.75}, {0.75, 0.75}, {1, 0.5}, {1, 0}}));
    auto const [q1, q2] = bezierSpanSplit<2>(pts({{0, 0}, {2, 2}, {4, 0}}), 0.25);
    EXPECT_EQ(q1, pts({{0, 0}, {0.5, 0.5}, {1, 0.75}}));
    EXPECT_EQ(q2, pts({{1, 0.75}, {2.5, 1.5}, {4, 0}}));
    auto const [l1, l2] = bezierSpanSplit<1>(pts({{0, 0}, {8, 4}}), 0.75);
    EXPECT_EQ(l1, pts({{0, 0}, {6, 3}}));
    EXPECT_EQ(l2, pts({{6, 3}, {8, 4}}));
    // The template argument is the degree and needs one point more than its value; two points do
    // not make a cubic, so both halves come back empty.
    auto const [none, nothing] = bezierSpanSplit<3>(pts({{0, 0}, {1, 1}}), 0.5);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(nothing.empty());
}

TEST(BezierSpanUtilities, Reduce) {
    EXPECT_EQ(bezierSpanReduce(pts({{1, 2}, {3, 4}})), pts({{1, 2}}));
    EXPECT_EQ(bezierSpanReduce(pts({{1, 2}, {5, 5}, {3, 4}})), pts({{1, 2}, {3, 4}}));
    // Q1 = −¼·P0 + ¾·P1 + ¾·P2 − ¼·P3.
    expectNear(bezierSpanReduce(pts({{0, 0}, {4, 8}, {8, 8}, {12, 0}})), pts({{0, 0}, {6, 12}, {12, 0}}), 1e-12);
    // A quartic raised exactly from the cubic (0,0) (1,2) (3,2) (4,0) reduces back to it.
    expectNear(bezierSpanReduce(pts({{0, 0}, {0.75, 1.5}, {2, 2}, {3.25, 1.5}, {4, 0}})),
               pts({{0, 0}, {1, 2}, {3, 2}, {4, 0}}), 1e-12);
    // Sizes from 2 to 9 points are reduced by one; 1 and 10 lie just outside and give an empty
    // list.
    EXPECT_TRUE(bezierSpanReduce(pts({{0, 0}})).empty());
    EXPECT_TRUE(bezierSpanReduce(std::vector<Point>(10, Point{1, 1})).empty());
    EXPECT_EQ(bezierSpanReduce(std::vector<Point>(9, Point{1, 1})).size(), 8u);
}

TEST(BezierSpanUtilities, ReduceOrElevate) {
    std::vector<Point> const quadratic = pts({{0, 0}, {3, 6}, {6, 0}});
    // The second argument counts points, not the degree. Elevation puts the inner points two
    // thirds of the way from each end to the control: (0, 0) towards (3, 6) gives (2, 4), and (6,
    // 0) towards it gives (4, 4).
    std::vector<Point> const cubic = bezierSpanReduceOrElevate(quadratic, 4);
    EXPECT_EQ(cubic, pts({{0, 0}, {2, 4}, {4, 4}, {6, 0}}));
    expectNear(bezierSpanReduceOrElevate(cubic, 3), quadratic, 1e-12);
    // A single point is elevated by repeating it.
    EXPECT_EQ(bezierSpanReduceOrElevate(pts({{1, 1}}), 2), pts({{1, 1}, {1, 1}}));
    EXPECT_EQ(bezierSpanReduceOrElevate(pts({{0, 0}, {2, 4}}), 3), pts({{0, 0}, {1, 2}, {2, 4}}));
    EXPECT_EQ(bezierSpanReduceOrElevate(quadratic, 3), quadratic);
    // Going down two degrees keeps just the end points, and they must be exact, hence the zero
    // tolerance.
    expectNear(bezierSpanReduceOrElevate(cubic, 2), pts({{0, 0}, {6, 0}}), 0.0);
    EXPECT_TRUE(bezierSpanReduceOrElevate({}, 2).empty());
    EXPECT_TRUE(bezierSpanReduceOrElevate(quadratic, 5).empty()); // nothing above a cubic
    EXPECT_TRUE(bezierSpanReduceOrElevate(std::vector<Point>(10, Point{0, 0}), 4).empty());
}

} // namespace
