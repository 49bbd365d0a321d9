/*
 * Pins down numeric helpers that take a Bézier span as a plain list of control points, the list's
 * length giving the degree. Expected values are worked out by hand, so results that come out
 * exactly are compared with equality and the rest within a small tolerance. Degenerate lists (no
 * points, one point, five points) are covered beside ordinary lines, quadratics and cubics,
 * because the helpers answer them with special values rather than failing.
 */
#include "TarvoCore/math/BezierSpan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace TarvoCore::Foundation::Math;
namespace Utility = TarvoCore::Graphics::Utility;
using Points = std::vector<double2>;

TEST(BezierSpan, Curvature) {
    // The parabola (−1, 1), (0, −1), (1, 1) at its vertex: B′ = (2, 0), B″ = (0, 8).
    Points const up{{-1, 1}, {0, -1}, {1, 1}};
    // Curvature is cross(B′, B″) / |B′|³, here (2·8 − 0·0) / 2³ = 2.
    EXPECT_DOUBLE_EQ(Utility::bezierSpanCurvature(up, 0.5), 2.0);
    // The same parabola run backwards: B′ becomes (−2, 0) while B″ stays (0, 8), so only the sign
    // changes. Positive means turning left.
    Points const down{{1, 1}, {0, -1}, {-1, 1}};
    EXPECT_DOUBLE_EQ(Utility::bezierSpanCurvature(down, 0.5), -2.0);
    Points const line{{0, 0}, {1, 0}};
    EXPECT_EQ(Utility::bezierSpanCurvature(line, 0.5), std::numeric_limits<double>::infinity());
    Points const ccw{{1, 0}, {1, 1}, {0, 1}};
    EXPECT_GT(Utility::bezierSpanCurvature(ccw, 0.3), 0.0);
}

TEST(BezierSpan, DistanceTable) {
    struct Case {
        Points span;
        double2 point;
        // Runs from the queried point to the nearest point of the span: (5, 0) − (5, 1) = (0, −1)
        // in the first case.
        double2 offset;
        double squared;
        // Kept within [0, 1]: for (−3, 0) the nearest point is the start, so 0 and not −0.3.
        double parameter;
    };
    Case const cases[] = {
        {{{0, 0}, {10, 0}}, {5, 1}, {0, -1}, 1, 0.5},
        {{{0, 0}, {10, 0}}, {-3, 0}, {3, 0}, 9, 0},
        {{{2, 2}}, {2, 5}, {0, -3}, 9, 0},
        {{{0, 0}, {1, 1}, {2, 0}}, {3, -1}, {-1, 1}, 2, 1},       // quadratic, nearest at its end
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {0, -3}, {0, 3}, 9, 0}, // cubic, beyond its start
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {5, 10}, {0, -2.5}, 6.25, 0.5},
    };
    for (Case const& c : cases) {
        auto const d = Utility::bezierSpanDistance(c.span, c.point, Bezier::geometryConvergence);
        EXPECT_NEAR(d.offset[0], c.offset[0], 1e-9) << c.span.size();
        EXPECT_NEAR(d.offset[1], c.offset[1], 1e-9) << c.span.size();
        EXPECT_NEAR(d.squaredDistance, c.squared, 1e-9) << c.span.size();
        EXPECT_NEAR(d.parameter, c.parameter, 1e-9) << c.span.size();
    }
    // One point more than a cubic has. The largest double marks "no distance"; the true squared
    // distance to (1, 1) would be 2.
    Points const five(5, double2{1, 1});
    EXPECT_EQ(Utility::bezierSpanDistance(five, {0, 0}, Bezier::geometryConvergence).squaredDistance,
              std::numeric_limits<double>::max());
    // A control point that is not finite gives the same marker, not infinity or NaN.
    Points const infinite{{std::numeric_limits<double>::infinity(), 0}};
    EXPECT_EQ(Utility::bezierSpanDistance(infinite, {0, 0}, Bezier::geometryConvergence).squaredDistance,
              std::numeric_limits<double>::max());
    // The end parameter is exact.
    Points const quad{{0, 0}, {1, 1}, {2, 0}};
    // The table's 1e-9 tolerance would also accept a value just short of 1, hence the strict
    // comparison.
    EXPECT_EQ(Utility::bezierSpanDistance(quad, {3, -1}, Bezier::geometryConvergence).parameter, 1.0);
}

TEST(BezierSpan, Arclength) {
    Points const line{{0, 0}, {3, 4}};
    EXPECT_NEAR(Utility::bezierSpanArclength(line, 0, 1), 5.0, 1e-14);
    EXPECT_EQ(Utility::bezierSpanArclength(line, 0, 0), 0.0);
    // The speed of this cubic is 30·(1 − 2t(1 − t)), which integrates over [0, 1] to 30·(1 − 1/3)
    // = 20.
    Points const arch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_NEAR(Utility::bezierSpanArclength(arch, 0, 1), 20.0, 1e-12);
    EXPECT_EQ(Utility::bezierSpanArclength(Points{{1, 1}}, 0, 1), 0.0);
}

