#include "TarvoCore/math/CurveQueries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Bezier = TarvoCore::Foundation::Math::Bezier;
using Path::Curve;
using Path::Point;

Curve curveOf(std::vector<Point> const& p) {
    return Curve::fromSpan(p);
}

TEST(CurveQueries, ExtremaTable) {
    struct Case {
        std::vector<Point> points;
        unsigned axis;
        std::vector<double> expected;
    };
    Case const cases[] = {
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1, {0.5}},
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 0, {}},     // x extrema exactly at 0 and 1
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0, {}},         // constant derivative
        {{{0, 0}, {0, 0}, {1, 1}}, 1, {}},                 // quadratic extremum at t = 0
        {{{0, 0}, {1, 2}, {2, 0}}, 1, {0.5}},
        {{{0, 0}, {3, 0}, {-2, 0}, {1, 0}}, 0, {0.25, 0.75}},
        {{{0, 0}, {5, 5}}, 0, {}},
        // b = 0 (evenly spaced first three x): the extremum 1/√3 of 1 − 3t².
        {{{0, 0}, {1, 1}, {2, 0}, {0, 1}}, 0, {0.5773502691896258}},
    };
    for (Case const& c : cases) {
        std::vector<double> const got = Path::extrema(curveOf(c.points), c.axis);
        ASSERT_EQ(got.size(), c.expected.size()) << "case with " << c.points.size() << " points";
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.expected[i], 1e-15);
        }
    }
}

TEST(CurveQueries, SingularitiesOfLoopMeetAtOnePoint) {
    Curve const loop = curveOf({{0, 0}, {3, 3}, {-2, 3}, {1, 0}});
    std::vector<double> const s = Bezier::singularities(loop.points);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NE(s[0], s[1]);
    Point const a = loop.evaluate(s[0]);
    Point const b = loop.evaluate(s[1]);
    EXPECT_NEAR(a[0], b[0], 1e-12);
    EXPECT_NEAR(a[1], b[1], 1e-12);
    // Collinear control points have no double point.
    EXPECT_TRUE(Bezier::singularities(curveOf({{0, 0}, {1, 0}, {3, 0}, {4, 0}}).points).empty());
    // An arch has none inside (0, 1).
    for (double t : Bezier::singularities(curveOf({{0, 0}, {0, 10}, {10, 10}, {10, 0}}).points)) {
        EXPECT_FALSE(t > 0.0 && t < 1.0) << t;
    }
}

TEST(CurveQueries, ChordParameters) {
    std::vector<Point> points;
    for (int i = 0; i < 24; ++i) {
        points.push_back(Point{i * 2.0, 0});
    }
    std::vector<double> const u = Path::chordParameters(points);
    ASSERT_EQ(u.size(), 24u);
    EXPECT_EQ(u[0], 0.0);
    EXPECT_EQ(u[23], 1.0);
    EXPECT_NEAR(u[5], 5.0 / 23.0, 1e-15);
    std::vector<Point> const same(24, Point{1, 1});
    EXPECT_EQ(Path::chordParameters(same), std::vector<double>(24, 0.0));
    std::vector<Point> const few(3, Point{1, 1});
    EXPECT_EQ(Path::chordParameters(few), std::vector<double>(24, 0.0));
}

