/*
 * Checks how dash patterns are laid along a contour and cut out of it. addIntervals is tested on
 * bare distances, extract on cutting one distance range out of a contour, and dashPieces on the
 * full step from contour and stroke style to pieces. Apart from one circle, the contours come from
 * polyline, so distances along them can be read off the coordinates. Pieces are compared through
 * rangesOf and expectRanges as start and end distances, in order. The tests hand dashPieces the
 * contour length themselves, so that number has to change together with the points.
 */
#include "TarvoCore/math/Dash.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Offset = TarvoCore::Foundation::Offset;
using Offset::Detail::Interval;
using Path::Contour;
using Path::Curve;
using Path::Point;

Contour polyline(std::vector<Point> const& points, bool closed) {
    Contour c;
    c.closed = closed;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // The third origin value is the index of the edge's end point, so the first edge carries
        // 1. The extract test relies on these values to tell which source edge a cut edge came
        // from.
        c.edges.push_back(
            Path::Edge{Curve::line(points[i - 1], points[i]), Path::Origin{0, 0, static_cast<std::uint32_t>(i)}, {0, 1}});
    }
    if (closed) {
        // The closing edge gets 99 so that it can't be mistaken for one of the numbered edges in
        // these short outlines.
        c.edges.push_back(Path::Edge{Curve::line(points.back(), points.front()), Path::Origin{0, 0, 99}, {0, 1}});
    }
    return c;
}

double lengthOf(Contour const& c) {
    double l = 0.0;
    for (auto const& e : c.edges) {
        l += e.curve.length(0.0, 1.0);
    }
    return l;
}

using Ranges = std::vector<std::pair<double, double>>;

// The pieces as (start, start + length) ranges along the source.
Ranges rangesOf(std::vector<Offset::DashPiece> const& pieces) {
    Ranges r;
    for (auto const& p : pieces) {
        // The end is start plus measured length and isn't wrapped, so a piece running across the
        // start of a closed contour ends beyond the contour's length, such as 395 to 405 on a
        // length of 400.
        r.emplace_back(p.start, p.start + lengthOf(p.contour));
    }
    return r;
}

void expectRanges(Ranges const& got, Ranges const& expected, double tolerance, char const* label) {
    // A failed ASSERT leaves only this helper, not the calling test. It has to come before the
    // loop, which indexes both lists by the size of the first.
    ASSERT_EQ(got.size(), expected.size()) << label;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, tolerance) << label << " piece " << i;
        EXPECT_NEAR(got[i].second, expected[i].second, tolerance) << label << " piece " << i;
    }
}

TEST(Dash, PlainPatternsOnAnOpenLine) {
    struct Case {
        char const* label;
        std::vector<double> dashes;
        double offset;
        double length;
        Ranges expected;
    };
    // A positive offset moves the pattern back: with 10,5 and offset 5 the first dash covers −5 to
    // 5 and is cut to 0 to 5. Entries 10,−5,5,5 act as 10,0,5,5, and the two dashes that touch at
    // 10 stay separate pieces.
    Case const cases[] = {
        {"10,5", {10, 5}, 0, 40, {{0, 10}, {15, 25}, {30, 40}}},
        {"10,5 offset 5", {10, 5}, 5, 40, {{0, 5}, {10, 20}, {25, 35}}},
        {"odd 10 repeats as 10,10", {10}, 0, 35, {{0, 10}, {20, 30}}},
        {"negative entries count as 0", {10, -5, 5, 5}, 0, 40, {{0, 10}, {10, 15}, {20, 30}, {30, 35}}},
        {"negative offset", {10, 5}, -5, 40, {{5, 15}, {20, 30}, {35, 40}}},
        {"odd 5,3,2 repeats as 5,3,2,5,3,2", {5, 3, 2}, 0, 20, {{0, 5}, {8, 10}, {15, 18}}},
    };
    for (Case const& c : cases) {
        Offset::StrokeStyle style;
        style.dashes = c.dashes;
        style.dashOffset = c.offset;
        Contour const line = polyline({{0, 0}, {c.length, 0}}, false);
        auto const pieces = Offset::Detail::dashPieces(line, style, 1e-9, c.length);
        expectRanges(rangesOf(pieces), c.expected, 1e-9, c.label);
        for (auto const& p : pieces) {
            EXPECT_FALSE(p.contour.closed);
            // Each piece carries the length of the whole source contour, not its own length.
            EXPECT_EQ(p.contourLength, c.length);
        }
    }
}

