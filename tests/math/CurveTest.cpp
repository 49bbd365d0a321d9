#include "TarvoCore/math/Curve.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
using Path::Curve;
using Path::Point;

Curve cubic(Point a, Point b, Point c, Point d) {
    std::vector<Point> const p{a, b, c, d};
    return Curve::fromSpan(p);
}
Curve quadratic(Point a, Point b, Point c) {
    std::vector<Point> const p{a, b, c};
    return Curve::fromSpan(p);
}

// The arch (0, 0), (0, 10), (10, 10), (10, 0): its speed is 30(1 − 2t + 2t²),
// so its length is 20 and the length up to t = 0.25 is 5.9375.
Curve arch() {
    return cubic({0, 0}, {0, 10}, {10, 10}, {10, 0});
}

void expectNear(Point const& a, Point const& b, double tol, char const* what) {
    EXPECT_NEAR(a[0], b[0], tol) << what;
    EXPECT_NEAR(a[1], b[1], tol) << what;
}

TEST(Curve, FromSpanByPointCount) {
    std::vector<Point> const five{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}};
    Curve const c = Curve::fromSpan(five);
    EXPECT_EQ(c.degree, 1);
    EXPECT_EQ(c.points[1], (Point{4, 0}));
    EXPECT_EQ(c.points[2], (Point{0, 0}));
    EXPECT_EQ(quadratic({0, 0}, {1, 1}, {2, 0}).degree, 2);
    EXPECT_EQ(arch().degree, 3);
}

TEST(Curve, TangentFallsBackToStartAndSecondDerivative) {
    // B′(0) vanishes: at t = 0 the direction to the next distinct point.
    Curve const c = cubic({0, 0}, {0, 0}, {1, 1}, {2, 0});
    expectNear(c.tangent(0.0), Point{std::sqrt(0.5), std::sqrt(0.5)}, 1e-15, "start");
    // A cusp at t = 0.5: B′ vanishes, B″(0.5) = (0, −6).
    Curve const cusp = cubic({0, 0}, {1, 1}, {0, 1}, {1, 0});
    expectNear(cusp.tangent(0.5), Point{0, -1}, 1e-15, "cusp");
    // End tangent of a cubic whose last handle sits on its end.
    Curve const end = cubic({0, 0}, {1, 0}, {2, 0}, {2, 0});
    expectNear(end.tangent(1.0), Point{1, 0}, 1e-15, "end");
    Curve const dot = cubic({1, 1}, {1, 1}, {1, 1}, {1, 1});
    EXPECT_EQ(dot.tangent(0.3), (Point{0, 0}));
    EXPECT_EQ(dot.startTangent(), (Point{0, 0}));
}

TEST(Curve, ReversedRunsTheControlPointsBackwards) {
    Point const a{1, 2}, b{3, 5}, c{-4, 0.5}, d{7, -1};
    Curve cubic;
    cubic.degree = 3;
    cubic.points = {a, b, c, d};
    Curve const r = cubic.reversed();
    EXPECT_EQ(r.degree, 3);
    EXPECT_EQ(r.points, (std::array<Point, 4>{d, c, b, a}));
    Curve quadratic;
    quadratic.degree = 2;
    quadratic.points = {a, b, c, Point{}};
    EXPECT_EQ(quadratic.reversed().points, (std::array<Point, 4>{c, b, a, Point{}}));
    EXPECT_EQ(Curve::line(a, b).reversed(), Curve::line(b, a));
    // A degree out of range reverses only the points that exist.
    Curve broken = cubic;
    broken.degree = 9;
    EXPECT_EQ(broken.reversed().points, (std::array<Point, 4>{d, c, b, a}));
    broken.degree = -5;
    EXPECT_EQ(broken.reversed().points, cubic.points);
}

TEST(Curve, TrimKnownHalfAndReversal) {
    Curve const left = arch().trim(0.0, 0.5);
    EXPECT_EQ(left.points[0], (Point{0, 0}));
    EXPECT_EQ(left.points[1], (Point{0, 5}));
    EXPECT_EQ(left.points[2], (Point{2.5, 7.5}));
    EXPECT_EQ(left.points[3], (Point{5, 7.5}));

    Curve const forward = arch().trim(0.2, 0.7);
    Curve const backward = arch().trim(0.7, 0.2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(backward.points[i], forward.points[3 - i]);
    }
    EXPECT_EQ(arch().trim(0.2, 1.5), arch().trim(0.2, 1.0));
    EXPECT_EQ(arch().trim(-1.0, 2.0), arch());
    Curve const point = arch().trim(0.3, 0.3);
    for (int i = 0; i < 4; ++i) {
        expectNear(point.points[i], arch().evaluate(0.3), 1e-14, "degenerate trim");
    }
    Curve const q = quadratic({0, 0}, {1, 2}, {2, 0}).trim(0.25, 0.5);
    EXPECT_EQ(q.degree, 2);
    EXPECT_EQ(q.points[3], (Point{0, 0}));
}

TEST(Curve, LengthKnownAnswers) {
    struct Case {
        Curve curve;
        double t0;
        double t1;
        double expected;
        double tol;
    };
    Case const cases[] = {
        {Curve::line({0, 0}, {3, 4}), 0, 1, 5, 0},
        {Curve::line({0, 0}, {3, 4}), 1, 0, 5, 0},
        {arch(), 0, 1, 20, 1e-12},
        {arch(), 1, 0, 20, 1e-12},
        {arch(), 0, 0.25, 5.9375, 1e-12},
        {arch(), 0.3, 0.3, 0, 0},
        // The parabola (2t, 4t(1 − t)): ½(√20 + ln((4 + √20)/2)).
        {quadratic({0, 0}, {1, 2}, {2, 0}), 0, 1, 2.957885715089195, 1e-12},
    };
    for (Case const& c : cases) {
        EXPECT_NEAR(c.curve.length(c.t0, c.t1), c.expected, c.tol) << c.t0 << " " << c.t1;
    }
}

