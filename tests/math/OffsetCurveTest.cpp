#include "TarvoCore/math/OffsetCurve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Offset = TarvoCore::Foundation::Offset;
namespace Detail = Offset::Detail;
using Path::Curve;
using Path::Point;

double distance(Point const& a, Point const& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

Curve cubic(Point p0, Point p1, Point p2, Point p3) {
    Curve c;
    c.degree = 3;
    c.points = {p0, p1, p2, p3};
    return c;
}

// The quarter circle of radius r about the origin from (r, 0) to (0, r)
// (counter-clockwise, so its positive side points away from the centre).
Curve quarterCircle(double r) {
    double const k = r * 0.5522847498307936;
    return cubic({r, 0}, {r, k}, {k, r}, {0, r});
}

Detail::Context constantContext(Curve const& curve, double d, double tolerance) {
    Detail::Context c;
    c.curve = curve;
    c.isConstant = true;
    c.constant = d;
    c.tolerance = tolerance;
    c.handleFolds = true;
    Detail::fillArcLengths(c);
    return c;
}

std::string describe(Curve const& c) {
    std::ostringstream s;
    s.precision(17);
    s << "degree " << c.degree << ":";
    for (int i = 0; i <= c.degree; ++i) {
        s << " (" << c.points[static_cast<std::size_t>(i)][0] << ", " << c.points[static_cast<std::size_t>(i)][1]
          << ")";
    }
    return s.str();
}

TEST(OffsetCurve, DegenerateCurvesHaveEveryControlPointNearTheFirst) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Curve curve;
        double limit;
        bool expected;
    };
    Curve point;
    point.degree = 0;
    Case const cases[] = {
        {Curve::line({1, 1}, {1.375, 1.5}), 0.625, true}, // length 0.625, on the limit
        {Curve::line({1, 1}, {1.375, 1.5}), 0.62, false},
        {cubic({0, 0}, {0.1, 0}, {0, 0.1}, {0, 0}), 0.1, true},
        {cubic({0, 0}, {0.1, 0}, {2, 0}, {0, 0}), 0.1, false}, // a far control point
        {Curve::line({0, 0}, {nan, 0}), 1.0, false},
        {Curve::line({2, 2}, {2, 2}), 0.0, true},
        {point, 0.0, true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Detail::degenerate(c.curve, c.limit), c.expected)
            << "degree " << c.curve.degree << " limit " << c.limit << " end (" << c.curve.end()[0] << ", "
            << c.curve.end()[1] << ")";
    }
}

TEST(OffsetCurve, ConstantOffsetOfALineIsExact) {
    Curve const line = Curve::line({1, 1}, {4, 5}); // direction (0.6, 0.8), positive side (0.8, -0.6)
    auto const out = Detail::offsetWith(constantContext(line, 5.0, 1e-6));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].degree, 1);
    EXPECT_NEAR(out[0].points[0][0], 5.0, 1e-15);
    EXPECT_NEAR(out[0].points[0][1], -2.0, 1e-15);
    EXPECT_NEAR(out[0].points[1][0], 8.0, 1e-15);
    EXPECT_NEAR(out[0].points[1][1], 2.0, 1e-15);
}

TEST(OffsetCurve, DistanceAtFollowsArcLengthOfTheContour) {
    Offset::WidthFunction const width = [](double s) { return s; };
    Detail::Context c;
    c.curve = Curve::line({0, 0}, {64, 0});
    c.width = &width;
    c.base = 100.0;
    Detail::fillArcLengths(c);
    EXPECT_DOUBLE_EQ(c.arcLengths[64], 64.0);
    EXPECT_DOUBLE_EQ(c.distanceAt(0.0), 100.0);
    EXPECT_DOUBLE_EQ(c.distanceAt(0.5), 132.0);
    EXPECT_DOUBLE_EQ(c.distanceAt(1.0), 164.0);
    EXPECT_DOUBLE_EQ(c.distanceAt(-3.0), 100.0); // clamped
    EXPECT_DOUBLE_EQ(c.distanceAt(7.0), 164.0);
    // The evolute distance of a circle of radius 10 is the radius towards the centre.
    Detail::Context e = constantContext(quarterCircle(10.0), 0.0, 1e-6);
    e.evolute = true;
    EXPECT_NEAR(e.distanceAt(0.5), -10.0, 0.1); // the cubic's radius there is 10.06
    // A line has no curvature: its evolute distance is 0.
    Detail::Context l = constantContext(Curve::line({0, 0}, {1, 0}), 0.0, 1e-6);
    l.evolute = true;
    EXPECT_EQ(l.distanceAt(0.5), 0.0);
}

