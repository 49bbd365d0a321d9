/*
 * Strokes small paths and compares the outline with figures worked out by hand: signed area,
 * bounds, edge count and winding number. Most tests go through the raw contours, which may
 * overlap, while some also run the merged outline, where overlaps are gone. Helpers build the path
 * and the style, and a test then adds dashes or a width profile to that style before stroking. Two
 * random tests need no hand-made figures: they measure the distance from sample points to the
 * source path and expect a point to be covered exactly when that distance is below half the width.
 */
#include "TarvoCore/math/Stroke.hpp"

#include "TarvoCore/math/CurveQueries.hpp"
#include "TarvoCore/math/Resolution.hpp"

#include "PathTestShapes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Offset = TarvoCore::Foundation::Offset;
using Offset::Cap;
using Offset::Join;
using Path::Contour;
using Path::Curve;
using Path::Point;
using Path::Subpath;
using PathTest::describe;

// Needs at least one point, since front() on an empty vector is undefined. A single point gives a
// subpath with just a move-to.
Subpath polyline(std::vector<Point> const& points, bool closed) {
    Subpath s;
    s.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        s.lineTo(points[i]);
    }
    if (closed) {
        s.close();
    }
    return s;
}

// Dashes and the width profile keep their defaults; tests that need them set them on the returned
// style.
Offset::StrokeStyle styleOf(double width, Cap cap, Join join) {
    Offset::StrokeStyle s;
    s.width = width;
    s.cap = cap;
    s.join = join;
    return s;
}

// Returns the contours as the stroker emits them, before any merge, so pieces may overlap and must
// be judged by non-zero winding.
std::vector<Contour> stroke(std::vector<Subpath> const& subpaths, Offset::StrokeStyle const& style) {
    Path::PathInput const input(subpaths);
    return Offset::strokeContours(input, style, Offset::Options{});
}

// Areas are signed, so an inner contour that runs the other way subtracts. A ring of 576 outside
// and −256 inside sums to 320.
double totalArea(std::vector<Contour> const& contours) {
    double a = 0.0;
    for (auto const& c : contours) {
        a += c.area();
    }
    return a;
}

// Checks what holds for every stroke contour, whatever the caps and joins: it is closed, its edges
// meet, and no edge claims to come from a source edge.
void expectClosedAndChained(std::vector<Contour> const& contours) {
    for (auto const& c : contours) {
        EXPECT_TRUE(c.closed);
        for (std::size_t i = 1; i < c.edges.size(); ++i) {
            // Compared exactly and not within a tolerance: neighbouring edges must share the very
            // same point, so even a gap of one rounding step fails.
            EXPECT_EQ(c.edges[i].curve.points[0], c.edges[i - 1].curve.end());
        }
        // The loop above compares each edge with the one before it, which leaves out the step from
        // the last edge back to the first. The guard is needed because back() and front() are
        // undefined on an empty vector.
        if (!c.edges.empty()) {
            EXPECT_EQ(c.edges.back().curve.end(), c.edges.front().curve.points[0]);
        }
        for (auto const& e : c.edges) {
            EXPECT_FALSE(e.origin.hasSource());
        }
    }
}

TEST(Stroke, NoPositiveWidthStrokesNothing) {
    std::vector<Subpath> const path{polyline({{0, 0}, {10, 0}}, false)};
    // NaN fails every comparison, so a check written as "width <= 0" would let it through;
    // infinity passes any check for a positive width. Both must give nothing, from the raw and the
    // merged call alike.
    for (double w : std::vector<double>{0.0, -1.0, NAN, INFINITY}) {
        EXPECT_TRUE(stroke(path, styleOf(w, Cap::Round, Join::Round)).empty()) << w;
        Path::PathInput const input(path);
        EXPECT_TRUE(Offset::outlineStroke(input, styleOf(w, Cap::Round, Join::Round), {}).subpaths.empty()) << w;
    }
}