TEST(Dash, ZeroDashesGiveTolerancePiecesButNoneAtTheVeryEnd) {
    Offset::StrokeStyle style;
    style.dashes = {0, 10};
    Contour const line = polyline({{0, 0}, {40, 0}}, false);
    double const tolerance = 1e-3;
    auto const pieces = Offset::Detail::dashPieces(line, style, tolerance, 40.0);
    // A zero dash is stretched to the tolerance, here 0.001, so that it still yields a piece. The
    // repeat at 40 would start exactly at the end of the line, so four pieces are expected, not
    // five.
    expectRanges(rangesOf(pieces), {{0, 1e-3}, {10, 10 + 1e-3}, {20, 20 + 1e-3}, {30, 30 + 1e-3}}, 1e-12, "0,10");
}

TEST(Dash, PlainDashAcrossTheStartOfAClosedContourGivesTwoPieces) {
    Offset::StrokeStyle style;
    style.dashes = {10, 5};
    style.dashOffset = 10; // the pattern starts at −10: dashes [−10, 0], [5, 15], ...
    Contour const box = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true); // length 40
    auto const pieces = Offset::Detail::dashPieces(box, style, 1e-9, 40.0);
    expectRanges(rangesOf(pieces), {{5, 15}, {20, 30}, {35, 40}}, 1e-9, "offset 10");
    style.dashOffset = 3; // dashes [−3, 7], [12, 22], [27, 37], [42, ...]
    auto const second = Offset::Detail::dashPieces(box, style, 1e-9, 40.0);
    expectRanges(rangesOf(second), {{0, 7}, {12, 22}, {27, 37}}, 1e-9, "offset 3");
    style.dashOffset = 7; // dashes [−7, 3], [8, 18], [23, 33], [38, 48]
    // The dash from 38 to 48 is cut at 40 and its remainder isn't carried over to the start. The
    // piece from 0 to 3 belongs to the dash that began at −7, so the two meet at the start point
    // but aren't joined.
    auto const third = Offset::Detail::dashPieces(box, style, 1e-9, 40.0);
    expectRanges(rangesOf(third), {{0, 3}, {8, 18}, {23, 33}, {38, 40}}, 1e-9, "offset 7");
}

TEST(Dash, AlignedSquareCentresADashOnEveryCorner) {
    Offset::StrokeStyle style;
    style.dashes = {10, 10};
    style.dashAlignment = 1;
    style.cornerAngle = 30;
    Contour const box = polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    auto const pieces = Offset::Detail::dashPieces(box, style, 1e-9, 400.0);
    Ranges expected;
    // Each side of 100 holds five repeats of 20, with half a dash at either end. Side 0 therefore
    // has dashes from 15 to 25 up to 75 to 85, then 95 to 105 around its far corner. The dash
    // around the start corner comes last, as 395 to 405, and not as a piece beginning at 0.
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < 4; ++k) {
            expected.emplace_back(side * 100 + 15 + 20 * k, side * 100 + 25 + 20 * k);
        }
        expected.emplace_back(side * 100 + 95, side * 100 + 105);
    }
    expectRanges(rangesOf(pieces), expected, 1e-9, "aligned square");
    // The dash across the start corner is one piece of two edges that turns there.
    Offset::DashPiece const& last = pieces.back();
    ASSERT_EQ(last.contour.edges.size(), 2u);
    EXPECT_NEAR(last.contour.edges[0].curve.points[0][0], 0.0, 1e-12);
    EXPECT_NEAR(last.contour.edges[0].curve.points[0][1], 5.0, 1e-12);
    EXPECT_EQ(last.contour.edges[1].curve.points[0], (Point{0, 0}));
    EXPECT_NEAR(last.contour.edges[1].curve.end()[0], 5.0, 1e-12);
    EXPECT_NEAR(last.contour.edges[1].curve.end()[1], 0.0, 1e-12);
}

