// The tracer's distance helpers: clearOfLine passes an end over without its
// distance only where squaredDistanceToLine would put it beyond the same
// reach, for every line (long, short, of no length, at any slope) and at the
// smallest tolerance the tracer accepts for its coordinates.
#include "TarvoCore/math/PolygonTracer.hpp"

#include <gtest/gtest.h>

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