TEST(Stroke, StraightSegmentCapsTable) {
    double const L = 40.0;
    double const w = 6.0;
    double const r = w / 2.0;
    struct Case {
        Cap cap;
        double area;
        double areaTolerance;
        double reach; // beyond each end point
        std::size_t edges;
    };
    // Each outline has two side lines plus its caps: one line per butt cap (4 edges), three per
    // square (8), two curves per round (6), two lines per triangle (6). The two triangles have
    // base 6 and height 3, so they add 9 each, 18 in all. An enum value outside the known caps
    // acts as butt. Round gets a wider area tolerance because its arcs are cubics, which only
    // approximate a circle.
    Case const cases[] = {
        {Cap::Butt, L * w, 1e-9, 0.0, 4},
        {Cap::Square, (L + w) * w, 1e-9, r, 8},
        {Cap::Round, L * w + std::numbers::pi * r * r, 1e-2, r, 6},
        {Cap::Triangle, L * w + w * w / 2.0, 1e-9, r, 6},
        {static_cast<Cap>(9), L * w, 1e-9, 0.0, 4},
    };
    for (Case const& c : cases) {
        auto const out = stroke({polyline({{0, 0}, {L, 0}}, false)}, styleOf(w, c.cap, Join::Miter));
        // An ASSERT, because the lines below index out[0] and must not run on an empty result.
        ASSERT_EQ(out.size(), 1u) << static_cast<int>(c.cap);
        expectClosedAndChained(out);
        EXPECT_EQ(out[0].edges.size(), c.edges) << static_cast<int>(c.cap);
        EXPECT_NEAR(out[0].area(), c.area, c.areaTolerance) << static_cast<int>(c.cap);
        // The bounds stay tight even for round caps: the tip of the cap is the joint between its
        // two cubics, so it lies on the curve exactly.
        Path::Box const box = out[0].bounds();
        EXPECT_NEAR(box.min[0], -c.reach, 1e-9);
        EXPECT_NEAR(box.max[0], L + c.reach, 1e-9);
        EXPECT_NEAR(box.min[1], -r, 1e-9);
        EXPECT_NEAR(box.max[1], r, 1e-9);
    }
}

TEST(Stroke, ButtSegmentOutlinesToTheRectangle) {
    std::vector<Subpath> const path{polyline({{0, 0}, {40, 0}}, false)};
    Path::PathInput const input(path);
    auto const filled = Offset::outlineStroke(input, styleOf(6.0, Cap::Butt, Join::Miter), {});
    ASSERT_EQ(filled.subpaths.size(), 1u) << describe(filled.subpaths);
    auto const contours = Path::contoursOf(filled.subpaths);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_NEAR(contours[0].area(), 240.0, 1e-9);
    EXPECT_EQ(filled.tag, 1);
    Path::Box const box = Path::bounds(filled.subpaths);
    EXPECT_NEAR(box.min[0], 0.0, 1e-9);
    EXPECT_NEAR(box.max[0], 40.0, 1e-9);
    EXPECT_NEAR(box.min[1], -3.0, 1e-9);
    EXPECT_NEAR(box.max[1], 3.0, 1e-9);
    // The square cap makes it (L + w) × w.
    auto const square = Offset::outlineStroke(input, styleOf(6.0, Cap::Square, Join::Miter), {});
    auto const squareContours = Path::contoursOf(square.subpaths);
    ASSERT_EQ(squareContours.size(), 1u);
    // The square caps add 3 at each end, so the length grows from 40 to 46 and the area to 276.
    EXPECT_NEAR(squareContours[0].area(), 46.0 * 6.0, 1e-9);
}

