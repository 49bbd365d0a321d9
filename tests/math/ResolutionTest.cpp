/*
 * Checks how resolve() turns subpaths into contours of edges and how restore() writes such
 * contours back as subpaths. The tests build a Subpath with moveTo, lineTo, curveTo and close,
 * wrap a vector of them in a PathInput, then inspect the contours and the report's counters. What
 * ties the two directions together is an edge's origin (input number, subpath, segment) and its
 * parameter range: restore() is handed the inputs again and uses them to recover joint letters and
 * to join pieces of one source cubic. Given no inputs, it writes from the edges alone. Apart from
 * one bounding-box height, points are compared exactly, so endpoints have to be carried over or
 * snapped, not merely come close.
 */
#include "TarvoCore/math/Resolution.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <limits>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
using Path::Curve;
using Path::Point;

// Needs at least one point, since front() on an empty vector is undefined. The close flag appends
// a close command without repeating the first point, so whether a closing line is needed is left
// for resolve() to decide.
Path::Subpath polyline(std::vector<Point> const& points, bool close) {
    Path::Subpath s;
    s.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        s.lineTo(points[i]);
    }
    if (close) {
        s.close();
    }
    return s;
}

// The last field turns on splitting of self-crossing cubics, so tests using this helper get loops
// cut into separate edges. Tests that need them whole, or another tolerance, fill in
// ResolveOptions themselves.
Path::ResolveOptions options(bool closeOpen) {
    return Path::ResolveOptions{Path::defaultRelativeTolerance, closeOpen, true};
}

TEST(Resolution, OpenSubpathWithAndWithoutForcedClosure) {
    std::vector<Path::Subpath> const s{polyline({{0, 0}, {10, 0}, {10, 10}}, false)};
    Path::PathInput const input(s);
    // The 3 is the input number that resolve() stamps into the origins. Segment numbers count
    // commands with the move as 0, so the second line of "MLL" has origin {3, 0, 2}.
    auto const [open, openReport] = Path::resolve(input, 3, options(false));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(open[0].closed);
    ASSERT_EQ(open[0].edges.size(), 2u);
    EXPECT_EQ(open[0].edges[1].origin, (Path::Origin{3, 0, 2}));
    EXPECT_EQ(openReport.forcedClosures, 0u);

    // The same open input with closeOpen set gains a third edge back to the start. It counts as a
    // forced closure and not as a closing line, because that counter is for lines drawn by a "Z".
    auto const [closed, closedReport] = Path::resolve(input, 0, options(true));
    ASSERT_EQ(closed[0].edges.size(), 3u);
    EXPECT_TRUE(closed[0].closed);
    EXPECT_EQ(closed[0].edges[2].curve, Curve::line({10, 10}, {0, 0}));
    EXPECT_EQ(closed[0].edges[2].origin, (Path::Origin{0, 0, 3})); // no "Z": the command count
    EXPECT_EQ(closedReport.forcedClosures, 1u);
    EXPECT_EQ(closedReport.closingLines, 0u);
}

// Four points give three lines, and the last already ends at (0, 0), so the "Z" marks the contour
// closed without a zero-length edge. In the square below, the commands are "MLLLZ" and the added
// line takes the index of the "Z", 4, as its segment.
TEST(Resolution, ClosedSubpathEndingAtStartAddsNoLine) {
    std::vector<Path::Subpath> const s{polyline({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true)};
    auto const [contours, report] = Path::resolve(Path::PathInput(s), 0, options(false));
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(contours[0].edges.size(), 3u);
    EXPECT_EQ(report.closingLines, 0u);
    EXPECT_EQ(report.forcedClosures, 0u);
    // The "Z" of an unclosed square draws a closing line.
    std::vector<Path::Subpath> const square{polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true)};
    auto const [c2, r2] = Path::resolve(Path::PathInput(square), 0, options(false));
    ASSERT_EQ(c2[0].edges.size(), 4u);
    EXPECT_EQ(c2[0].edges[3].origin.segment, 4u);
    EXPECT_EQ(r2.closingLines, 1u);
}