TEST(Dash, AlignedStretchesGetWholeRepeatsScaledToFit) {
    // A side of 110 with pattern 10,10 takes round(5.5) = 6 repeats of 18.33.
    Offset::StrokeStyle style;
    style.dashes = {10, 10};
    style.dashAlignment = 1;
    Contour const line = polyline({{0, 0}, {110, 0}}, false);
    auto const pieces = Offset::Detail::dashPieces(line, style, 1e-9, 110.0);
    double const scale = 110.0 / 120.0;
    // The line is open, so the half dashes at its two ends stay apart, giving seven pieces for six
    // repeats. The first runs from 0 to about 4.58 and the last from about 105.42 to 110.
    Ranges expected{{0, 5 * scale}};
    for (int k = 1; k < 6; ++k) {
        expected.emplace_back((20 * k - 5) * scale, (20 * k + 5) * scale);
    }
    expected.emplace_back(115 * scale, 110);
    expectRanges(rangesOf(pieces), expected, 1e-9, "scaled");
}

TEST(Dash, AlignedSmoothClosedContourMergesTheDashAcrossItsStart) {
    // A circle of four cubics has no corners: one stretch over its length.
    double const r = 50.0;
    double const k = r * 0.5522847498307936;
    auto cubic = [](Point a, Point b, Point c, Point d) {
        Curve x;
        x.degree = 3;
        x.points = {a, b, c, d};
        return Path::Edge{x, {}, {0, 1}};
    };
    Contour circle;
    circle.closed = true;
    circle.edges = {cubic({r, 0}, {r, k}, {k, r}, {0, r}), cubic({0, r}, {-k, r}, {-r, k}, {-r, 0}),
                    cubic({-r, 0}, {-r, -k}, {-k, -r}, {0, -r}), cubic({0, -r}, {k, -r}, {r, -k}, {r, 0})};
    double const L = lengthOf(circle);
    Offset::StrokeStyle style;
    style.dashes = {10, 10};
    style.dashAlignment = 1;
    auto const pieces = Offset::Detail::dashPieces(circle, style, 1e-9, L);
    double const n = std::round(L / 20.0);
    double const scale = L / (n * 20.0);
    // One piece per repeat: the half dashes on both sides of the start point count as a single
    // piece. That piece is listed last, which is why the front piece starts at 15 scaled units and
    // not at 0.
    ASSERT_EQ(pieces.size(), static_cast<std::size_t>(n));
    EXPECT_NEAR(pieces.front().start, 15 * scale, 1e-9);
    // The last piece starts half a dash before the start point and runs across it.
    EXPECT_NEAR(pieces.back().start, L - 5 * scale, 1e-9);
    EXPECT_NEAR(lengthOf(pieces.back().contour), 10 * scale, 1e-6);
}

TEST(Dash, AddIntervalsTable) {
    struct Case {
        std::vector<double> pattern;
        double scale, offset, from, to;
        Ranges expected;
    };
    // Scale multiplies dashes and gaps alike: 10,5 at scale 2 gives 0 to 20, then 30 to 50 cut to
    // 40. Zero dashes come out here as empty intervals, unlike the tolerance-long pieces of
    // dashPieces, while a pattern whose total is zero adds nothing.
    Case const cases[] = {
        {{10, 5}, 1, 0, 0, 40, {{0, 10}, {15, 25}, {30, 40}}},
        // A repeat starting exactly at `from` still goes back one repeat first.
        {{10, 5}, 1, 15, 15, 30, {{15, 25}}},
        {{10, 5}, 2, 0, 0, 40, {{0, 20}, {30, 40}}},
        {{0, 10}, 1, 0, 0, 25, {{0, 0}, {10, 10}, {20, 20}}},
        {{0, 0}, 1, 0, 0, 25, {}},
    };
    for (Case const& c : cases) {
        std::vector<Interval> out;
        Offset::Detail::addIntervals(c.pattern, c.scale, c.offset, c.from, c.to, out);
        Ranges got;
        for (auto const& i : out) {
            got.emplace_back(i.from, i.to);
        }
        expectRanges(got, c.expected, 1e-12, "addIntervals");
    }
}