// A counter-clockwise diamond whose right vertex lies on the ray from its centre.
std::vector<Path::Contour> diamond() {
    Point const p[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    Path::Contour c;
    c.closed = true;
    for (int i = 0; i < 4; ++i) {
        c.edges.push_back(Path::Edge{Curve::line(p[i], p[(i + 1) % 4]), {}, {0, 1}});
    }
    return {c};
}

TEST(CurveQueries, CrossingsHalfOpenAtJoints) {
    std::vector<Path::Contour> const d = diamond();
    EXPECT_EQ(Path::crossings(d[0].edges[0].curve, Point{0, 0}), 0);
    EXPECT_EQ(Path::crossings(d[0].edges[1].curve, Point{0, 0}), 1);
    EXPECT_EQ(Path::windingNumber(d, Point{0, 0}), 1);
    EXPECT_EQ(Path::windingNumber(d, Point{2, 0}), 0);
    EXPECT_EQ(Path::windingNumber({d[0].reversed()}, Point{0, 0.5}), -1);
    // A horizontal line never crosses.
    EXPECT_EQ(Path::crossings(Curve::line({-5, 0}, {5, 0}), Point{0, 0}), 0);
}

TEST(CurveQueries, CrossingsOfCurvedPieces) {
    // The arch rises on the left and falls on the right of x = 5.
    Curve const arch = curveOf({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(Path::crossings(arch, Point{-1, 3}), 0); // +1 and −1
    EXPECT_EQ(Path::crossings(arch, Point{5, 3}), -1); // only the falling side
    EXPECT_EQ(Path::crossings(arch, Point{5, 7.6}), 0); // above the top
    EXPECT_EQ(Path::crossings(arch, Point{11, 3}), 0);
}

// A line counts a point left of where it crosses the point's height, by
// its direction: points at a few relative distances from random lines, steep
// and nearly flat, far from the origin and near it, against the side of the
// line worked out in long double.
TEST(CurveQueries, CrossingsOfLinesFollowTheSideOfThePoint) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int counted = 0;
    for (int k = 0; k < 4000; ++k) {
        double const scale = std::ldexp(1.0, static_cast<int>(rng() % 40) - 20);
        Point const shift{unit(rng) * scale * (k % 3 == 0 ? 1e4 : 1.0), unit(rng) * scale};
        Point const a = shift + Point{unit(rng), unit(rng)} * scale;
        Point const b = k % 4 == 0 ? a + Point{unit(rng), unit(rng) * 1e-9} * scale : shift + Point{unit(rng), unit(rng)} * scale;
        double const s = 0.5 + 0.5 * unit(rng);
        Point const on = a * (1.0 - s) + b * s;
        double const away = std::ldexp(1.0, -static_cast<int>(rng() % 44)) * scale * (rng() % 2 == 0 ? 1.0 : -1.0);
        Point const q{on[0] + away, on[1]};
        long double const side = (static_cast<long double>(b[0]) - a[0]) * (static_cast<long double>(q[1]) - a[1]) -
                                 (static_cast<long double>(b[1]) - a[1]) * (static_cast<long double>(q[0]) - a[0]);
        bool const spans = (a[1] <= q[1] && q[1] < b[1]) || (b[1] <= q[1] && q[1] < a[1]);
        // Points within a few units in the last place of the line are
        // left out: no double evaluation of it tells their side.
        double const magnitude = std::max({std::fabs(a[0]), std::fabs(a[1]), std::fabs(b[0]), std::fabs(b[1])});
        if (!spans || std::fabs(static_cast<double>(side)) < 1e-12 * magnitude * std::hypot(b[0] - a[0], b[1] - a[1])) {
            continue;
        }
        int const direction = b[1] > a[1] ? 1 : -1;
        // Left of an upward line, right of a downward one: the ray to the right meets it.
        int const expected = (side > 0) == (direction > 0) ? direction : 0;
        EXPECT_EQ(Path::crossings(Curve::line(a, b), q), expected) << a[0] << " " << a[1] << " " << b[0] << " " << b[1] << " " << q[0] << " " << q[1];
        ++counted;
    }
    EXPECT_GT(counted, 2000);
}

TEST(CurveQueries, WindingOfOpenContourCountsClosingLine) {
    // Three sides of a counter-clockwise square, the left side missing.
    Path::Contour c;
    Point const p[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 3; ++i) {
        c.edges.push_back(Path::Edge{Curve::line(p[i], p[i + 1]), {}, {0, 1}});
    }
    EXPECT_EQ(Path::windingNumber({c}, Point{5, 5}), 1);
    EXPECT_EQ(Path::windingNumber({c}, Point{-5, 5}), 0);
}

} // namespace
