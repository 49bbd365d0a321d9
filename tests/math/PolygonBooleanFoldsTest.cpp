#include "TarvoCore/math/PolygonBoolean.hpp"

#include "PathTestShapes.hpp"
#include "PolygonTraceComparison.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

// The polygon tracer against the arrangement on folds: lines that run back
// along their neighbours, spikes whose lines cancel, and contours whose edges
// fill too many rows.

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Boolean = Path::Boolean;
namespace Detail = Boolean::Detail;
using Path::Contour;
using Path::FillRule;
using Path::Point;
using Path::Subpath;
using PathTest::polygon;
using PathTest::wavy;
using PolygonTraceTest::Both;
using PolygonTraceTest::Case;
using PolygonTraceTest::expectSame;
using PolygonTraceTest::prepared;
using PolygonTraceTest::trace;

} // namespace

namespace {

// A polygon whose line L (from (2, 1) to V = (1, 1)) is followed by a line
// S that folds back along it, `along` tolerances to X, which lies `off`
// tolerances below L (above it where negative), turned by `turn` about the
// centre; reversed, S comes in along L instead.
Subpath foldedPolygon(double along, double off, double turn, bool reversed, double t) {
    Point const u{std::cos(turn), std::sin(turn)};
    Point const v{-u[1], u[0]};
    auto const at = [&](double x, double y) { return Point{0.3, -0.2} + u * x + v * y; };
    std::vector<Point> points{at(0, 0), at(2, 0), at(2, 1), at(1, 1), at(1 + along * t, 1 - off * t), at(1.3, 0.4),
                              at(0, 1)};
    if (reversed) {
        std::reverse(points.begin(), points.end());
    }
    return polygon(points);
}

} // namespace

// Neighbours that fold back along each other: X within the tolerance of L
// (the intersection takes the pair for an overlap from V to X), between it
// and 2 (the graph's pass splits L at X), or beyond 2 (nothing splits L).
// Wherever the fast path answers, it traces what the arrangement traces,
// either way round, on either side (above L, the next line crosses L near X)
// and turned. It answers the plain cases, a folding line no more than 4
// tolerances across included (its ends join, with the overlap's points
// where X lies within the tolerance), and leaves to the arrangement a fold
// whose X lies at the tolerance, and a short folding line whose ends lie
// within the tolerance of each other or of the other's overlap point.
TEST(PolygonBoolean, LinesFoldingBackAlongTheirNeighboursTraceAsTheArrangement) {
    double const t = 1.0 / 1024.0;
    struct Row {
        double along;
        double off;
        int fast; // 1: must answer, 0: must decline, -1: either
    };
    Row const rows[] = {
        {10.0, 0.5, 1},  {10.0, 0.9, 1},       {30.0, 0.7, 1}, {6.0, 0.6, 1},  {10.0, 1.2, 1},
        {10.0, 1.5, 1},  {10.0, 1.9, 1},       {7.0, 1.7, 1},  {40.0, 2.2, 1}, {10.0, 2.4, 1},
        {5.0, 0.6, -1},  {4.6, 1.3, -1},       {10.0, -0.8, -1}, {10.0, -1.6, -1}, {10.0, 1.0, 0},
        {10.0, 1.0000001, 0}, {10.0, 0.9999999, 0}, {3.5, 1.5, -1}, {2.0, 0.5, -1}, {3.0, 0.2, -1},
        {2.5, 1.0, 0}, {0.8, 0.3, 0}, {1.5, 0.3, -1},
    };
    double const turns[] = {0.0, 0.4, std::numbers::pi / 4.0, 1.9, 3.3, 5.1};
    Subpath const other = polygon({{-1.0, -1.0}, {0.9, -1.0}, {0.9, 0.7}, {-1.0, 0.7}});
    for (Row const& row : rows) {
        for (double const turn : turns) {
            for (bool const reversed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "along " << row.along << ", off " << row.off << ", turned " << turn
                                                << (reversed ? ", reversed" : ""));
                Case const c = prepared({{foldedPolygon(row.along, row.off, turn, reversed, t)}, {other}},
                                        FillRule::NonZero, t);
                for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Intersect,
                                                 Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
                    Both const both = trace(c, mode);
                    if (row.fast == 0) {
                        EXPECT_FALSE(both.fast.has_value());
                    } else if (row.fast == 1 || both.fast.has_value()) {
                        expectSame(both, "a fold");
                    }
                }
            }
        }
    }
    // Two folds in a row, and a thin triangle beside a square (both its
    // short sides fold back along its long one): wherever the fast path
    // answers, as the arrangement.
    for (double const off : {0.5, 1.5}) {
        std::vector<Point> const spike{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1 + 10 * t, 1 - off * t},
                                       {1 + 3 * t, 1 - 2 * off * t}, {1.3, 0.4}, {0, 1}};
        std::vector<Point> const sliver{{1.5, 1.2}, {1.0, 1.2}, {1.2, 1.2 - off * t}};
        for (Subpath const& shape : {polygon(spike), polygon(sliver)}) {
            Case const c = prepared({{shape, polygon({{0, 0}, {0.8, 0}, {0.8, 0.8}, {0, 0.8}})}, {other}},
                                    FillRule::NonZero, t);
            for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract}) {
                Both const both = trace(c, mode);
                if (both.fast.has_value()) {
                    expectSame(both, "two folds, or a thin triangle");
                }
            }
        }
    }
    // Drawn at random around the thresholds: wherever the fast path
    // answers, it traces what the arrangement traces.
    std::mt19937_64 rng(82);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int engaged = 0;
    int shortEngaged = 0; // of folding lines up to 4.2 tolerances long
    for (int k = 0; k < 300; ++k) {
        double const along = k % 3 == 0 ? 1.2 + 3.0 * u(rng) : 4.2 + 30.0 * u(rng) * u(rng);
        double const off = (k % 5 == 0 ? -1.0 : 1.0) * (0.3 + 2.4 * u(rng));
        double const turn = 6.28 * u(rng);
        Case const c = prepared({{foldedPolygon(along, off, turn, k % 2 == 0, t)}, {other}}, FillRule::NonZero, t);
        for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract}) {
            Both const both = trace(c, mode);
            if (both.fast.has_value()) {
                ++engaged;
                shortEngaged += k % 3 == 0 ? 1 : 0;
                expectSame(both, ("a fold drawn at random, case " + std::to_string(k)).c_str());
            }
        }
    }
    EXPECT_GE(engaged, 400);
    EXPECT_GE(shortEngaged, 80);
}