// A closed path has no ends and so no caps. Each side of it becomes a contour of its own: 2
// outwards gives a square of side 24, 2 inwards one of side 16 that runs the opposite way.
TEST(Stroke, ClosedContourGivesTwoOppositeSidesAndARing) {
    std::vector<Subpath> const path{polyline({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, true)};
    auto const out = stroke(path, styleOf(4.0, Cap::Butt, Join::Miter));
    ASSERT_EQ(out.size(), 2u);
    expectClosedAndChained(out);
    EXPECT_NEAR(out[0].area(), 24.0 * 24.0, 1e-9);
    EXPECT_NEAR(out[1].area(), -16.0 * 16.0, 1e-9);
    Path::PathInput const input(path);
    auto const filled = Offset::outlineStroke(input, styleOf(4.0, Cap::Butt, Join::Miter), {});
    auto const contours = Path::contoursOf(filled.subpaths);
    ASSERT_EQ(contours.size(), 2u) << describe(filled.subpaths);
    EXPECT_NEAR(totalArea(contours), 24.0 * 24.0 - 16.0 * 16.0, 1e-9);
    // In the middle the two contours wind in opposite directions and cancel to 0, which leaves the
    // hole. The point at x = −1 lies in the band from −2 to 2 and must be filled.
    EXPECT_EQ(Path::windingNumber(contours, Point{10, 10}), 0);
    EXPECT_NE(Path::windingNumber(contours, Point{-1, 10}), 0);
}

// A lone move-to and a line of zero length have no direction. Round and square caps still draw a
// full dot around the point, while butt and triangle caps draw nothing.
TEST(Stroke, SinglePointSubpathsBecomeDots) {
    Subpath dot;
    dot.moveTo({5, 5});
    Subpath zero;
    zero.moveTo({1, 1});
    zero.lineTo({1, 1});
    double const w = 4.0;
    struct Case {
        Cap cap;
        std::size_t contours;
        double area;
        double areaTolerance;
    };
    // The half width is 2, so each of the two round dots covers 4π and each square dot 16.
    Case const cases[] = {
        {Cap::Round, 2, 2 * std::numbers::pi * 4.0, 0.02},
        {Cap::Square, 2, 2 * 16.0, 1e-12},
        {Cap::Butt, 0, 0.0, 0.0},
        {Cap::Triangle, 0, 0.0, 0.0},
    };
    for (Case const& c : cases) {
        auto const out = stroke({dot, zero}, styleOf(w, c.cap, Join::Round));
        ASSERT_EQ(out.size(), c.contours) << static_cast<int>(c.cap);
        expectClosedAndChained(out);
        EXPECT_NEAR(totalArea(out), c.area, c.areaTolerance) << static_cast<int>(c.cap);
        // Butt and triangle caps leave the result empty, so out[0] exists for the other two alone.
        // It is the dot at (5, 5), because contours come in the order of the subpaths; 5 ± 2 gives
        // 3 and 7.
        if (!out.empty()) {
            Path::Box const box = out[0].bounds();
            EXPECT_NEAR(box.min[0], 3.0, 1e-12);
            EXPECT_NEAR(box.max[0], 7.0, 1e-12);
            EXPECT_NEAR(box.min[1], 3.0, 1e-12);
            EXPECT_NEAR(box.max[1], 7.0, 1e-12);
        }
    }
    // A dash pattern with a positive entry makes no dots.
    Offset::StrokeStyle dashed = styleOf(w, Cap::Round, Join::Round);
    dashed.dashes = {1, 1};
    EXPECT_TRUE(stroke({dot}, dashed).empty());
}

TEST(Stroke, DashedSegmentStrokesEveryDash) {
    Offset::StrokeStyle style = styleOf(2.0, Cap::Butt, Join::Miter);
    style.dashes = {10, 5};
    auto const out = stroke({polyline({{0, 0}, {40, 0}}, false)}, style);
    ASSERT_EQ(out.size(), 3u);
    // The pattern repeats every 15 units: dashes cover 0 to 10, 15 to 25 and 30 to 40. The last
    // one ends exactly at the end of the segment, and no further sliver may follow it.
    double const starts[] = {0, 15, 30};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(out[i].area(), 20.0, 1e-9);
        EXPECT_NEAR(out[i].bounds().min[0], starts[i], 1e-9);
        EXPECT_NEAR(out[i].bounds().max[0], starts[i] + 10, 1e-9);
    }
    // A pattern of zeros is no pattern: the segment is stroked whole.
    style.dashes = {0, 0, -3};
    // The negative entry counts for as little as the zeros: without one positive entry the pattern
    // is dropped, and the area is the full 40 × 2.
    auto const whole = stroke({polyline({{0, 0}, {40, 0}}, false)}, style);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_NEAR(whole[0].area(), 80.0, 1e-9);
    // A zero dash under round caps is a dot.
    style.dashes = {0, 10};
    style.cap = Cap::Round;
    auto const dots = stroke({polyline({{0, 0}, {40, 0}}, false)}, style);
    // Dots sit at 0, 10, 20 and 30. The one that would fall on the end point at 40 is not drawn,
    // hence four and not five. Each is a circle of radius 1.
    ASSERT_EQ(dots.size(), 4u);
    for (auto const& d : dots) {
        EXPECT_NEAR(d.area(), std::numbers::pi, 0.01);
    }
}