TEST(OffsetCurve, MissingWidthFunctionRaisesBadCall) {
    Detail::Context c;
    c.curve = Curve::line({0, 0}, {1, 0});
    Detail::fillArcLengths(c);
    EXPECT_THROW((void)c.distanceAt(0.5), std::bad_function_call);
    EXPECT_THROW((void)Detail::offsetWith(c), std::bad_function_call);
}

TEST(OffsetCurve, DirectionIsTheTangentOrItsReverseForConstantDistances) {
    Detail::Context c = constantContext(quarterCircle(10.0), 2.0, 1e-6);
    Point const forward = c.direction(0.0, 1.0);
    EXPECT_NEAR(forward[0], 0.0, 1e-12);
    EXPECT_NEAR(forward[1], 1.0, 1e-12);
    // Looking back from the end gives the forward direction at the end.
    Point const atEnd = c.direction(1.0, 0.0);
    EXPECT_NEAR(atEnd[0], -1.0, 1e-12);
    EXPECT_NEAR(atEnd[1], 0.0, 1e-12);
    // Beyond the centre (1 + κ·d < 0) the offset runs backwards.
    c.constant = -20.0;
    Point const folded = c.direction(0.0, 1.0);
    EXPECT_NEAR(folded[1], -1.0, 1e-12);
}

TEST(OffsetCurve, SmallConstantOffsetIsOneCubicFromTheControlPolygon) {
    // Nearly uniform speed, so the control-polygon offset matches the samples
    // at their chord-length parameters.
    Curve const c = cubic({0, 0}, {10, 1}, {20, 1}, {30, 0});
    double const d = 0.5;
    auto const out = Detail::offsetWith(constantContext(c, d, 0.02));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].degree, 3);
    // The construction: offset every leg of the control polygon by d and
    // intersect neighbouring offset legs.
    auto normal = [](Point l) {
        double const n = std::hypot(l[0], l[1]);
        return Point{l[1] / n, -l[0] / n};
    };
    auto meet = [](Point p, Point u, Point q, Point v) {
        double const s = ((q[0] - p[0]) * v[1] - (q[1] - p[1]) * v[0]) / (u[0] * v[1] - u[1] * v[0]);
        return Point{p[0] + s * u[0], p[1] + s * u[1]};
    };
    Point const l0{10, 1}, l1{10, 0}, l2{10, -1};
    Point const r0 = Point{0, 0} + normal(l0) * d;
    Point const r1 = Point{10, 1} + normal(l1) * d;
    Point const r2 = Point{30, 0} + normal(l2) * d;
    Point const q1 = meet(r0, l0, r1, l1);
    Point const q2 = meet(r1, l1, r2, l2);
    EXPECT_NEAR(out[0].points[0][0], r0[0], 1e-12);
    EXPECT_NEAR(out[0].points[0][1], r0[1], 1e-12);
    EXPECT_NEAR(out[0].points[1][0], q1[0], 1e-12);
    EXPECT_NEAR(out[0].points[1][1], q1[1], 1e-12);
    EXPECT_NEAR(out[0].points[2][0], q2[0], 1e-12);
    EXPECT_NEAR(out[0].points[2][1], q2[1], 1e-12);
    EXPECT_NEAR(out[0].points[3][0], r2[0], 1e-12);
    EXPECT_NEAR(out[0].points[3][1], r2[1], 1e-12);
}