// A fold whose folding line P-V is led in by a short line Z-P that runs
// back along L too, both its ends `offZ` and `offP` tolerances from L (and
// P `along` tolerances from V): where both lie between the tolerance and 2,
// the graph's pass splits L at Z and P, and the three pieces from Z to V
// cancel with the two lines. Turned and reversed; wherever the fast path
// answers, it traces what the arrangement traces, and it answers the plain
// case. A short line going L's own way, or with an end at the tolerance, is
// left to the arrangement.
TEST(PolygonBoolean, ShortLinesRunningBackAlongAFoldTraceAsTheArrangement) {
    double const t = 1.0 / 1024.0;
    struct Row {
        double along;
        double zLength;
        double offZ;
        double offP;
        int fast; // 1: must answer, 0: must decline, -1: either
    };
    Row const rows[] = {
        {52.0, 6.0, 1.48, 1.07, 1}, {30.0, 8.0, 1.2, 1.4, 1},   {20.0, 5.0, 1.3, 1.3, -1}, {52.0, 6.0, 1.9, 1.2, -1},
        {52.0, 6.0, 1.0, 1.3, 0},   {52.0, 6.0, 1.3, 0.9999999, 0}, {52.0, -6.0, 1.3, 1.3, 0}, {52.0, 3.0, 1.3, 1.3, 0},
    };
    double const turns[] = {0.0, 0.5, std::numbers::pi / 4.0, 2.2, 4.0};
    Subpath const other = polygon({{-1.0, -1.0}, {0.9, -1.0}, {0.9, 0.7}, {-1.0, 0.7}});
    for (Row const& row : rows) {
        for (double const turn : turns) {
            for (bool const reversed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "along " << row.along << ", z " << row.zLength << ", off "
                                                << row.offZ << " and " << row.offP << ", turned " << turn
                                                << (reversed ? ", reversed" : ""));
                Point const u{std::cos(turn), std::sin(turn)};
                Point const v{-u[1], u[0]};
                auto const at = [&](double x, double y) { return Point{0.3, -0.2} + u * x + v * y; };
                // L runs right from V = (1, 1); P and Z lie below it, Z beyond P
                // (before it, for a short line going L's way).
                double const zAt = row.along + row.zLength;
                std::vector<Point> points{at(1, 1),        at(2, 1),
                                          at(2, 2),        at(0, 2),
                                          at(0, 0),        at(1.3, 0.4),
                                          at(1 + zAt * t, 1 - row.offZ * t), at(1 + row.along * t, 1 - row.offP * t)};
                if (reversed) {
                    std::reverse(points.begin(), points.end());
                }
                Case const c = prepared({{polygon(points)}, {other}}, FillRule::NonZero, t);
                for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract}) {
                    Both const both = trace(c, mode);
                    if (row.fast == 0) {
                        EXPECT_FALSE(both.fast.has_value());
                    } else if (row.fast == 1 || both.fast.has_value()) {
                        expectSame(both, "a short line along a fold");
                    }
                }
            }
        }
    }
}