TEST(Curve, LengthOfNonFiniteCurveIsNotFinite) {
    // Such a curve used to subdivide to the depth limit on every piece.
    Curve const curve = quadratic({0, 0}, {std::nan(""), 2}, {2, 0});
    EXPECT_FALSE(std::isfinite(curve.length(0.0, 1.0)));
    EXPECT_EQ(curve.parameterAtLength(1.0), 0.0);
}

TEST(Curve, ParameterAtLength) {
    EXPECT_EQ(arch().parameterAtLength(25.0), 1.0);
    EXPECT_EQ(arch().parameterAtLength(0.0), 0.0);
    EXPECT_EQ(arch().parameterAtLength(-1.0), 0.0);
    EXPECT_NEAR(arch().parameterAtLength(5.9375), 0.25, 1e-12);
    EXPECT_NEAR(arch().parameterAtLength(10.0), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(Curve::line({0, 0}, {10, 0}).parameterAtLength(2.5), 0.25);
}

TEST(Curve, WithEnds) {
    // Quadratic: the control point moves to where the old tangent lines
    // through the new ends meet.
    Curve const q = quadratic({0, 0}, {1, 1}, {2, 0});
    Curve const moved = q.withEnds({0, 0}, {3, 0});
    EXPECT_EQ(moved.points[1], (Point{1.5, 1.5}));
    EXPECT_EQ(moved.points[2], (Point{3, 0}));
    // Tangent lines meeting behind the start: the averaged control point.
    EXPECT_EQ(q.withEnds({0, 0}, {-3, 0}).points[1], (Point{-1.5, 1}));
    // Parallel tangents: averaged as well.
    Curve const flat = quadratic({0, 0}, {1, 0}, {2, 0});
    EXPECT_EQ(flat.withEnds({0, 1}, {2, 1}).points[1], (Point{1, 1}));
    // Cubic: each handle follows its end.
    Curve const c = arch().withEnds({1, 0}, {10, 2});
    EXPECT_EQ(c.points[1], (Point{1, 10}));
    EXPECT_EQ(c.points[2], (Point{10, 12}));
    // Line: only the ends change.
    EXPECT_EQ(Curve::line({0, 0}, {1, 0}).withEnds({2, 2}, {3, 3}), Curve::line({2, 2}, {3, 3}));
}

TEST(Curve, AreaTermOfClosedChainIsEnclosedArea) {
    // Half disc of radius 1 from the arch-like quadratic and its chord:
    // the parabola (2t, 4t(1 − t)) over [0, 2] encloses 4/3 with the x axis.
    Curve const top = quadratic({2, 0}, {1, 2}, {0, 0}); // right to left: counter-clockwise
    Curve const base = Curve::line({0, 0}, {2, 0});
    Point const o{0.5, 0.25};
    EXPECT_NEAR(top.areaTerm(o) + base.areaTerm(o), 4.0 / 3.0, 1e-15);
    // The arch runs clockwise over its base: x(t) = 30t² − 20t³,
    // y(t) = 30t(1 − t), so ∫ y x′ dt = 1800 ∫ t²(1 − t)² dt = 60.
    Curve const archBack = Curve::line({10, 0}, {0, 0});
    EXPECT_NEAR(arch().areaTerm({0, 0}) + archBack.areaTerm({0, 0}), -60.0, 1e-12);
}

TEST(Curve, NearestKnownAnswers) {
    // On a sample point: distance exactly 0.
    Curve const a = arch();
    auto const [t, d] = a.nearest(a.evaluate(0.5));
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(d, 0.0);
    // Above the top of the arch.
    auto const [t2, d2] = a.nearest(Point{5, 10});
    EXPECT_NEAR(t2, 0.5, 1e-12);
    EXPECT_NEAR(d2, 2.5, 1e-12);
    // Beyond the start: the end point.
    auto const [t3, d3] = a.nearest(Point{0, -3});
    EXPECT_EQ(t3, 0.0);
    EXPECT_NEAR(d3, 3.0, 1e-15);
    // Lines clamp.
    auto const [t4, d4] = Curve::line({0, 0}, {10, 0}).nearest(Point{5, 1});
    EXPECT_EQ(t4, 0.5);
    EXPECT_EQ(d4, 1.0);
}

TEST(Curve, NearestOffSamplePoints) {
    // Points at random distances from the arch: the reported point is at
    // the reported distance and no sampled point of the curve is closer.
    Curve const a = arch();
    Point const queries[] = {{3, 3}, {-2, 6}, {8.7, 9.1}, {5, 5}, {12, -1}, {1.3, 7.7}};
    for (Point const& q : queries) {
        auto const [t, d] = a.nearest(q);
        Point const p = a.evaluate(t);
        EXPECT_NEAR(std::hypot(p[0] - q[0], p[1] - q[1]), d, 1e-12);
        for (int i = 0; i <= 10000; ++i) {
            Point const s = a.evaluate(i / 10000.0);
            ASSERT_GE(std::hypot(s[0] - q[0], s[1] - q[1]), d - 1e-9) << "query " << q[0] << " " << q[1];
        }
    }
}

TEST(Curve, NonFiniteQueryIsHarmless) {
    Point const nan{std::nan(""), 0.0};
    auto const [t, d] = arch().nearest(nan);
    EXPECT_GE(t, 0.0);
    EXPECT_LE(t, 1.0);
    EXPECT_FALSE(std::isfinite(d) && d < 1e300);
}

} // namespace