// The repeated (10, 0) makes segment 2 a line of no length. It is dropped, but the following edge
// keeps segment number 3: origins refer to source commands and are not renumbered, which restore()
// depends on to find them again.
TEST(Resolution, DegenerateLineDroppedAndGapClosed) {
    Path::Subpath s = polyline({{0, 0}, {10, 0}, {10, 0}, {10, 10}}, false);
    std::vector<Path::Subpath> const v{s};
    auto const [contours, report] = Path::resolve(Path::PathInput(v), 0, options(false));
    EXPECT_EQ(report.degenerateSegments, 1u);
    ASSERT_EQ(contours[0].edges.size(), 2u);
    EXPECT_EQ(contours[0].edges[1].origin.segment, 3u);
    EXPECT_EQ(contours[0].edges[1].curve.start(), contours[0].edges[0].curve.end());
}

// The second move neither starts a new contour nor leaves a hole. The line after it is drawn from
// the previous end (10, 0) instead of from (50, 50), so neighbouring edges still share their
// endpoint.
TEST(Resolution, SecondMoveToIsIgnoredAndGapsJoin) {
    Path::Subpath s = polyline({{0, 0}, {10, 0}}, false);
    s.moveTo({50, 50});
    s.lineTo({10, 10});
    std::vector<Path::Subpath> const v{s};
    auto const [contours, report] = Path::resolve(Path::PathInput(v), 0, options(false));
    ASSERT_EQ(contours[0].edges.size(), 2u);
    EXPECT_EQ(contours[0].edges[1].curve, Curve::line({10, 0}, {10, 10}));
}

// Here x = 9t - 24t² + 16t³ and y = 9t(1 - t), so the curve meets itself at t = (1 ± √0.75) / 2,
// about 0.067 and 0.933, at the point (0.5, 0.5625). Cutting at both parameters leaves a lead-in,
// the loop and a tail.
TEST(Resolution, CubicLoopSplitsIntoThreeEdges) {
    Path::Subpath s;
    s.moveTo({0, 0});
    Point const c[] = {{3, 3}, {-2, 3}, {1, 0}};
    s.curveTo(c, 0);
    std::vector<Path::Subpath> const v{s};
    auto const [contours, report] = Path::resolve(Path::PathInput(v), 0, options(false));
    EXPECT_EQ(report.splitCubics, 1u);
    ASSERT_EQ(contours[0].edges.size(), 3u);
    Path::Edge const& loop = contours[0].edges[1];
    // Exact equality: evaluating the cubic at two different parameters could differ in the last
    // bits, so both ends of the loop must be given one common point. The ranges checked next must
    // likewise meet without a gap, from 0 to 1, so the pieces cover the whole source.
    EXPECT_EQ(loop.curve.start(), loop.curve.end());
    EXPECT_EQ(contours[0].edges[0].range[0], 0.0);
    EXPECT_EQ(contours[0].edges[0].range[1], loop.range[0]);
    EXPECT_EQ(loop.range[1], contours[0].edges[2].range[0]);
    EXPECT_EQ(contours[0].edges[2].range[1], 1.0);
    // Without splitting: one edge.
    auto const [whole, r2] = Path::resolve(Path::PathInput(v), 0, Path::ResolveOptions{-0x1p-40, false, false});
    EXPECT_EQ(whole[0].edges.size(), 1u);
    EXPECT_EQ(r2.splitCubics, 0u);
}

// The commands read "MLLZLL". The two lines after the "Z" add no edges, yet they also keep it from
// being the last letter, so the contour stays open with the two edges that came before.
TEST(Resolution, CommandsAfterFirstCloseAreIgnored) {
    Path::Subpath s = polyline({{0, 0}, {10, 0}, {10, 10}}, true);
    s.lineTo({-40, 30});
    s.lineTo({-50, 30});
    std::vector<Path::Subpath> const v{s};
    auto const [contours, report] = Path::resolve(Path::PathInput(v), 0, options(false));
    ASSERT_EQ(contours.size(), 1u);
    // Last letter is not "Z": closed only through closeOpen.
    EXPECT_FALSE(contours[0].closed);
    EXPECT_EQ(contours[0].edges.size(), 2u);
}

TEST(Resolution, RelativeToleranceScalesWithExtent) {
    // Extent 1000: points within 1000·2^-40 ≈ 9.09e-10 count as equal.
    auto closeGap = [](double gap) {
        // With a gap of 9.0e-10 the last point lies within tolerance of the start, so the third
        // line is snapped to end at exactly (0, 0) and "Z" adds nothing. At 9.2e-10 the points
        // count as different and a fourth edge closes the gap.
        std::vector<Path::Subpath> const v{polyline({{0, 0}, {1000, 0}, {1000, 1000}, {0, gap}}, true)};
        return Path::resolve(Path::PathInput(v), 0, options(false));
    };
    auto const [near, nearReport] = closeGap(9.0e-10);
    EXPECT_EQ(near[0].edges.size(), 3u);
    EXPECT_EQ(near[0].edges.back().curve.end(), (Point{0, 0}));
    EXPECT_EQ(nearReport.closingLines, 0u);
    auto const [far, farReport] = closeGap(9.2e-10);
    EXPECT_EQ(far[0].edges.size(), 4u);
    EXPECT_EQ(farReport.closingLines, 1u);
}