TEST(OffsetCurve, ArcOffsetStaysOnTheOffsetCircle) {
    Curve const arc = quarterCircle(100.0);
    auto const out = Detail::offsetWith(constantContext(arc, 1.0, 1e-3));
    ASSERT_FALSE(out.empty());
    for (auto const& piece : out) {
        for (int i = 0; i <= 32; ++i) {
            Point const p = piece.evaluate(i / 32.0);
            EXPECT_NEAR(std::hypot(p[0], p[1]), 101.0, 0.03) << i; // the source's own circle error is 0.027
        }
    }
}

TEST(OffsetCurve, PieceWithinToleranceOfItsStartBecomesALine) {
    Curve const tiny = cubic({0, 0}, {0.001, 0.002}, {0.002, -0.001}, {0.003, 0});
    auto const out = Detail::offsetWith(constantContext(tiny, 0.0, 0.1));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].degree, 1);
    EXPECT_EQ(out[0].points[0], (Point{0, 0}));
    EXPECT_EQ(out[0].points[1], (Point{0.003, 0}));
}

TEST(OffsetCurve, VaryingDistanceOffsetStaysOnTheExactOffset) {
    Offset::WidthFunction const width = [](double s) { return 1.0 + 0.05 * s; };
    Detail::Context c;
    c.curve = cubic({0, 0}, {30, 40}, {60, -40}, {90, 0});
    c.width = &width;
    c.tolerance = 1e-3;
    c.handleFolds = true;
    Detail::fillArcLengths(c);
    auto const out = Detail::offsetWith(c);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front().points[0], c.offsetPoint(0.0));
    EXPECT_EQ(out.back().end(), c.offsetPoint(1.0));
    // Every fitted point is within the tolerance of the dense exact offset.
    std::vector<Point> exact;
    for (int i = 0; i <= 4000; ++i) {
        exact.push_back(c.offsetPoint(i / 4000.0));
    }
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (k > 0) {
            EXPECT_EQ(out[k].points[0], out[k - 1].end());
        }
        for (int i = 0; i <= 16; ++i) {
            Point const p = out[k].evaluate(i / 16.0);
            double best = INFINITY;
            for (std::size_t j = 1; j < exact.size(); ++j) {
                Curve const seg = Curve::line(exact[j - 1], exact[j]);
                best = std::min(best, seg.nearest(p).second);
            }
            EXPECT_LT(best, 1.5e-3) << "piece " << k << " sample " << i;
        }
    }
}

TEST(OffsetCurve, FoldedOffsetFollowsTheCentresOfCurvatureAndReportsTheLoop) {
    // Offset towards the centre by 15, more than the radius 10: the whole
    // quarter circle folds, the offset runs near the centre, and the loop
    // between it and the true offset (radius 5 beyond the centre) is reported.
    Curve const arc = quarterCircle(10.0);
    std::vector<Path::Contour> extra;
    Detail::Context c = constantContext(arc, -15.0, 1e-4);
    c.extra = &extra;
    auto const out = Detail::offsetWith(c);
    ASSERT_FALSE(out.empty());
    for (auto const& curve : out) {
        for (int i = 0; i <= 8; ++i) {
            Point const p = curve.evaluate(i / 8.0);
            EXPECT_LT(std::hypot(p[0], p[1]), 0.3) << describe(curve); // the cubic's evolute stays within 0.22
        }
    }
    ASSERT_FALSE(extra.empty());
    double area = 0.0;
    for (auto const& loop : extra) {
        EXPECT_TRUE(loop.closed);
        EXPECT_GT(loop.area(), 0.0);
        EXPECT_EQ(loop.edges.back().curve.end(), loop.edges.front().curve.points[0]);
        for (std::size_t i = 1; i < loop.edges.size(); ++i) {
            EXPECT_EQ(loop.edges[i].curve.points[0], loop.edges[i - 1].curve.end());
        }
        area += loop.area();
    }
    EXPECT_NEAR(area, std::numbers::pi * 25.0 / 4.0, 0.2);
    // Without folding the true offset runs backwards at radius 5 on the far side.
    Detail::Context raw = constantContext(arc, -15.0, 1e-4);
    raw.handleFolds = false;
    auto const folded = Detail::offsetWith(raw);
    EXPECT_NEAR(folded.front().points[0][0], -5.0, 1e-12);
    EXPECT_NEAR(folded.back().end()[1], -5.0, 1e-12);
}