// Wavy outlines with folds put in at every 97th vertex: a vertex X after a
// vertex V back along the line into V (or, every other time, two vertices
// Z and P before V, back along the line out of V), at distances around the
// tolerance and 2, united with and subtracted from another outline.
// Wherever the fast path answers, it traces what the arrangement traces.
TEST(PolygonBoolean, WavyOutlinesWithFoldsTraceAsTheArrangement) {
    double const t = 1e-3;
    std::mt19937_64 rng(8282);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::uniform_real_distribution<double> phase(0.0, 6.0);
    int engaged = 0;
    for (int round = 0; round < 12; ++round) {
        Subpath const a = wavy(300, Point{0.0, 0.0}, 10.0, 7.0, phase(rng), rng);
        std::vector<Point> const base(a.points.begin(), a.points.end());
        std::vector<Point> points;
        for (std::size_t k = 0; k < base.size(); ++k) {
            std::size_t const next = (k + 1) % base.size();
            bool const fold = k % 97 == 5 && k + 2 < base.size();
            bool const leadIn = fold && (k / 97) % 2 == 1;
            auto const unitTo = [](Point const& from, Point const& to) {
                Point const d = to - from;
                return d / std::hypot(d[0], d[1]);
            };
            if (leadIn) {
                // Z and P before V = base[next], near the line out of V, and a
                // vertex well off it before them.
                Point const v = base[next];
                Point const along = unitTo(v, base[(next + 1) % base.size()]);
                Point const normal{-along[1], along[0]};
                // On the side of the line before, which then stays clear of L.
                double const side = TarvoCore::Foundation::Math::Vector::cross(along, base[k] - v) > 0.0 ? 1.0 : -1.0;
                double const p = 10.0 + 50.0 * u(rng);
                double const z = p + 4.5 + 4.0 * u(rng);
                points.push_back(base[k]);
                points.push_back(v + along * (z * t) + normal * (side * 0.05));
                points.push_back(v + along * (z * t) + normal * (side * (1.02 + 0.9 * u(rng)) * t));
                points.push_back(v + along * (p * t) + normal * (side * (1.02 + 0.9 * u(rng)) * t));
                continue;
            }
            points.push_back(base[k]);
            if (fold) {
                // X after V = base[next], back along the line into V, and a
                // vertex well off it after.
                Point const v = base[next];
                Point const back = unitTo(v, base[k]);
                Point const normal{-back[1], back[0]};
                // On the side of the line after, which then stays clear of L.
                Point const after = base[(next + 1) % base.size()] - v;
                double const side = TarvoCore::Foundation::Math::Vector::cross(back, after) > 0.0 ? 1.0 : -1.0;
                double const off = side * (0.2 + 2.4 * u(rng));
                double const length = 1.5 + 40.0 * u(rng) * u(rng);
                points.push_back(v);
                points.push_back(v + back * (length * t) + normal * (off * t));
                points.push_back(v + back * (length * t) + normal * (off > 0.0 ? 0.05 : -0.05));
                ++k;
            }
        }
        Case const c = prepared({{polygon(points)}, {wavy(300, Point{0.7, -0.4}, 9.0, 5.0, phase(rng), rng)}},
                                FillRule::NonZero, t);
        for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract}) {
            Both const both = trace(c, mode);
            if (both.fast.has_value()) {
                ++engaged;
                expectSame(both, ("wavy outlines with folds, round " + std::to_string(round)).c_str());
            }
        }
    }
    EXPECT_GE(engaged, 8);
}