TEST(Stroke, LinearProfileTapersToNothing) {
    Offset::StrokeStyle style = styleOf(10.0, Cap::Butt, Join::Miter);
    // The stops are again out of order. The outline narrows from 10 to 0 over 100 units, a
    // triangle of area 500.
    style.profile.stops = {{1.0, {0.0, 0.0}}, {0.0, {1.0, 1.0}}};
    std::vector<Subpath> const path{polyline({{0, 0}, {100, 0}}, false)};
    auto const linear = stroke(path, style);
    ASSERT_EQ(linear.size(), 1u);
    EXPECT_NEAR(linear[0].area(), 500.0, 1e-9);
    // At a quarter of the length the half-width is 5 × 3/4.
    EXPECT_NE(Path::windingNumber(linear, Point{25, 3.7}), 0);
    EXPECT_EQ(Path::windingNumber(linear, Point{25, 3.8}), 0);
    EXPECT_EQ(Path::windingNumber(linear, Point{25, -3.8}), 0);
    // Smoothstep: 5 × (1 − smoothstep(1/4)) = 4.21875; the same area by symmetry.
    style.profile.interpolation = 1;
    auto const smooth = stroke(path, style);
    ASSERT_EQ(smooth.size(), 1u);
    // The tolerance is wider than for the linear taper, because the sides are now curved.
    EXPECT_NEAR(smooth[0].area(), 500.0, 0.05);
    EXPECT_NE(Path::windingNumber(smooth, Point{25, 4.2}), 0);
    EXPECT_EQ(Path::windingNumber(smooth, Point{25, 4.24}), 0);
    EXPECT_NE(Path::windingNumber(smooth, Point{25, -4.2}), 0);
}

TEST(Stroke, ProfileSidesScaleSeparately) {
    Offset::StrokeStyle style = styleOf(10.0, Cap::Butt, Join::Miter);
    // A single stop holds for the whole length. The half width is 5, so the first factor gives 5 ×
    // 2 = 10 on the positive side and the second gives 5 × 0.5 = 2.5 on the other.
    style.profile.stops = {{0.0, {2.0, 0.5}}};
    auto const out = stroke({polyline({{0, 0}, {100, 0}}, false)}, style);
    ASSERT_EQ(out.size(), 1u);
    Path::Box const box = out[0].bounds();
    // The positive side of a segment along +x is −y.
    EXPECT_NEAR(box.min[1], -10.0, 1e-12);
    EXPECT_NEAR(box.max[1], 2.5, 1e-12);
}

// A stop inside an edge must split it, or the change of slope in the width would be lost. A stop
// on or next to a joint must not, since that would leave a sliver of an edge. The path is 100
// long, so 0.5 + 1e-12 lies 1e-10 past the joint, well within the limit of 5e-8 for an edge of
// length 50.
TEST(Stroke, ProfileStopsSplitEdgesOnlyInside) {
    std::vector<Subpath> const path{polyline({{0, 0}, {50, 0}, {100, 0}}, false)};
    struct Case {
        double position;
        std::size_t edges;
    };
    // Butt caps: two cap lines plus the sides' lines, one per edge piece.
    Case const cases[] = {
        {0.5, 6},          // at the joint: no split
        {0.5 + 1e-12, 6},  // within 1e-9 of the edge's length of its end
        {0.25, 8},         // inside the first edge: both sides split
    };
    for (Case const& c : cases) {
        Offset::StrokeStyle style = styleOf(2.0, Cap::Butt, Join::Miter);
        style.profile.stops = {{0.0, {1.0, 1.0}}, {c.position, {2.0, 2.0}}, {1.0, {1.0, 1.0}}};
        auto const out = stroke(path, style);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].edges.size(), c.edges) << c.position;
    }
}

