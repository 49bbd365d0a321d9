// Lines that run within 2 tolerances of each other between the same two
// nodes (thin triangles: a spike's two sides meet at its tip where a third
// line passes by, and each crosses that line near the other node): the
// arrangement merges their edges into the first, with all the owners. The
// polygon path traces three such edges as it does; with a fourth line, or
// with the tip farther than 2 tolerances from the line (the edges then have
// different ends), it traces the same or leaves it to the arrangement.
#include "TarvoCore/math/PolygonBoolean.hpp"

#include "TarvoCore/math/Resolution.hpp"

#include "PathTestShapes.hpp"
#include "PolygonTraceComparison.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Boolean = Path::Boolean;
namespace Detail = Boolean::Detail;
using Path::Box;
using Path::Contour;
using Path::FillRule;
using Path::Point;
using Path::Subpath;
using PathTest::polygon;
using PolygonTraceTest::Both;
using PolygonTraceTest::Case;
using PolygonTraceTest::expectSame;
using PolygonTraceTest::prepared;
using PolygonTraceTest::trace;

constexpr double t = 1.0 / 1024.0;

// A thin spike along y = 0 (in tolerances): in from the far left through
// (in, 0) to its tip at (8, h), back through (out, 0), and round by a far
// point, or all the other way round.
Subpath spike(double h, bool backward, double in = -0.3, double out = 0.3) {
    auto const at = [h](double x0, double x) { return Point{x * t, h * (x - x0) / (8.0 - x0) * t}; };
    std::vector<Point> points{at(in, -300.0), Point{8.0 * t, h * t}, at(out, -300.0), Point{-600.0 * t, h * -40.0 * t}};
    if (backward) {
        std::reverse(points.begin(), points.end());
    }
    return polygon(points);
}

// A long line along y = lift (in tolerances), from x = -400 to 400, as the
// side of a triangle whose third vertex lies `wing` tolerances off it.
Subpath line(double lift, double tilt, bool backward, double wing) {
    Point const start{-400.0 * t, (lift - 400.0 * tilt) * t};
    Point const end{400.0 * t, (lift + 400.0 * tilt) * t};
    Point const third{0.0, (lift + wing) * t};
    return backward ? polygon({end, start, Point{0.0, (lift - wing) * t}}) : polygon({start, end, third});
}

TEST(PolygonBooleanBundle, ThreeEdgesOnTheSameNodesAndNearMissesTraceAsTheArrangement) {
    struct Row {
        double h;            // where the spike's tip lies off y = 0
        bool spikeBackward;  // the spike's contour runs the other way
        bool lineBackward;   // the line's does
        double wing;         // the line's triangle lies to its left (> 0) or right
        bool apart;          // the line is the second operand's
        bool fourth;         // a second line, tilted across the first at the spike's start
        bool traced;         // the polygon path must answer (otherwise it may leave it to the arrangement)
    };
    // Beyond 2 tolerances the tip leaves the line whole: the edges then
    // have different ends and are not merged.
    Row const rows[] = {
        {1.5, false, false, 300.0, true, false, true},    {1.5, true, false, 300.0, true, false, true},
        {1.5, false, true, -300.0, true, false, true},    {-1.5, true, true, 300.0, true, false, true},
        {1.3, false, false, -300.0, false, false, true},  {1.8, true, false, 300.0, false, false, true},
        {1.5, false, false, 300.0, true, true, false},    {-1.4, true, false, -300.0, true, true, false},
        {1.6, false, true, 300.0, false, true, false},    {2.3, false, false, 300.0, true, false, false},
        {-2.2, true, false, -300.0, true, false, false},  {2.05, false, true, 300.0, false, false, false},
    };
    for (Row const& row : rows) {
        std::vector<Subpath> first{spike(row.h, row.spikeBackward)};
        std::vector<Subpath> second{line(0.0, 0.0, row.lineBackward, row.wing)};
        if (row.fourth) {
            second.push_back(line(0.0, 0.1, !row.lineBackward, row.wing * 1.3));
        }
        std::vector<Case> cases;
        if (row.apart) {
            cases.push_back(prepared({first, second}, t));
        }
        std::vector<Subpath> all = first;
        all.insert(all.end(), second.begin(), second.end());
        cases.push_back(prepared({all}, t));
        for (Case const& c : cases) {
            for (Boolean::Mode const mode :
                 {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
                if (c.contours.size() == 1 && mode != Boolean::Mode::Unite) {
                    continue;
                }
                Both const both = trace(c, mode);
                std::string const what = "h " + std::to_string(row.h) + ", operands " +
                                         std::to_string(c.contours.size()) + ", mode " +
                                         std::to_string(static_cast<int>(mode)) + (row.fourth ? ", four" : "");
                if (row.traced) {
                    EXPECT_GE(both.general.stats.overlapCount, 2u) << what;
                    expectSame(both, what);
                } else if (both.fast.has_value()) {
                    expectSame(both, what);
                }
            }
        }
    }
}

// Spikes and lines drawn at random about those above: wherever the fast
// path answers, it traces what the arrangement traces, and it answers for
// many with their edges merged.
TEST(PolygonBooleanBundle, SpikesAlongALineDrawnAtRandomTraceAsTheArrangement) {
    std::mt19937_64 rng(82);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int merged = 0;
    for (int k = 0; k < 300; ++k) {
        double const h = (k % 2 == 0 ? 1.0 : -1.0) * (0.4 + 2.2 * u(rng));
        Subpath const s = spike(h, u(rng) < 0.5, -0.05 - 0.5 * u(rng), 0.05 + 0.5 * u(rng));
        double const wing = (u(rng) < 0.5 ? 1.0 : -1.0) * (100.0 + 400.0 * u(rng));
        Subpath const l = line(0.6 * (u(rng) - 0.5), 0.004 * (u(rng) - 0.5), u(rng) < 0.5, wing);
        bool const apart = u(rng) < 0.5;
        Case const c = apart ? prepared({{s}, {l}}, t) : prepared({{s, l}}, t);
        for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
            if (!apart && mode != Boolean::Mode::Unite) {
                continue;
            }
            Both const both = trace(c, mode);
            if (both.fast.has_value()) {
                merged += both.general.stats.overlapCount >= 2 ? 1 : 0;
                expectSame(both, "a spike along a line, case " + std::to_string(k));
            }
        }
    }
    EXPECT_GE(merged, 100);
}

} // namespace