// A single infinite or NaN coordinate discards its whole subpath, and so does having no segment to
// draw, even with closeOpen set. The four skipped ones still take up numbers: the valid triangle
// is the first contour but keeps origin subpath 4.
TEST(Resolution, EmptyAndNonFiniteSubpathsAreSkipped) {
    Path::Subpath empty;
    Path::Subpath onlyMove;
    onlyMove.moveTo({1, 1});
    Path::Subpath nonFinite = polyline({{0, 0}, {std::numeric_limits<double>::infinity(), 0}, {1, 1}}, true);
    Path::Subpath nan = polyline({{0, 0}, {std::nan(""), 0}, {1, 1}}, true);
    std::vector<Path::Subpath> const v{empty, onlyMove, nonFinite, nan, polyline({{0, 0}, {1, 0}, {1, 1}}, true)};
    auto const [contours, report] = Path::resolve(Path::PathInput(v), 0, options(true));
    EXPECT_EQ(report.skippedSubpaths, 4u);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(contours[0].edges[0].origin.subpath, 4u);
    EXPECT_EQ(contours[0].edges.size(), 3u);
}

TEST(Resolution, RangesOutsideThePointsAreSkippedAndCounted) {
    std::vector<Point> const points{{0, 0}, {10, 0}, {10, 10}};
    // Ranges are begin and end with the end excluded, and a line's range includes its start point:
    // {0, 2} runs from point 0 to point 1. With three points, {1, 7} reaches past the list and {2,
    // 1} ends before it begins, so segments 2 and 3 are the invalid ones. The view is filled in by
    // hand to hold such ranges.
    std::vector<Path::PointRange> const segments{{0, 1}, {0, 2}, {1, 7}, {2, 1}, {1, 3}};
    std::vector<char> const commands{'M', 'L', 'C', 'L', 'L'};
    Path::PathInput input;
    input.views.push_back(Path::SubpathView{points, segments, commands});
    auto const [contours, report] = Path::resolve(input, 0, options(false));
    EXPECT_EQ(report.invalidSegments, 2u);
    ASSERT_EQ(contours[0].edges.size(), 2u);
    EXPECT_EQ(contours[0].edges[1].origin.segment, 4u);
    // sourceCurve refuses the bad ranges as well.
    EXPECT_FALSE(Path::sourceCurve(Path::Origin{0, 0, 2}, std::span(&input, 1)).has_value());
    EXPECT_TRUE(Path::sourceCurve(Path::Origin{0, 0, 4}, std::span(&input, 1)).has_value());
}

TEST(Resolution, JointCountsAndLettersSurviveRestoration) {
    // M C S R, open: the "S" handle mirrors, the "R" handle is only aligned.
    Path::Subpath s;
    s.moveTo({0, 0});
    // The handle before (3, 0) is (2, 1), and its mirror image 2·(3, 0) - (2, 1) is (4, -1), the
    // first point of c2. At (6, 0) the mirror image of (5, -1) would be (7, 1), but c3 starts with
    // (8, 2), the same direction at twice the length.
    Point const c1[] = {{1, 1}, {2, 1}, {3, 0}};
    Point const c2[] = {{4, -1}, {5, -1}, {6, 0}};
    Point const c3[] = {{8, 2}, {9, 1}, {10, 0}};
    s.curveTo(c1, 0);
    s.curveTo(c2, 'S');
    s.curveTo(c3, 'R');
    std::vector<Path::Subpath> const v{s};
    Path::PathInput const input(v);
    auto [contours, report] = Path::resolve(input, 0, options(false));
    EXPECT_EQ(report.jointSegments, 2u);
    std::vector<Path::Subpath> const back = Path::restore(contours, std::span(&input, 1));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].commands, "MCSR");
    EXPECT_EQ(back[0].points, s.points);

    // With no inputs only plain letters.
    EXPECT_EQ(Path::restore(contours, {})[0].commands, "MCCC");

    // A mirrored joint whose handle was lengthened is only smooth: "R";
    // one that was bent is a plain "C".
    contours[0].edges[1].curve.points[1] = Point{5, -2};
    EXPECT_EQ(Path::restore(contours, std::span(&input, 1))[0].commands, "MCRR");
    contours[0].edges[1].curve.points[1] = Point{5, 2};
    EXPECT_EQ(Path::restore(contours, std::span(&input, 1))[0].commands, "MCCR");
}