// The profile runs over the whole path and not over each dash. The half width is 5, 3.75, 2.5 and
// 1.25 at 0, 50, 100 and 150, so the areas are 437.5 and 187.5. A profile restarted for each dash
// would make the two equal.
TEST(Stroke, DashPiecesShareOneContinuousProfile) {
    Offset::StrokeStyle style = styleOf(10.0, Cap::Butt, Join::Miter);
    style.profile.stops = {{0.0, {1.0, 1.0}}, {1.0, {0.0, 0.0}}};
    style.dashes = {50, 50};
    auto const out = stroke({polyline({{0, 0}, {200, 0}}, false)}, style);
    ASSERT_EQ(out.size(), 2u);
    // Dashes [0, 50] and [100, 150] of a taper from 5 to 0 over 200.
    EXPECT_NEAR(out[0].area(), 50.0 * (5.0 + 3.75), 1e-9);
    EXPECT_NEAR(out[1].area(), 50.0 * (2.5 + 1.25), 1e-9);
}

TEST(Stroke, MakeCapTable) {
    // The cap runs from a to b around the centre c, and T points away from the stroke, so the tip
    // is expected on the side of negative x.
    Point const a{0, -1}, b{0, 1}, c{0, 0}, T{-1, 0};
    auto const butt = Offset::makeCap(a, b, c, T, 1, 1, Cap::Butt);
    ASSERT_EQ(butt.size(), 1u);
    EXPECT_EQ(butt[0].points[1], b);
    auto const round = Offset::makeCap(a, b, c, T, 1, 1, Cap::Round);
    ASSERT_EQ(round.size(), 2u);
    EXPECT_EQ(round[0].end(), (Point{-1, 0}));
    // 0.5522847498307936 is 4/3 × (√2 − 1), the usual handle length for a quarter circle drawn as
    // one cubic. The handles must leave a along T and arrive at the tip parallel to the line from
    // a to b, or the cap would show a kink.
    EXPECT_EQ(round[0].points[1], (Point{-0.5522847498307936, -1}));
    EXPECT_EQ(round[0].points[2], (Point{-1, -0.5522847498307936}));
    EXPECT_EQ(round[1].end(), b);
    // Unequal sides reach their mean.
    auto const square = Offset::makeCap(a, b, c, T, 1, 3, Cap::Square);
    ASSERT_EQ(square.size(), 3u);
    // With half widths 1 and 3 the cap reaches (1 + 3) / 2 = 2 along T. The corners keep the y of
    // a and b, and the third line leads back to b.
    EXPECT_EQ(square[0].end(), (Point{-2, -1}));
    EXPECT_EQ(square[1].end(), (Point{-2, 1}));
    auto const triangle = Offset::makeCap(a, b, c, T, 1, 1, Cap::Triangle);
    ASSERT_EQ(triangle.size(), 2u);
    EXPECT_EQ(triangle[0].end(), (Point{-1, 0}));
}

TEST(Stroke, NonFiniteStylesAndPointsGiveNothing) {
    std::vector<Subpath> const path{polyline({{0, 0}, {10, 0}}, false)};
    Offset::StrokeStyle style = styleOf(2.0, Cap::Round, Join::Round);
    // One NaN entry voids the whole stroke, although the other entry is a valid dash length.
    style.dashes = {1, NAN};
    EXPECT_TRUE(stroke(path, style).empty());
    // The style is rebuilt so that the NaN dash from above cannot be the reason for the empty
    // result; now the infinite factor alone must cause it.
    style = styleOf(2.0, Cap::Round, Join::Round);
    style.profile.stops = {{0.5, {INFINITY, 1.0}}};
    EXPECT_TRUE(stroke(path, style).empty());
    Subpath bad;
    // Two ways for a bad point to enter: as a lone move-to, where round caps would otherwise draw
    // a dot, and as the end of a line.
    bad.moveTo({NAN, 0});
    EXPECT_TRUE(stroke({bad, polyline({{0, 0}, {NAN, 1}}, false)}, styleOf(2.0, Cap::Round, Join::Round)).empty());
}