namespace {

// A square notched from the right by a spike whose tip V = (1, 1) closes
// the lines P2-V and V-P1, which open by `width` tolerances a tolerance
// along, and a bar whose left side crosses both `at` tolerances right of
// V (so that the two crossings lie `at` × `width` tolerances apart); turned
// by `turn` about the centre, the spike reversed where asked.
struct Spike {
    Subpath notched;
    Subpath bar;
};

Spike spike(double width, double at, double turn, bool reversed, double t) {
    Point const u{std::cos(turn), std::sin(turn)};
    Point const v{-u[1], u[0]};
    auto const place = [&](double x, double y) { return Point{0.2, -0.1} + u * x + v * y; };
    double const g = 0.5 * width; // the half-opening a unit along
    std::vector<Point> notched{place(3, 3), place(0, 3), place(0, 0), place(3, 0),
                               place(3, 1 - 2 * g), place(1, 1), place(3, 1 + 2 * g)};
    if (reversed) {
        std::reverse(notched.begin(), notched.end());
    }
    double const x = 1 + at * t;
    return Spike{polygon(notched), polygon({place(x, 0.5), place(2.5, 0.5), place(2.5, 1.5), place(x, 1.5)})};
}

} // namespace

// The two lines of a spike, crossed by a third line near their shared
// vertex V, meet again there: where the crossings join one node (the
// opening there under the tolerance), or where one crossing lies within 2
// tolerances of the other line and splits it, the pieces from that node to
// V cancel, and the arrangement keeps V with their merged edge alone. The
// fast path answers as the arrangement, the third line of the other
// operand (in every mode) or of the spike's own (under each rule, either
// way round). A crossing within 4 tolerances of V (where the short edge to
// it) is answered too; a spike whose tip V lies within the tolerance of
// the third line, or beyond it within the sweep's reach (where the third
// line misses both), is left to the arrangement.
TEST(PolygonBoolean, SpikesWhoseLinesCancelToTheirTipTraceAsTheArrangement) {
    double const t = 1.0 / 1024.0;
    struct Row {
        double width; // in tolerances at the crossing
        double at;
        int fast; // 1: must answer, 0: must decline, -1: either
    };
    Row const rows[] = {
        {0.3, 10.0, 1}, {0.7, 10.0, 1},  {0.5, 25.0, 1},  {1.2, 10.0, 1},  {1.4, 10.0, 1}, {1.7, 20.0, 1},
        {1.9, 10.0, 1}, {2.4, 10.0, 1},  {0.5, 3.0, 1},   {1.0, 10.0, -1}, {0.5, 1.5, -1}, {0.5, 0.5, -1},
        {0.5, -1.0, -1}, {0.5, -3.0, -1},
    };
    double const turns[] = {0.0, 0.3, std::numbers::pi / 4.0, 2.0, 4.4};
    Boolean::Mode const modes[] = {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract,
                                   Boolean::Mode::Exclude};
    for (Row const& row : rows) {
        for (double const turn : turns) {
            for (bool const reversed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "width " << row.width << " at " << row.at << ", turned " << turn
                                                << (reversed ? ", reversed" : ""));
                Spike const s = spike(row.width / std::fabs(row.at), row.at, turn, reversed, t);
                auto const check = [&](Both const& both, char const* what) {
                    if (row.fast == 0) {
                        EXPECT_FALSE(both.fast.has_value()) << what;
                    } else if (row.fast == 1 || both.fast.has_value()) {
                        expectSame(both, what);
                    }
                };
                Case const apart = prepared({{s.notched}, {s.bar}}, FillRule::NonZero, t);
                for (Boolean::Mode const mode : modes) {
                    check(trace(apart, mode), "a bar of the other operand");
                }
                for (FillRule const rule : {FillRule::NonZero, FillRule::EvenOdd, FillRule::Positive}) {
                    check(trace(prepared({{s.notched, s.bar}}, rule, t), Boolean::Mode::Unite), "a bar of its own");
                }
            }
        }
    }
    // A tip joined with another operand's vertex within the tolerance of it
    // is left to the arrangement.
    for (double const turn : turns) {
        for (Row const& row : rows) {
            if (row.fast != 1 || !(row.at > 4.0)) {
                continue;
            }
            Spike const s = spike(row.width / row.at, row.at, turn, false, t);
            Point const tip = s.notched.points[5];
            Point const d = s.notched.points[4] - tip;
            Point const back = d / -std::hypot(d[0], d[1]);
            Point const side{-back[1], back[0]};
            Subpath const pin = polygon({tip + back * (0.4 * t) + side * (0.3 * t), tip + back * 0.5 + side * 0.1,
                                         tip + back * 0.5 - side * 0.1});
            for (Boolean::Mode const mode : modes) {
                EXPECT_FALSE(trace(prepared({{s.notched}, {s.bar, pin}}, FillRule::NonZero, t), mode).fast.has_value())
                    << "width " << row.width << " at " << row.at << ", turned " << turn;
            }
        }
    }
    // Openings and distances drawn at random around the thresholds:
    // wherever the fast path answers, as the arrangement.
    std::mt19937_64 rng(8283);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int k = 0; k < 200; ++k) {
        double const width = 0.1 + 2.6 * u(rng);
        double const at = (k % 4 == 0 ? -4.0 : 0.5) + 30.0 * u(rng);
        Spike const s = spike(width / std::fabs(at), at, 6.28 * u(rng), k % 2 == 0, t);
        Case const c = prepared({{s.notched}, {s.bar}}, FillRule::NonZero, t);
        for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract}) {
            Both const both = trace(c, mode);
            if (both.fast.has_value()) {
                expectSame(both, ("a spike drawn at random, case " + std::to_string(k)).c_str());
            }
        }
    }
}

