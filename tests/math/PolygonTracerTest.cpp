// The tracer's distance helpers: clearOfLine passes an end over without its
// distance only where squaredDistanceToLine would put it beyond the same
// reach, for every line (long, short, of no length, at any slope) and at the
// smallest tolerance the tracer accepts for its coordinates.
#include "TarvoCore/math/PolygonTracer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>

namespace {

namespace PolygonPath = TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath;
using PolygonPath::Line;
using TarvoCore::Foundation::Path::Point;

Line lineBetween(Point const& a, Point const& b) {
    Line l;
    l.p0 = a;
    l.p1 = b;
    return l;
}

// Points at a spread of distances across the line (0 to 3 reaches, most
// near the 1 and 2 reach marks) from points along it and beyond its ends:
// every one clearOfLine calls clear must lie beyond the reach by the
// distance the tracer works out.
TEST(PolygonTracer, ClearOfLineOnlyBeyondTheReach) {
    struct Case {
        char const* name;
        double magnitude; // coordinates up to this
        double length;    // the line's length (0: one point)
    };
    Case const cases[] = {
        {"unit square, long lines", 1.0, 0.7},
        {"hundred square, long lines", 100.0, 60.0},
        {"far from the origin, short lines", 1e6, 1e-3},
        {"hundred square, lines of a few reaches", 100.0, 1e-8},
        {"line of no length", 100.0, 0.0},
    };
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (Case const& c : cases) {
        // The smallest tolerance the tracer takes (collect), and its widest reach.
        double const tol = c.magnitude * 0x1p-36;
        double const reach = (PolygonPath::clear + PolygonPath::maximumBend) * tol;
        int cleared = 0;
        int measured = 0;
        for (int i = 0; i < 4000; ++i) {
            double const angle = unit(rng) * 2.0 * M_PI;
            Point const dir{std::cos(angle), std::sin(angle)};
            Point const a{(unit(rng) - 0.5) * c.magnitude, (unit(rng) - 0.5) * c.magnitude};
            Point const b = a + dir * c.length;
            Line const line = lineBetween(a, b);
            Point const normal{-dir[1], dir[0]};
            double const marks[] = {unit(rng) * 3.0, 1.0 + (unit(rng) - 0.5) * 1e-3, 2.0 + (unit(rng) - 0.5) * 1e-3,
                                    0.5 + unit(rng) * 0.5};
            for (double const across : marks) {
                double const along = (unit(rng) * 1.6 - 0.3) * c.length;
                double const side = unit(rng) < 0.5 ? -1.0 : 1.0;
                Point const p = a + dir * along + normal * (side * across * reach);
                double const d2 = PolygonPath::squaredDistanceToLine(p, line);
                if (PolygonPath::clearOfLine(p, line, reach)) {
                    ++cleared;
                    EXPECT_GT(d2, reach * reach) << c.name << ": point " << p[0] << ", " << p[1] << " at "
                                                 << across << " reaches across";
                } else {
                    ++measured;
                }
            }
        }
        // Both ways are taken: the helper does pass ends over.
        if (c.length > 0.0) {
            EXPECT_GT(cleared, 0) << c.name;
        } else {
            EXPECT_EQ(cleared, 0) << c.name << ": a line of no length is always measured";
        }
        EXPECT_GT(measured, 0) << c.name;
    }
}

// Ends well inside the reach, and those just past twice it, decide as the
// distance does, at known points.
TEST(PolygonTracer, ClearOfLineAtKnownPoints) {
    Line const line = lineBetween(Point{0.0, 0.0}, Point{4.0, 0.0});
    struct Case {
        Point p;
        double reach;
        bool clear;
    };
    Case const cases[] = {
        {Point{2.0, 0.5}, 1.0, false},  // inside the reach
        {Point{2.0, 1.5}, 1.0, false},  // beyond it, but not twice
        {Point{2.0, 2.01}, 1.0, true},  // past twice the reach
        {Point{2.0, -2.01}, 1.0, true}, // on the other side
        {Point{9.0, 0.0}, 1.0, false},  // beyond an end, on the line's own line: measured
        {Point{-3.0, 2.5}, 1.0, true},  // beyond an end and across
    };
    for (Case const& c : cases) {
        EXPECT_EQ(PolygonPath::clearOfLine(c.p, line, c.reach), c.clear) << c.p[0] << ", " << c.p[1];
        if (c.clear) {
            EXPECT_GT(PolygonPath::squaredDistanceToLine(c.p, line), c.reach * c.reach);
        }
    }
}

// The box test every distance starts from: twice the reach past the line's
// box on any side, its edges included as inside; a coordinate that is not a
// number is never outside (the distance then decides).
TEST(PolygonTracer, OutsideReachAtTheMargins) {
    Line const line = lineBetween(Point{4.0, 2.0}, Point{0.0, 0.0});
    struct Case {
        Point p;
        bool outside;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    Case const cases[] = {
        {Point{2.0, 1.0}, false},
        {Point{5.0, 1.0}, false},                       // on the right margin
        {Point{std::nextafter(5.0, 6.0), 1.0}, true},   // just past it
        {Point{-1.0, -1.0}, false},                     // the lower left corner of the margin
        {Point{std::nextafter(-1.0, -2.0), 0.0}, true}, // past the left margin
        {Point{2.0, std::nextafter(3.0, 4.0)}, true},   // past the top
        {Point{2.0, -1.5}, true},                       // below
        {Point{nan, 1.0}, false},
        {Point{9.0, nan}, true}, // the other coordinate still tells
    };
    for (Case const& c : cases) {
        EXPECT_EQ(PolygonPath::outsideReach(c.p, line, 0.5), c.outside) << c.p[0] << ", " << c.p[1];
    }
}

// The sweep's pair test works out the four ends' reach in one go
// (reachOfLineEnds); each must be what the margins' tests give the end
// alone, taken one after the other, for
// pairs apart, crossing, touching at an end, with an end within and just
// beyond each margin, collinear, and with lines of no length. Then the same
// over random pairs with ends placed a hair either side of every margin, at
// several scales.
PolygonPath::LineBox boxOf(Line const& l) {
    return PolygonPath::LineBox{std::min(l.p0[0], l.p1[0]), std::min(l.p0[1], l.p1[1]), std::max(l.p0[0], l.p1[0]),
                                std::max(l.p0[1], l.p1[1])};
}

// One end's reach the plain way: each margin's box test, clearOfLine and
// the distance, one after the other, as beyond() would take them.
PolygonPath::EndReach reachTheLongWay(Point const& p, Line const& line, double tol) {
    using R = PolygonPath::EndReach;
    double const nearReach = PolygonPath::clear * tol;
    double const closeReach = 1.5 * tol;
    double const farReach = (PolygonPath::clear + PolygonPath::maximumBend) * tol;
    if (PolygonPath::outsideReach(p, line, farReach) || PolygonPath::clearOfLine(p, line, farReach)) {
        return R::Clear;
    }
    double const d2 = PolygonPath::squaredDistanceToLine(p, line);
    if (PolygonPath::withinReach(p, line, d2, closeReach)) {
        return R::Close;
    }
    if (PolygonPath::withinReach(p, line, d2, nearReach)) {
        return R::Near;
    }
    return PolygonPath::withinReach(p, line, d2, farReach) ? R::Within : R::Clear;
}

std::array<PolygonPath::EndReach, 4> reachOneByOne(Line const& a, Line const& b, double tol) {
    return {reachTheLongWay(a.p0, b, tol), reachTheLongWay(a.p1, b, tol), reachTheLongWay(b.p0, a, tol),
            reachTheLongWay(b.p1, a, tol)};
}

TEST(PolygonTracer, PairReachAsEachEndAlone) {
    using R = PolygonPath::EndReach;
    R const C = R::Clear;
    R const W = R::Within;
    R const N = R::Near;
    R const K = R::Close;
    double const above15 = std::nextafter(1.5, 2.0);
    double const above25 = std::nextafter(2.5, 3.0);
    double const above105 = std::nextafter(10.5, 11.0);
    struct Case {
        char const* name;
        Point a0, a1, b0, b1;
        std::array<R, 4> reach; // at a tolerance of 1
    };
    Case const cases[] = {
        {"apart", {0, 0}, {10, 0}, {0, 100}, {10, 100}, {C, C, C, C}},
        {"crossing, ends far", {0, 0}, {100, 100}, {0, 100}, {100, 0}, {C, C, C, C}},
        {"touching at an end", {0, 0}, {10, 0}, {10, 0}, {20, 5}, {W, K, K, C}},
        {"end within 1.5", {0, 0}, {20, 0}, {10, 1.5}, {10, 30}, {W, W, K, C}},
        {"end just beyond 1.5", {0, 0}, {20, 0}, {10, above15}, {10, 30}, {W, W, N, C}},
        {"end within clear", {0, 0}, {20, 0}, {10, 2.5}, {10, 30}, {W, W, N, C}},
        {"end just beyond clear", {0, 0}, {20, 0}, {10, above25}, {10, 30}, {W, W, W, C}},
        {"end within the widest margin", {0, 0}, {40, 0}, {20, 10.5}, {20, 30}, {C, C, W, C}},
        {"end just beyond it", {0, 0}, {40, 0}, {20, above105}, {20, 30}, {C, C, C, C}},
        {"collinear, a gap of 2", {0, 0}, {10, 0}, {12, 0}, {30, 0}, {C, N, N, C}},
        {"collinear, overlapping", {0, 0}, {10, 0}, {5, 0}, {30, 0}, {W, K, K, C}},
        {"no length near a line", {0, 0}, {20, 0}, {10, 1}, {10, 1}, {W, W, K, K}},
        {"both of no length", {0, 0}, {0, 0}, {1, 1}, {1, 1}, {K, K, K, K}},
    };
    for (Case const& c : cases) {
        Line const a = lineBetween(c.a0, c.a1);
        Line const b = lineBetween(c.b0, c.b1);
        std::array<R, 4> const plain = reachOneByOne(a, b, 1.0);
        EXPECT_EQ(plain, c.reach) << c.name;
        EXPECT_EQ(PolygonPath::reachOfLineEnds(a, boxOf(a), b, boxOf(b), 1.0), plain) << c.name;
    }

    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::array<int, 4> seen{};
    for (double const magnitude : {1.0, 100.0, 1e6}) {
        double const tol = magnitude * 1e-6;
        // The margins in tolerances: 1.5, clear, the widest, and twice
        // each (where the box tests change their minds), a hair either side.
        double const marks[] = {1.5, PolygonPath::clear, PolygonPath::clear + PolygonPath::maximumBend, 3.0, 5.0, 21.0};
        for (int i = 0; i < 20000; ++i) {
            double const angle = unit(rng) * 2.0 * M_PI;
            Point const dir{std::cos(angle), std::sin(angle)};
            Point const normal{-dir[1], dir[0]};
            Point const a0{(unit(rng) - 0.5) * magnitude, (unit(rng) - 0.5) * magnitude};
            double const length = (i % 7 == 0 ? 0.0 : unit(rng) * 40.0) * tol;
            Point const a1 = a0 + dir * length;
            double const mark = marks[i % 6] * tol * (1.0 + (unit(rng) - 0.5) * 1e-12);
            // b's start across from a, along it or beyond its ends; b in any direction.
            double const along = (unit(rng) * 1.4 - 0.2) * length;
            double const side = unit(rng) < 0.5 ? -1.0 : 1.0;
            Point const b0 = i % 3 == 0 ? a1 + dir * mark : a0 + dir * along + normal * (side * mark);
            double const turn = unit(rng) * 2.0 * M_PI;
            Point const b1 = b0 + Point{std::cos(turn), std::sin(turn)} * ((i % 11 == 0 ? 0.0 : unit(rng) * 40.0) * tol);
            Line const a = lineBetween(a0, a1);
            Line const b = lineBetween(b0, b1);
            std::array<R, 4> const plain = reachOneByOne(a, b, tol);
            ASSERT_EQ(PolygonPath::reachOfLineEnds(a, boxOf(a), b, boxOf(b), tol), plain)
                << magnitude << " #" << i;
            for (R const r : plain) {
                ++seen[static_cast<std::size_t>(r)];
            }
        }
    }
    // Every answer came up, many times.
    for (int const n : seen) {
        EXPECT_GT(n, 1000);
    }
}

// The band a coordinate falls in: the first for a NaN and below the grid,
// the last from its lower side on, each inner band from its lower side
// (within it the quotient is truncated). Then, at random heights over a
// grid of every size the tracer builds, the same band as the quotient's
// plain conversion to an unsigned count gives.
TEST(PolygonTracer, BandOfAtTheSidesOfTheBands) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double y;
        double lowest;
        double height;
        std::size_t count;
        std::size_t band;
    };
    Case const cases[] = {
        {nan, 0.0, 1.0, 10, 0},
        {-infinity, 0.0, 1.0, 10, 0},
        {-3.0, 0.0, 1.0, 10, 0},
        {0.0, 0.0, 1.0, 10, 0},
        {0.5, 0.0, 1.0, 10, 0},
        {1.0, 0.0, 1.0, 10, 1},
        {std::nextafter(4.0, 0.0), 0.0, 1.0, 10, 3},
        {8.5, 0.0, 1.0, 10, 8},
        {9.0, 0.0, 1.0, 10, 9},
        {1e300, 0.0, 1.0, 10, 9},
        {infinity, 0.0, 1.0, 10, 9},
        {7.25, 5.0, 0.5, 10, 4},        // (7.25 - 5) / 0.5 = 4.5
        {123.0, -7.0, 2.0, 1, 0},       // one band holds everything
        {4094.5, 0.0, 1.0, 4096, 4094}, // the most rows
        {2046.0, 0.0, 1.0, 2048, 2046},
        {2047.0, 0.0, 1.0, 2048, 2047},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(PolygonPath::bandOf(c.y, c.lowest, c.height, c.count), c.band) << c.y << " over " << c.count;
    }
    std::mt19937_64 rng(29);
    std::uniform_real_distribution<double> spread(-0.1, 1.1);
    for (std::size_t const count : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64}, std::size_t{1024},
                                    std::size_t{2048}, std::size_t{4096}}) {
        double const lowest = -3.75;
        double const height = 0.37;
        for (int k = 0; k < 2000; ++k) {
            double const y = lowest + spread(rng) * height * static_cast<double>(count);
            double const q = (y - lowest) / height;
            std::size_t const plain = !(q > 0.0) ? 0
                                      : q >= static_cast<double>(count - 1) ? count - 1
                                                                            : static_cast<std::size_t>(q);
            ASSERT_EQ(PolygonPath::bandOf(y, lowest, height, count), plain) << y << " over " << count;
        }
    }
}

} // namespace