// Both pieces name the same origin and their ranges meet at 0.4, so restore() merges them into one
// cubic over 0 to 1. The handles come from the source, which is why the disturbed points (7, 7)
// and (-3, -3) leave no trace, while the outer endpoints come from the edges, so the moved start
// (0.5, 0) survives.
TEST(Resolution, PiecesOfOneSourceCubicGlueBack) {
    Path::Subpath s;
    s.moveTo({0, 0});
    Point const c[] = {{0, 10}, {10, 10}, {10, 0}};
    s.curveTo(c, 0);
    std::vector<Path::Subpath> const v{s};
    Path::PathInput const input(v);
    // Works because this subpath holds a single cubic, so its point list is exactly the four
    // points of that curve.
    Curve const source = Curve::fromSpan(s.points);
    // As an intersection at t = 0.4 leaves them, with the start moved and the
    // inner control points disturbed.
    Path::Edge e1{source.trim(0.0, 0.4), Path::Origin{0, 0, 1}, {0.0, 0.4}};
    Path::Edge e2{source.trim(0.4, 1.0), Path::Origin{0, 0, 1}, {0.4, 1.0}};
    e1.curve.points[0] = Point{0.5, 0};
    e1.curve.points[1] = Point{7, 7};
    e2.curve.points[2] = Point{-3, -3};
    Path::Contour const contour{{e1, e2}, false};
    std::vector<Path::Subpath> const back = Path::restore({contour}, std::span(&input, 1));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].commands, "MC");
    EXPECT_EQ(back[0].points, (std::vector<Point>{{0.5, 0}, {0, 10}, {10, 10}, {10, 0}}));
    // Backwards pieces glue too and restore the reversed source.
    Path::Contour const backwards = contour.reversed();
    std::vector<Path::Subpath> const rev = Path::restore({backwards}, std::span(&input, 1));
    EXPECT_EQ(rev[0].commands, "MC");
    EXPECT_EQ(rev[0].points, (std::vector<Point>{{10, 0}, {10, 10}, {0, 10}, {0.5, 0}}));
    // Without inputs no gluing: two cubics.
    EXPECT_EQ(Path::restore({contour}, {})[0].commands, "MCC");
}