namespace {

// `teeth` teeth `height` high side by side, the n-th tooth's base `rise` × n
// up, over a bar below them: one contour whose edges, long or short against
// its height, span many or few of the rows the ray that counts its windings
// would read them by.
Subpath comb(int teeth, double height, double rise) {
    std::vector<Point> points;
    for (int i = 0; i < teeth; ++i) {
        points.push_back(Point{static_cast<double>(i), rise * i});
        points.push_back(Point{i + 0.5, rise * i + height});
    }
    points.push_back(Point{static_cast<double>(teeth), rise * teeth});
    points.push_back(Point{static_cast<double>(teeth), -5.0});
    points.push_back(Point{0.0, -5.0});
    return polygon(points);
}

// A single contour whose edges would fill more than 16 rows each on
// average is left to the arrangement, however they are counted; one whose
// edges stay short against its height is traced, as the arrangement
// traces it.
TEST(PolygonBoolean, ContoursWhoseEdgesFillTooManyRowsAreLeftToTheArrangement) {
    struct Row {
        int teeth;
        double height;
        double rise;
        bool traced;
        char const* what;
    };
    Row const rows[] = {
        {400, 100.0, 0.0, false, "400 teeth the full height: each edge spans every row"},
        {300, 100.0, 0.0, false, "300 teeth the full height"},
        {400, 3.0, 2.0, true, "400 teeth rising in a stair: each edge spans a row or two"},
        {40, 100.0, 0.0, true, "40 teeth the full height: few rows"},
    };
    for (Row const& row : rows) {
        for (FillRule const rule : {FillRule::EvenOdd, FillRule::NonZero}) {
            Both const both = trace(prepared({{comb(row.teeth, row.height, row.rise)}}, rule), Boolean::Mode::Unite);
            if (row.traced) {
                expectSame(both, row.what);
            } else {
                EXPECT_FALSE(both.fast.has_value()) << row.what;
            }
        }
    }
}

} // namespace

namespace {

// A fold S from V = (1, 1) back along L (from (2, 1) to V) to X, `along`
// tolerances from V and `offX` below L (above it where negative), followed
// by a line Y from X to Z, `shortLength` tolerances further from V (nearer
// it where negative) and `offZ` below L, after which the contour turns away
// from L. Turned about the centre by `turn`; reversed, Y and S come in along
// L instead.
Subpath foldThenLineAlong(double along, double shortLength, double offX, double offZ, double turn, bool reversed,
                          double t) {
    Point const u{std::cos(turn), std::sin(turn)};
    Point const v{-u[1], u[0]};
    auto const at = [&](double x, double y) { return Point{0.3, -0.2} + u * x + v * y; };
    std::vector<Point> points{at(0, 0),
                              at(2, 0),
                              at(2, 1),
                              at(1, 1),
                              at(1 + along * t, 1 - offX * t),
                              at(1 + (along + shortLength) * t, 1 - offZ * t),
                              at(1.06, 0.6),
                              at(0, 1)};
    if (reversed) {
        std::reverse(points.begin(), points.end());
    }
    return polygon(points);
}

} // namespace