// Finds the nearest point on every edge and keeps the smallest distance. It does not use the
// stroker, so it can serve as an independent measure. A path without edges gives infinity, which
// counts as outside any stroke.
double distanceToPath(std::vector<Contour> const& source, Point const& p) {
    double best = INFINITY;
    for (auto const& c : source) {
        for (auto const& e : c.edges) {
            best = std::min(best, e.curve.nearest(p).second);
        }
    }
    return best;
}

std::string describeSubpath(Subpath const& s) {
    return describe(std::vector<Subpath>{s});
}

// Random paths (open and closed) of lines, quadratics and cubics stroked with
// round joins and caps: the non-zero fill of the outline pieces covers exactly the points
// within half the width of the path, tested away from the boundary.
TEST(Stroke, PropertyOutlineCoversThePointsWithinHalfTheWidth) {
    // A fixed seed makes the run repeatable with the same standard library. How the distribution
    // turns raw numbers into doubles is left to the library, so another one may produce other
    // paths.
    std::mt19937_64 random(424242);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int const cases = 150;
    for (int round = 0; round < cases; ++round) {
        Subpath s;
        Point at{unit(random) * 20, unit(random) * 20};
        s.moveTo(at);
        int const segments = 1 + static_cast<int>(unit(random) * 4);
        for (int k = 0; k < segments; ++k) {
            // unit stays below 1, so kind is 0, 1 or 2 and the loop below adds 1, 2 or 3 points.
            // With letter 0 the point count makes the command a line, a quadratic or a cubic.
            int const kind = static_cast<int>(unit(random) * 3);
            std::vector<Point> pts;
            for (int i = 0; i <= kind; ++i) {
                pts.push_back(Point{unit(random) * 60 - 10, unit(random) * 60 - 10});
            }
            s.curveTo(pts, 0);
        }
        double const w = 2.0 + unit(random) * 30.0;
        // Odd rounds are closed and even ones stay open, so joins across the closing point and
        // caps both get tested.
        if (round % 2 == 1) {
            s.close();
        }
        std::vector<Subpath> const path{s};
        auto const outline = stroke(path, styleOf(w, Cap::Round, Join::Round));
        Path::PathInput const input(path);
        Path::ResolveOptions open;
        // Resolving must not add a closing line to an open path. Distances would otherwise be
        // measured to a line that the stroke does not cover, and points near it would fail.
        open.closeOpen = false;
        auto const source = Path::resolve(input, 0, open).first;
        // Offsets of curves and round arcs are approximations, so the verdict is unclear close to
        // the boundary. For a width of 10 points within 0.201 of the edge are skipped.
        double const margin = 0.02 * w + 1e-3;
        for (int i = 0; i < 250; ++i) {
            // Samples span −25 to 65 while the path's points stay within −10 and 50. That leaves
            // 15 units around them, so points outside the stroke are tested as well.
            Point const p{unit(random) * 90 - 25, unit(random) * 90 - 25};
            double const d = distanceToPath(source, p);
            if (std::fabs(d - w / 2) < margin) {
                continue;
            }
            bool const inside = d < w / 2;
            // Raw contours overlap at joins and where the path crosses itself, so any winding but
            // 0 counts as covered, not just 1.
            bool const covered = Path::windingNumber(outline, p) != 0;
            // Stops at the first mismatch and prints the subpath, which is enough to turn the
            // failure into a fixed test like the ones below.
            ASSERT_EQ(covered, inside) << "round " << round << " width " << w << " point (" << p[0] << ", "
                                       << p[1] << ") distance " << d << "\n"
                                       << describeSubpath(s);
        }
    }
}