TEST(OffsetCurve, FoldOnlyWhereTheDistanceExceedsTheRadius) {
    // A parabola y = x²/20 has radius 10 at its vertex and larger elsewhere:
    // an inward offset by 12 folds only near the vertex.
    Curve q;
    q.degree = 2;
    q.points = {Point{-20, 20}, Point{0, -20}, Point{20, 20}};
    std::vector<Path::Contour> extra;
    // Travelling left to right the centre of curvature is on the left: negative side.
    Detail::Context c = constantContext(q, -12.0, 1e-4);
    c.extra = &extra;
    auto const out = Detail::offsetWith(c);
    ASSERT_FALSE(out.empty());
    EXPECT_FALSE(extra.empty());
    // The ends are true offset points at distance 12 from the parabola's ends.
    EXPECT_NEAR(distance(out.front().points[0], q.points[0]), 12.0, 1e-9);
    EXPECT_NEAR(distance(out.back().end(), q.points[2]), 12.0, 1e-9);
    // The vertex's centre of curvature (0, 10) lies on the path.
    double best = INFINITY;
    for (auto const& curve : out) {
        best = std::min(best, curve.nearest(Point{0, 10}).second);
    }
    EXPECT_LT(best, 1e-3);
}

TEST(OffsetCurve, NonFiniteCurveGivesNothing) {
    Curve const bad = cubic({0, 0}, {NAN, 1}, {2, 2}, {3, 0});
    EXPECT_TRUE(Detail::offsetWith(constantContext(bad, 1.0, 1e-3)).empty());
}

// Random curves offset by a constant distance below their smallest radius of
// curvature: every fitted point lies at the distance from the source.
TEST(OffsetCurve, PropertyFittedPointsKeepTheDistance) {
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::uniform_real_distribution<double> dist(-4.0, 4.0);
    int tested = 0;
    for (int round = 0; round < 400 && tested < 60; ++round) {
        Curve c;
        c.degree = round % 2 == 0 ? 3 : 2;
        for (int i = 0; i <= c.degree; ++i) {
            c.points[static_cast<std::size_t>(i)] = Point{coordinate(random), coordinate(random)};
        }
        double const d = dist(random);
        // Keep curves whose radius of curvature stays above 2|d| and whose
        // offset is not swallowed by another part of the curve.
        double minRadius = INFINITY;
        for (int i = 0; i <= 256; ++i) {
            double const k = std::fabs(Detail::curvature(c, i / 256.0));
            minRadius = std::min(minRadius, k > 0 ? 1.0 / k : INFINITY);
        }
        if (!(minRadius > 2.0 * std::fabs(d)) || c.length(0, 1) < 10.0) {
            continue;
        }
        Detail::Context const exact = constantContext(c, d, 1e-3);
        bool swallowed = false;
        for (int i = 0; i <= 256 && !swallowed; ++i) {
            swallowed = c.nearest(exact.offsetPoint(i / 256.0)).second < std::fabs(d) - 1e-3;
        }
        if (swallowed) {
            continue;
        }
        ++tested;
        double const tolerance = 1e-3;
        auto const out = Detail::offsetWith(constantContext(c, d, tolerance));
        ASSERT_FALSE(out.empty());
        for (auto const& piece : out) {
            for (int i = 0; i <= 16; ++i) {
                Point const p = piece.evaluate(i / 16.0);
                double const got = c.nearest(p).second;
                ASSERT_NEAR(got, std::fabs(d), 2.0 * tolerance)
                    << "round " << round << " d " << d << " source " << describe(c) << " piece " << describe(piece);
            }
        }
    }
    EXPECT_GE(tested, 30);
}

} // namespace