// A line Y of the contour alongside a long line L two before it, after a
// fold S back along L: Y no more than 4 tolerances across (its ends join in
// the first pass) or longer, its ends within the tolerance of L, between it
// and `touchMargin`, just beyond that, between there and 2 (the graph's pass
// splits L there), or between 2 and `clear`; one end near and the other
// not; on either side of L, running on from the fold or back towards V;
// turned and reversed, in the four modes. Wherever the fast path answers,
// it traces what the arrangement traces. A short Y whose start lies within
// the tolerance of L after a fold that reached it there, as at the troughs
// of wavy outlines grown with any join, is left to the arrangement: its ends
// join X's node, which the fold's overlap point joins as well, and L, split
// at both ends and at that point, keeps for the node the parameter of the
// split that comes first along it. So is a Y whose start lies within
// `touchMargin` of L, and a fold whose X lies between the tolerance and it.
TEST(PolygonBoolean, LinesAlongsideALineTheirContourFoldedBackAlongTraceAsTheArrangement) {
    double const t = 1.0 / 1024.0;
    struct Row {
        double along;
        double shortLength;
        double offX;
        double offZ;
        int fast; // below L: 1 must answer, 0 must decline, -1 either (above it, only a decline holds)
    };
    Row const rows[] = {
        // Y no more than 4 across: the troughs' case, then its ends moved
        // across the thresholds.
        {48.0, 2.3, 0.992, 1.15, 0},
        {48.0, 2.3, 1.005, 1.15, 0},
        {48.0, 2.3, 1.02, 1.15, -1},
        {48.0, 2.3, 1.3, 1.3, -1},
        {48.0, 2.3, 0.992, 2.2, 0},
        {48.0, 2.3, 1.3, 3.0, -1},
        {48.0, 3.9, 0.992, 1.15, 0},
        {48.0, -2.3, 1.15, 0.992, 0},
        // Y more than 4 across (in x or in y, as turned).
        {48.0, 4.1, 1.3, 1.3, -1},
        {48.0, 6.0, 1.3, 1.3, 1},
        {48.0, 6.0, 1.005, 1.3, 0},
        {48.0, 6.0, 1.02, 1.3, 1},
        {48.0, 6.0, 0.992, 1.3, 0},
        {48.0, 6.0, 1.3, 2.2, -1},
        {48.0, 6.0, 2.2, 2.3, -1},
        {48.0, 6.0, 1.3, 3.0, -1},
        {48.0, -6.0, 1.3, 1.3, -1},
        {20.0, 12.0, 1.4, 1.6, 1},
    };
    double const turns[] = {0.0, 0.5, std::numbers::pi / 4.0, 2.2};
    Subpath const other = polygon({{-1.0, -1.0}, {0.9, -1.0}, {0.9, 0.7}, {-1.0, 0.7}});
    for (Row const& row : rows) {
        for (double const side : {1.0, -1.0}) {
            int const fast = side > 0.0 || row.fast == 0 ? row.fast : -1;
            for (double const turn : turns) {
                for (bool const reversed : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "along " << row.along << ", Y " << row.shortLength << ", off "
                                                    << side * row.offX << " and " << side * row.offZ << ", turned "
                                                    << turn << (reversed ? ", reversed" : ""));
                    Case const c = prepared({{foldThenLineAlong(row.along, row.shortLength, side * row.offX,
                                                                side * row.offZ, turn, reversed, t)},
                                             {other}},
                                            FillRule::NonZero, t);
                    for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Intersect,
                                                     Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
                        Both const both = trace(c, mode);
                        if (fast == 0) {
                            EXPECT_FALSE(both.fast.has_value());
                        } else if (fast == 1 || both.fast.has_value()) {
                            expectSame(both, "a line alongside after a fold");
                        }
                    }
                }
            }
        }
    }
}