// resolve() yields four edges, the last being the line from (0, 10) to (0, 0) drawn by the "Z".
// Writing that line as well as the "Z" would add a fifth point and break the round trip.
TEST(Resolution, ClosedContourEndsWithCloseInsteadOfLastLine) {
    std::vector<Path::Subpath> const v{polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true)};
    Path::PathInput const input(v);
    auto const [contours, report] = Path::resolve(input, 0, options(false));
    std::vector<Path::Subpath> const back = Path::restore(contours, std::span(&input, 1));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].commands, "MLLLZ");
    EXPECT_EQ(back[0].points, (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(Resolution, ClosedCurvedContourSnapsLastPoint) {
    // A closed contour ending in a cubic: the last point is set to the first.
    Path::Subpath s;
    s.moveTo({0, 0});
    s.lineTo({10, 0});
    Point const c[] = {{10, 10}, {0, 10}, {0, 0}};
    s.curveTo(c, 0);
    s.close();
    std::vector<Path::Subpath> const v{s};
    Path::PathInput const input(v);
    auto const [contours, report] = Path::resolve(input, 0, options(false));
    // The cubic already returns to (0, 0), so no closing line is added. Unlike a final line, the
    // cubic cannot be replaced by "Z", so its end point is written out and has to match the first
    // point exactly.
    ASSERT_EQ(contours[0].edges.size(), 2u);
    std::vector<Path::Subpath> const back = Path::restore(contours, std::span(&input, 1));
    EXPECT_EQ(back[0].commands, "MLCZ");
    EXPECT_EQ(back[0].points.back(), back[0].points.front());
}

TEST(Resolution, ContoursOfAndBounds) {
    Path::Subpath s;
    s.moveTo({0, 0});
    Point const c[] = {{0, 10}, {10, 10}, {10, 0}};
    s.curveTo(c, 0);
    std::vector<Path::Subpath> const v{s};
    // No options are passed: the open cubic comes back closed, with a straight line from (10, 0)
    // to (0, 0) as second edge.
    std::vector<Path::Contour> const contours = Path::contoursOf(v);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_TRUE(contours[0].closed); // closeOpen
    EXPECT_EQ(contours[0].edges.size(), 2u);
    Path::Box const box = Path::bounds(v);
    EXPECT_EQ(box.min, (Point{0, 0}));
    // The height is that of the curve, not of its control points at y = 10: y = 30t(1 - t) peaks
    // at t = 0.5 with 7.5. This is computed, hence the small tolerance.
    EXPECT_NEAR(box.max[1], 7.5, 1e-14);
    EXPECT_TRUE(Path::bounds({}).empty());
}

TEST(Resolution, RoundTripKeepsPointsAndLetters) {
    // Random subpaths of lines, quadratics and cubics (loops included), with
    // mirrored ("S", "T") and aligned ("R", "U") joints after curves, open or
    // closed: restoring their resolution gives them back exactly.
    std::mt19937_64 rng(1812);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::uniform_real_distribution<double> stretch(0.3, 3.0);
    std::uniform_int_distribution<int> pick(0, 5);
    auto randomPoint = [&] { return Point{coordinate(rng), coordinate(rng)}; };
    std::uint64_t splits = 0;
    std::uint64_t joints = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Path::Subpath s;
        s.moveTo(randomPoint());
        int const segments = 1 + static_cast<int>(rng() % 8);
        bool previousIsCurve = false;
        for (int k = 0; k < segments; ++k) {
            // The previous segment's end is the last point in the list, and after a curve the one
            // before it is that curve's final handle. This pair is what a joint has to line up
            // with, so both must be read before the new segment is appended.
            Point const start = s.points.back();
            Point const before = s.points.size() >= 2 ? s.points[s.points.size() - 2] : start;
            int const kind = pick(rng);
            if (kind == 0) {
                s.lineTo(randomPoint());
                previousIsCurve = false;
                continue;
            }
            // A joint needs a curve in front of it. After a line or the opening move the same kind
            // gives a plain curve with a random first handle.
            bool const joint = previousIsCurve && kind >= 3;
            bool const mirrored = kind == 3 || kind == 5;
            Point first = randomPoint();
            if (joint) {
                // Mirroring puts the new handle opposite the old one at equal distance; stretching
                // keeps the direction and scales the length. With start (3, 0) and before (2, 1),
                // mirroring gives (4, -1), and a stretch of 2 gives (5, -2).
                first = mirrored ? start * 2.0 - before : start + (start - before) * stretch(rng);
            }
            bool const cubic = kind != 1 && kind != 4;
            if (cubic) {
                Point const c[] = {first, randomPoint(), randomPoint()};
                s.curveTo(c, joint ? (mirrored ? 'S' : 'R') : 0);
            } else {
                Point const c[] = {first, randomPoint()};
                s.curveTo(c, joint ? (mirrored ? 'T' : 'U') : 0);
            }
            previousIsCurve = true;
        }
        bool const closed = rng() % 2 == 0;
        if (closed) {
            s.close();
        }
        std::vector<Path::Subpath> const v{s};
        Path::PathInput const input(v);
        // closeOpen is off so that open subpaths stay open, and splitting is on so that loops are
        // cut and must be glued together again by restore().
        auto const [contours, report] = Path::resolve(input, 0, Path::ResolveOptions{-0x1p-40, false, true});
        splits += report.splitCubics;
        joints += report.jointSegments;
        std::vector<Path::Subpath> const back = Path::restore(contours, std::span(&input, 1));
        ASSERT_EQ(back.size(), 1u) << "trial " << trial;
        EXPECT_EQ(back[0].commands, s.commands) << "trial " << trial << " split " << report.splitCubics;
        EXPECT_EQ(back[0].points, s.points) << "trial " << trial;
    }
    // The fixed seed exercises loops and every joint kind.
    EXPECT_GT(splits, 10u);
    EXPECT_GT(joints, 100u);
}

// Restoring writes each subpath as the subpath builders would, all three
// lists alike (points, the commands' point ranges, letters): random
// contours of lines, quadratics and cubics, open and closed, short and past
// the letters' inline storage, a closed contour of one edge and an empty
// contour, all in one call.
TEST(Resolution, RestoredSubpathsAreTheBuildersSubpaths) {
    std::mt19937_64 rng(2207);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    auto randomPoint = [&] { return Point{coordinate(rng), coordinate(rng)}; };
    std::vector<Path::Contour> contours;
    std::vector<Path::Subpath> expected;
    // From trial 200 on, contours of lines only (restore writes those in one
    // pass of their own), one of a single line open and one closed.
    for (int trial = 0; trial < 320; ++trial) {
        Path::Contour c;
        c.closed = trial % 2 == 0;
        bool const linesOnly = trial >= 200;
        // Trial 0 gives the empty contour, trials 2 and 202 a closed one of a single edge, and
        // trial 203 a single open line. Every fifth trial may reach 40 edges, the others at most
        // 6.
        std::size_t const count = trial == 0                                     ? 0
                                  : trial == 2 || trial == 202 || trial == 203 ? 1
                                                                               : 1 + rng() % (trial % 5 == 0 ? 40 : 6);
        Point at = randomPoint();
        Point const first = at;
        for (std::size_t k = 0; k < count; ++k) {
            auto const degree = linesOnly ? 1 : static_cast<std::int32_t>(1 + rng() % 3);
            // Closed contours end where they start, every other one on a line.
            bool const last = k + 1 == count;
            // A closed contour of one edge gets a random end, not its start, so that restore() has
            // to move the end point itself.
            Point const end = last && c.closed && count > 1 ? first : randomPoint();
            std::vector<Point> points{at};
            for (std::int32_t i = 1; i < degree; ++i) {
                points.push_back(randomPoint());
            }
            points.push_back(end);
            if (last && c.closed && trial % 4 == 0 && count > 1) {
                points = {at, end};
            }
            c.edges.push_back(Path::Edge{Curve::fromSpan(points), {}, {0.0, 1.0}});
            at = end;
        }
        // The empty contour is passed to restore() but gets no expected subpath, so 320 contours
        // have to come back as 319 subpaths. Skipping it before this line would leave that case
        // untested.
        contours.push_back(c);
        if (c.edges.empty()) {
            continue;
        }
        // Built through moveTo, curveTo and close: a closed contour whose
        // last edge is a line (of more than one edge) is closed by "Z"
        // alone; any other closed one has its last point set to its first.
        Path::Subpath s;
        s.moveTo(c.edges.front().curve.start());
        bool const dropLast = c.closed && c.edges.size() > 1 && c.edges.back().curve.degree == 1;
        for (std::size_t k = 0; k < c.edges.size() - (dropLast ? 1 : 0); ++k) {
            Curve const& e = c.edges[k].curve;
            // The first point of an edge is left out because it is the end of the previous segment
            // or the opening move. The remaining points number exactly the degree: one for a line,
            // three for a cubic.
            s.curveTo(std::span<Point const>(e.points.data() + 1, static_cast<std::size_t>(e.degree)), 0);
        }
        if (c.closed) {
            if (!dropLast) {
                // This changes something just for one-edge contours, where a line from a to b
                // becomes a to a followed by "Z". Longer ones that reach this branch already end
                // at their first point.
                s.points.back() = s.points.front();
            }
            s.close();
        }
        expected.push_back(s);
    }
    std::vector<Path::Subpath> const back = Path::restore(contours, {});
    ASSERT_EQ(back.size(), expected.size());
    std::size_t longest = 0;
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].points, expected[i].points) << i;
        EXPECT_EQ(back[i].segments, expected[i].segments) << i;
        EXPECT_EQ(back[i].commands, expected[i].commands) << i;
        longest = std::max(longest, back[i].commands.size());
    }
    // Guards the choice of sizes above: with at most 6 edges a subpath would have no more than 8
    // letters.
    EXPECT_GT(longest, 30u);
}

// The sides are 2e300 long, and the square, 4e600, is beyond the range of a double. The tolerance
// for this extent, about 1.8e288, overflows too when squared, so a plain comparison of squares
// would find infinity no greater than infinity and drop every side.
TEST(Resolution, FarOffCoordinatesAreNotDegenerate) {
    // Squared distances of these points overflow to infinity.
    std::vector<Path::Subpath> const s{polyline({{-1e300, -1e300}, {1e300, -1e300}, {1e300, 1e300}, {-1e300, 1e300}}, true)};
    auto const [contours, report] = Path::resolve(Path::PathInput(s), 0, options(true));
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(contours[0].edges.size(), 4u);
    EXPECT_EQ(report.degenerateSegments, 0u);
}

} // namespace
