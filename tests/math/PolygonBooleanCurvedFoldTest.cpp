// Neighbouring lines that fold back along each other in contours that also
// hold curves: the curves stand in the sweep as their monotone pieces, and
// the fold is traced as in a contour of lines alone, as the arrangement
// traces it. Where both far ends of a pair come near the other line the
// fill is left to the arrangement, before the curves are cut.
#include "TarvoCore/math/PolygonBoolean.hpp"

#include "TarvoCore/math/Resolution.hpp"

#include "PathTestShapes.hpp"
#include "PolygonTraceComparison.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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

// A frame turned by `turn` about a point off the origin.
struct Frame {
    Point u;
    Point v;
    Point operator()(double x, double y) const { return Point{0.3, -0.2} + u * x + v * y; }
};

Frame frame(double turn) {
    Point const u{std::cos(turn), std::sin(turn)};
    return Frame{u, Point{-u[1], u[0]}};
}

void curve(Subpath& s, Point const& c1, Point const& c2, Point const& end) {
    Point const controls[] = {c1, c2, end};
    s.curveTo(controls, 'C');
}

// A 2 × 1 block with its two right corners rounded by quarter arcs, whose
// top line L runs left to V = (1, 1); the next line folds back from V to
// X = (1 + along, 1 - off) (in tolerances from V), and the contour goes on
// down by a line and an arc, or (`arcNext`) by an arc from X, so that the
// folding line has a curve piece for its other neighbour as L has. Each
// arc lies behind its neighbouring lines' normals at their shared ends,
// where the arrangement passes such pairs by.
Subpath foldedRoundedBlock(double along, double off, double turn, bool arcNext) {
    Frame const at = frame(turn);
    double const k = 0.5523 * 0.3;
    Point const x = at(1.0 + along * t, 1.0 - off * t);
    Subpath s;
    s.moveTo(at(0.0, 0.0));
    s.lineTo(at(1.7, 0.0));
    curve(s, at(1.7 + k, 0.0), at(2.0, 0.3 - k), at(2.0, 0.3));
    s.lineTo(at(2.0, 0.7));
    curve(s, at(2.0, 0.7 + k), at(1.7 + k, 1.0), at(1.7, 1.0));
    s.lineTo(at(1.0, 1.0));
    s.lineTo(x);
    if (arcNext) {
        curve(s, x + at.u * 0.15 - at.v * 0.3, at(1.3, 0.45), at(1.3, 0.3));
        s.lineTo(at(1.1, 0.1));
    } else {
        s.lineTo(at(1.3, 0.4));
        curve(s, at(1.4, 0.2), at(1.25, 0.05), at(1.1, 0.1));
    }
    s.lineTo(at(0.0, 0.6));
    s.close();
    return s;
}

// A bar of the other operand across the block's bottom line alone.
Subpath bar(double turn) {
    Frame const at = frame(turn);
    return polygon({at(0.5, -0.3), at(0.9, -0.3), at(0.9, 0.3), at(0.5, 0.3)});
}

constexpr Boolean::Mode modes[] = {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract,
                                   Boolean::Mode::Exclude};

} // namespace

// X within the tolerance of L (an overlap from V to X), between it and 2
// (the graph's pass splits L at X), or beyond 2, either side of L, turned so
// that the arcs are cut at their extrema in various places: the fast path
// answers the plain cases as the arrangement does, where L comes after an
// arc (with an arc after X, where the piece from X lies near L, it may
// leave them to the arrangement). It leaves to the arrangement a fold whose
// X lies at the tolerance, and a pair whose far ends both come near the
// other line (X just below L's far end).
TEST(PolygonBooleanCurvedFold, FoldsBesideCurvePiecesTraceAsTheArrangement) {
    struct Row {
        double along;
        double off;
        int fast; // 1: must answer, 0: must decline, -1: either
    };
    Row const rows[] = {
        {10.0, 0.5, 1},  {10.0, 0.9, 1},       {30.0, 0.7, 1},       {6.0, 0.6, 1},   {10.0, 1.2, 1},
        {10.0, 1.5, 1},  {10.0, 1.9, 1},       {40.0, 2.2, 1},       {10.0, 2.4, 1},  {5.0, 0.6, -1},
        {10.0, -0.8, -1}, {10.0, -1.6, -1},    {2.0, 0.5, -1},       {10.0, 1.0, 0},  {10.0, 1.0000001, 0},
        {10.0, 0.9999999, 0}, {0.7 / t, 0.5, 0}, {0.7 / t, 1.5, 0},
    };
    double const turns[] = {0.0, 0.4, std::numbers::pi / 4.0, 1.9, 2.6, 4.0, 5.1};
    for (Row const& row : rows) {
        for (double const turn : turns) {
            for (bool const arcNext : {false, true}) {
                SCOPED_TRACE(testing::Message() << "along " << row.along << ", off " << row.off << ", turned " << turn
                                                << (arcNext ? ", arc next" : ""));
                Case const c = prepared({{foldedRoundedBlock(row.along, row.off, turn, arcNext)}, {bar(turn)}}, t);
                for (Boolean::Mode const mode : modes) {
                    Both const both = trace(c, mode);
                    if (row.fast == 0) {
                        EXPECT_FALSE(both.fast.has_value());
                    } else if ((row.fast == 1 && !arcNext) || both.fast.has_value()) {
                        expectSame(both, "a fold beside arcs");
                    }
                }
            }
        }
    }
}

// Folds drawn at random around the thresholds, beside arcs: wherever the
// fast path answers, it traces what the arrangement traces.
TEST(PolygonBooleanCurvedFold, FoldsDrawnAtRandomBesideCurvePiecesTraceAsTheArrangement) {
    std::mt19937_64 rng(22);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int engaged = 0;
    for (int k = 0; k < 160; ++k) {
        double const along = k % 3 == 0 ? 1.2 + 3.0 * u(rng) : 4.2 + 30.0 * u(rng) * u(rng);
        double const off = (k % 5 == 0 ? -1.0 : 1.0) * (0.3 + 2.4 * u(rng));
        double const turn = 2.0 * std::numbers::pi * u(rng);
        Case const c = prepared({{foldedRoundedBlock(along, off, turn, k % 2 == 0)}, {bar(turn)}}, t);
        for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract}) {
            Both const both = trace(c, mode);
            if (both.fast.has_value()) {
                ++engaged;
                expectSame(both, "a fold beside arcs drawn at random, case " + std::to_string(k));
            }
        }
    }
    EXPECT_GE(engaged, 60);
}