TEST(Dash, NoPatternOrNoLengthGivesNoPieces) {
    Contour const line = polyline({{0, 0}, {40, 0}}, false);
    Offset::StrokeStyle style;
    style.dashes = {0, 0};
    EXPECT_TRUE(Offset::Detail::dashPieces(line, style, 1e-9, 40.0).empty());
    style.dashes = {10, 5};
    EXPECT_TRUE(Offset::Detail::dashPieces(line, style, 1e-9, 0.0).empty());
    // A negative entry merely counts as 0, but a NaN entry makes the whole pattern yield nothing.
    style.dashes = {10, NAN};
    EXPECT_TRUE(Offset::Detail::dashPieces(line, style, 1e-9, 40.0).empty());
    // Restores a valid pattern so that the infinite offset alone accounts for the empty result.
    style.dashes = {10, 5};
    style.dashOffset = INFINITY;
    EXPECT_TRUE(Offset::Detail::dashPieces(line, style, 1e-9, 40.0).empty());
}

TEST(Dash, TinyPatternsStopAtTheIntervalCap) {
    Contour const line = polyline({{0, 0}, {1000, 0}}, false);
    std::vector<Interval> out;
    std::vector<double> const pattern{1e-9, 1e-9};
    Offset::Detail::addIntervals(pattern, 1.0, 0.0, 0.0, 1000.0, out);
    // Uncapped, repeats of 2e-9 over 1000 would make about 5e11 intervals. The list must stop at
    // exactly the cap.
    EXPECT_EQ(out.size(), Offset::maximumDashIntervals);
    // A phase far beyond the contour's scale still ends.
    std::vector<Interval> far;
    std::vector<double> const unit{1.0, 1.0};
    Offset::Detail::addIntervals(unit, 1.0, 1e300, 0.0, 10.0, far);
    // At 1e300 neighbouring doubles lie much further apart than the repeat of 2, so the phase has
    // no meaningful value. Only termination and the upper bound are checked, not where the dashes
    // fall.
    EXPECT_LE(far.size(), Offset::maximumDashIntervals);
}

TEST(Dash, ExtractKeepsOriginsAndNarrowsRanges) {
    Contour const path = polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    // Distances 5 to 12.5 take the second half of the first edge and the first quarter of the
    // next, both 10 long. The ranges therefore narrow to 0.5 to 1 and 0 to 0.25.
    Contour const part = Offset::extract(path, 5.0, 12.5);
    ASSERT_EQ(part.edges.size(), 2u);
    EXPECT_FALSE(part.closed);
    EXPECT_EQ(part.edges[0].curve.points[0], (Point{5, 0}));
    EXPECT_EQ(part.edges[0].curve.end(), (Point{10, 0}));
    EXPECT_EQ(part.edges[0].origin, (Path::Origin{0, 0, 1}));
    EXPECT_EQ(part.edges[0].range, (Point{0.5, 1.0}));
    EXPECT_EQ(part.edges[1].curve.end(), (Point{10, 2.5}));
    EXPECT_EQ(part.edges[1].origin, (Path::Origin{0, 0, 2}));
    EXPECT_EQ(part.edges[1].range, (Point{0.0, 0.25}));
    // Backwards source ranges narrow the same way.
    Contour reversed = path.reversed();
    Contour const back = Offset::extract(reversed, 0.0, 5.0);
    ASSERT_EQ(back.edges.size(), 1u);
    // The reversed path begins with the old second edge, run from its end, so its first 5 units
    // cover source parameters 1 down to 0.5. The descending order keeps the direction.
    EXPECT_EQ(back.edges[0].range, (Point{1.0, 0.5}));
    // On a closed contour a range past the end continues from the start.
    Contour const box = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // The fourth edge covers distances 30 to 40, so 35 falls at (0, 5). The 5 units beyond 40
    // continue along the first edge to (5, 0).
    Contour const wrap = Offset::extract(box, 35.0, 45.0);
    ASSERT_EQ(wrap.edges.size(), 2u);
    EXPECT_EQ(wrap.edges[0].curve.points[0], (Point{0, 5}));
    EXPECT_EQ(wrap.edges[1].curve.points[0], (Point{0, 0}));
    EXPECT_EQ(wrap.edges[1].curve.end(), (Point{5, 0}));
    // Nothing in range gives an empty contour.
    EXPECT_TRUE(Offset::extract(path, 30.0, 40.0).edges.empty());
}

} // namespace