TEST(BezierSpan, Trim) {
    Points const arch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // Bounds given in descending order yield the same piece with its control points reversed.
    Points const back = Utility::bezierSpanTrim(arch, 0.8, 0.2);
    Points const forward = Utility::bezierSpanTrim(arch, 0.2, 0.8);
    ASSERT_EQ(back.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(back[i][0], forward[3 - i][0], 1e-13);
        EXPECT_NEAR(back[i][1], forward[3 - i][1], 1e-13);
    }
    // Ties the piece to the curve itself; the mirror check alone would pass if both directions
    // were swapped.
    double2 const b08 = Utility::bezierSpanEvaluate(arch, 0.8);
    EXPECT_NEAR(back[0][0], b08[0], 1e-13);
    EXPECT_NEAR(back[0][1], b08[1], 1e-13);
    EXPECT_EQ(Utility::bezierSpanTrim(arch, 0, 1), arch);
    // An empty range collapses the control points onto B(0.5) = (5, 7.5).
    for (double2 const& p : Utility::bezierSpanTrim(arch, 0.5, 0.5)) {
        EXPECT_EQ(p, (double2{5, 7.5}));
    }
    Points const quad{{0, 0}, {1, 2}, {2, 0}};
    Points const beyond = Utility::bezierSpanTrim(quad, 1, 2);
    EXPECT_EQ(beyond[0], (double2{2, 0}));
    EXPECT_EQ(Utility::bezierSpanTrim(Points{}, 0, 1).size(), 0u);
    EXPECT_EQ(Utility::bezierSpanTrim(Points(5, double2{}), 0, 1).size(), 0u);
    EXPECT_EQ(Utility::bezierSpanTrim(Points{{7, 7}}, 0.2, 0.4), (Points{{7, 7}}));
}

TEST(BezierSpan, LineIntersections) {
    Points const vertical{{1, -1}, {1, 1}};
    EXPECT_EQ(Utility::bezierSpanCurveIntersections(vertical, Points{{0, 0}, {2, 0}}, Bezier::geometryConvergence),
              (std::vector<double>{0.5}));
    EXPECT_TRUE(Utility::bezierSpanCurveIntersections(vertical, Points{{0, 0}, {0, 1}}, Bezier::geometryConvergence)
                    .empty());
    // The first argument acts as an endless line: this span lies on x = 1 but well above the
    // segment's end, and still counts as coincident, reported by its start parameter.
    EXPECT_EQ(Utility::bezierSpanCurveIntersections(vertical, Points{{1, 5}, {1, 7}}, Bezier::geometryConvergence),
              (std::vector<double>{0.0}));
    EXPECT_TRUE(Utility::bezierSpanCurveIntersections(vertical, Points{{-1, 0}, {0, 0}}, Bezier::geometryConvergence)
                    .empty()); // the crossing lies at t = 2
    // A cubic crossing the x axis three times.
    Points const wave{{0, -1}, {1, 3}, {2, -3}, {3, 1}};
    Points const axis{{0, 0}, {1, 0}};
    // Parameters belong to the second argument. Here x = 3t, so the middle crossing, t = 0.5, is
    // at x = 1.5, past the end of the axis segment.
    std::vector<double> const ts = Utility::bezierSpanCurveIntersections(axis, wave, Bezier::geometryConvergence);
    ASSERT_EQ(ts.size(), 3u);
    for (double t : ts) {
        EXPECT_NEAR(Utility::bezierSpanEvaluate(wave, t)[1], 0.0, 1e-12);
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
    }
    // A quadratic lying on the line reports its start.
    Points const onLine{{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(Utility::bezierSpanCurveIntersections(axis, onLine, Bezier::geometryConvergence),
              (std::vector<double>{0.0}));
}

TEST(BezierSpan, HoverSprite) {
    Points const line{{0, 0}, {10, 0}};
    auto const h = Utility::bezierSpanHoverSprite(line, {5, 2}, 4);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->first, (double2{5, 0}));
    EXPECT_EQ(h->second, (double2{1, 0}));
    EXPECT_FALSE(Utility::bezierSpanHoverSprite(Points{}, {0, 0}, 4));
    // A single point has no direction, so the second member is the zero vector.
    auto const lone = Utility::bezierSpanHoverSprite(Points{{3, 4}}, {0, 0}, 4);
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->first, (double2{3, 4}));
    EXPECT_EQ(lone->second, (double2{0, 0}));
    Points const arch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // The query is 4.5 from the curve's top at (5, 7.5), yet a result is still expected with 4
    // passed. The direction is B′(0.5) = (15, 0) scaled to unit length.
    auto const top = Utility::bezierSpanHoverSprite(arch, {5, 12}, 4);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->first[0], 5.0, 1e-12);
    EXPECT_NEAR(top->second[0], 1.0, 1e-12);
    EXPECT_NEAR(top->second[1], 0.0, 1e-12);
}

} // namespace