// Found by the property test: the second quadratic ends with a radius of
// curvature of 0.9, so its offset on the outer side of the sharp corner that
// follows starts on the centre of curvature; the round join must still sweep
// the full half width.
TEST(Stroke, RoundJoinAfterAFoldedEndCoversTheCorner) {
    Subpath s;
    s.moveTo({12.224847234466935, 17.963720021803532});
    std::vector<Point> const a{{8.9746381775084707, 7.037844149162602}, {27.92984980301987, -7.7579103355625598}};
    s.curveTo(a, 0);
    // The curve ends at about (−1.21, 29.56), the sharp corner. The point tested at the end is
    // 4.16 to the left of it and 0.98 above, on the outer side of the turn.
    std::vector<Point> const b{{0.8829872761536226, 28.111420818937326}, {-1.2058363030769659, 29.557557035134629}};
    s.curveTo(b, 0);
    s.lineTo({30.760208239954359, 10.986251982455613});
    s.lineTo({3.7115567490354167, 25.721897515795987});
    auto const out = stroke({s}, styleOf(9.4246247270594825, Cap::Round, Join::Round));
    // 4.28 from the corner vertex, inside the half width 4.71.
    EXPECT_NE(Path::windingNumber(out, Point{-5.3707367787575926, 30.542313068874215}), 0);
}

// Found by the property test: a closed there-and-back line has two exact
// reversals; both round joins must bulge outwards.
TEST(Stroke, ThereAndBackClosedLineIsAStadium) {
    Point const a{7.5713745011007072, 19.156087968481177};
    Point const b{22.37720570403372, 47.513078424844835};
    double const w = 25.216062502730864;
    std::vector<Subpath> const path{polyline({a, b}, true)};
    auto const out = stroke(path, styleOf(w, Cap::Butt, Join::Round));
    // Being closed, the path gives one contour per side and no caps, so the butt style has no
    // effect. Each side goes round both reversals and must be a full stadium on its own: a join
    // that bulged inwards would take area away instead of adding a half disc.
    ASSERT_EQ(out.size(), 2u);
    double const length = std::hypot(b[0] - a[0], b[1] - a[1]);
    for (auto const& c : out) {
        EXPECT_NEAR(c.area(), length * w + std::numbers::pi * w * w / 4.0, 0.5);
    }
    // The point is about 5.1 from the line and the half width is about 12.6, so it lies well
    // inside.
    EXPECT_NE(Path::windingNumber(out, Point{16.286259294716842, 24.779424200320037}), 0);
}

// The same through the boolean merge, on fewer cases.
TEST(Stroke, PropertyMergedOutlineCoversThePointsWithinHalfTheWidth) {
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 12; ++round) {
        Subpath s;
        // These paths stay open, so each round also runs two round caps through the merge.
        s.moveTo({unit(random) * 20, unit(random) * 20});
        for (int k = 0; k < 3; ++k) {
            std::vector<Point> pts;
            int const kind = static_cast<int>(unit(random) * 3);
            for (int i = 0; i <= kind; ++i) {
                pts.push_back(Point{unit(random) * 60 - 10, unit(random) * 60 - 10});
            }
            s.curveTo(pts, 0);
        }
        double const w = 2.0 + unit(random) * 8.0;
        std::vector<Subpath> const path{s};
        Path::PathInput const input(path);
        auto const filled = Offset::outlineStroke(input, styleOf(w, Cap::Round, Join::Round), {});
        auto const merged = Path::contoursOf(filled.subpaths);
        Path::ResolveOptions open;
        // As in the test above, the closing line must stay out of the source, because the stroke
        // does not cover it.
        open.closeOpen = false;
        auto const source = Path::resolve(input, 0, open).first;
        double const margin = 0.02 * w + 1e-3;
        for (int i = 0; i < 300; ++i) {
            Point const p{unit(random) * 90 - 25, unit(random) * 90 - 25};
            double const d = distanceToPath(source, p);
            if (std::fabs(d - w / 2) < margin) {
                continue;
            }
            int const winding = Path::windingNumber(merged, p);
            ASSERT_EQ(winding != 0, d < w / 2) << "round " << round << " width " << w << " point (" << p[0]
                                               << ", " << p[1] << ") distance " << d << "\n"
                                               << describeSubpath(s);
            // Here 0 and 1 are the only windings allowed: a 2 would mean that an overlap survived
            // the merge, a −1 that a contour came out reversed.
            ASSERT_TRUE(winding == 0 || winding == 1) << winding;
        }
    }
}

} // namespace
