/*
 * Exercises the steps of a snapping search one at a time, with small numbers that can be checked
 * by hand. gatherItem turns items near the search point into candidate lines and anchor
 * candidates; intersectLines and projectOrSnapToGrid then append candidates made from those lines,
 * and best picks one by the order of isBetter. Items therefore have to be gathered before lines
 * are intersected or projected. The remaining tests cover helpers around the search: excluded
 * subtrees, the clip epsilon, and anchors that lie on the lines of a result.
 */
#include "TarvoCore/graphics/interaction/SnappingSearch.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Snapping;
using namespace TarvoCore::Graphics::Snapping::Detail;
using TarvoCore::Foundation::Locator::IndexPath;
using TarvoCore::Foundation::Locator::IndexPathList;

// Keeps the order in which candidates were appended. Comparing with a list therefore fixes that
// order too, and it matters because best returns the earlier of two equal candidates.
std::vector<Point> pointsOf(const Search& search) {
    std::vector<Point> points;
    for (const Candidate& candidate : search.candidates) {
        points.push_back(candidate.point);
    }
    return points;
}

TEST(SnappingSearch, CandidateOrder) {
    using P = SnappingPriority;
    // Candidates are written as point, priority, on-grid flag, kind and distance; kind 0 is a
    // point such as an anchor or a crossing, kind 1 a projection. Both directions are checked,
    // since a comparison that called both better would make the choice depend on the order of the
    // list.
    struct Case {
        Candidate a, b;
        bool aBetter, bBetter;
    };
    const Case cases[] = {
        // Priority first, even against a nearer, point-like candidate.
        {{{}, P::CanvasEdge, false, 1, 3.0}, {{}, P::Guide, false, 0, 2.0}, true, false},
        // Then off the grid before on it.
        {{{}, P::Guide, false, 1, 3.0}, {{}, P::Guide, true, 0, 1.0}, true, false},
        // Then a point before a projection.
        {{{}, P::Guide, false, 0, 3.0}, {{}, P::Guide, false, 1, 1.0}, true, false},
        // Then strictly nearer.
        {{{}, P::Guide, false, 0, 1.0}, {{}, P::Guide, false, 0, 1.5}, true, false},
        // Equal in all four: neither is better, so the earlier stays.
        {{{{1.0, 0.0}}, P::Guide, false, 0, 1.0}, {{{2.0, 0.0}}, P::Guide, false, 0, 1.0}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isBetter(c.a, c.b), c.aBetter);
        EXPECT_EQ(isBetter(c.b, c.a), c.bBetter);
    }
    Search search{.point = {}, .tolerance = 4.0};
    search.candidates = {cases[4].a, cases[4].b};
    EXPECT_EQ(search.best()->point, (Point{{1.0, 0.0}}));
    // Without candidates best is empty, so its result has to be tested before it is dereferenced.
    EXPECT_FALSE(Search{}.best());
}

TEST(SnappingSearch, ASingleLineWithinTheToleranceAndItsAnchors) {
    const SnappingItem item{.point = {{0.0, 0.0}}, .direction = {{2.0, 0.0}}, .anchors = {{{10.0, 0.0}}, {{20.0, 0.0}}}};
    // (7, 3) lies 3 from y = 0, so the line counts. The direction's length 2 must not enter the
    // distance: the plain cross product would be 6 and miss the tolerance.
    Search near{.point = {{7.0, 3.0}}, .tolerance = 4.0};
    near.gatherItem(item, SnappingPriority::Guide);
    ASSERT_EQ(near.candidateLines.size(), 1u);
    // The candidate line points at the caller's item, which therefore has to outlive the use of
    // that pointer.
    EXPECT_EQ(near.candidateLines[0].item, &item);
    EXPECT_EQ(near.candidateLines[0].priority, SnappingPriority::Guide);
    // (10, 0) lies 3·√2 ≈ 4.24 away: outside.
    EXPECT_TRUE(near.candidates.empty());

    Search onAnchor{.point = {{7.0, 1.0}}, .tolerance = 4.0};
    onAnchor.gatherItem(item, SnappingPriority::Guide);
    ASSERT_EQ(onAnchor.candidates.size(), 1u);
    EXPECT_EQ(onAnchor.candidates[0].point, (Point{{10.0, 0.0}}));
    EXPECT_DOUBLE_EQ(onAnchor.candidates[0].distance, std::sqrt(10.0));
    EXPECT_EQ(onAnchor.candidates[0].kind, 0u);

    // Beyond the tolerance neither the line nor its anchors count.
    Search far{.point = {{10.0, 4.5}}, .tolerance = 4.0};
    far.gatherItem(SnappingItem{.point = {}, .direction = {{1.0, 0.0}}, .anchors = {{{10.0, 0.0}}}},
                   SnappingPriority::Guide);
    EXPECT_TRUE(far.candidateLines.empty());
    EXPECT_TRUE(far.candidates.empty());

    // A degenerate direction hides the anchors too.
    Search degenerate{.point = {{10.0, 0.0}}, .tolerance = 4.0};
    // The search point is the anchor itself, at distance 0, and still nothing comes: a direction
    // of length 1e-17 counts as none, and the anchors depend on the line.
    degenerate.gatherItem(SnappingItem{.point = {}, .direction = {{1e-17, 0.0}}, .anchors = {{{10.0, 0.0}}}},
                          SnappingPriority::Guide);
    EXPECT_TRUE(degenerate.candidateLines.empty());
    EXPECT_TRUE(degenerate.candidates.empty());
}

TEST(SnappingSearch, AnchorsOutsideTheBoundsAreLeftOut) {
    // The normal points to the side that is kept, x >= 0. Both anchors lie about 1.12 from (0,
    // 0.5), so the bound alone separates them.
    const SnappingItem item{.point = {}, .direction = {{1.0, 0.0}}, .anchors = {{{-1.0, 0.0}}, {{1.0, 0.0}}},
                            .bounds = {ClipPlane{.point = {}, .normal = {{1.0, 0.0}}}}};
    Search search{.point = {{0.0, 0.5}}, .tolerance = 4.0};
    search.gatherItem(item, SnappingPriority::Guide);
    EXPECT_EQ(pointsOf(search), (std::vector<Point>{{{1.0, 0.0}}}));
}

TEST(SnappingSearch, PeriodsBelowOneThirtySecondAreSingleLines) {
    struct Case {
        double period;
        std::size_t lines;
    };
    // Tolerance 0.5 around y = 0.5: one line, or the 33 lines k/32, k = 0 .. 32.
    for (const Case& c : {Case{1.0 / 64.0, 1}, Case{1.0 / 32.0, 33}}) {
        // The band y = 0 .. 1 includes both ends. Period 1/64 would give 65 lines, but below 1/32
        // the period is ignored and the item's own line y = 0 remains.
        Search search{.point = {{0.0, 0.5}}, .tolerance = 0.5};
        search.gatherItem(SnappingItem{.point = {}, .direction = {{1.0, 0.0}}, .period = c.period},
                          SnappingPriority::Guide);
        ASSERT_EQ(search.candidateLines.size(), c.lines) << c.period;
        EXPECT_EQ(search.candidateLines.back().point, (Point{{0.0, c.lines == 1 ? 0.0 : 1.0}}));
    }
}

TEST(SnappingSearch, FamiliesOfMoreThanSixtyFourLinesContributeNothing) {
    struct Case {
        double offset;
        std::size_t lines;
        double first, last;
    };
    // Period 1/8, tolerance 4: from 0.0625 the band holds k = -31 .. 32 (64
    // lines); from 0 it holds k = -32 .. 32 (65 lines).
    for (const Case& c : {Case{0.0625, 64, -3.875, 4.0}, Case{0.0, 0, 0.0, 0.0}}) {
        // k runs over the whole numbers in (offset - 4) / 0.125 .. (offset + 4) / 0.125. For
        // 0.0625 that is -31.5 .. 32.5, so -31 · 0.125 = -3.875 comes first and 32 · 0.125 = 4
        // last. The direction's length 3 does not stretch the period.
        Search search{.point = {{1.0, c.offset}}, .tolerance = 4.0};
        search.gatherItem(SnappingItem{.point = {}, .direction = {{3.0, 0.0}}, .period = 0.125, .anchors = {{}}},
                          SnappingPriority::Guide);
        ASSERT_EQ(search.candidateLines.size(), c.lines) << c.offset;
        // The anchor (0, 0) counts only with the lines.
        EXPECT_EQ(search.candidates.size(), c.lines == 0 ? 0u : 1u);
        if (c.lines == 0) {
            continue;
        }
        EXPECT_EQ(search.candidateLines.front().point, (Point{{0.0, c.first}}));
        EXPECT_EQ(search.candidateLines.back().point, (Point{{0.0, c.last}}));
    }
    // The family's normal turns with its direction: along y it is (-1, 0),
    // so from x = 0.3 (m = -0.3) the band holds k = -1 .. 0.
    Search search{.point = {{0.3, 0.0}}, .tolerance = 0.5};
    // The band is (-0.3 ± 0.5) / 0.5 = -1.6 .. 0.4. Lines come in the order of k, so k = -1 at x =
    // 0.5 precedes k = 0 at x = 0.
    search.gatherItem(SnappingItem{.point = {}, .direction = {{0.0, 2.0}}, .period = 0.5}, SnappingPriority::Guide);
    ASSERT_EQ(search.candidateLines.size(), 2u);
    EXPECT_EQ(search.candidateLines[0].point, (Point{{0.5, 0.0}}));
    EXPECT_EQ(search.candidateLines[1].point, (Point{{0.0, 0.0}}));
}

TEST(SnappingSearch, BandsFarFromTheOriginEnd) {
    // At 1e17 consecutive doubles lie 16 apart: the band 1e17 - 4 .. 1e17 + 4
    // rounds to the one value 1e17 (one line), however its steps round.
    Search family{.point = {{0.0, 1e17}}, .tolerance = 4.0};
    // Counting up by 1 in doubles would not end here, since 1e17 + 1 rounds back to 1e17.
    family.gatherItem(SnappingItem{.point = {}, .direction = {{1.0, 0.0}}, .period = 1.0}, SnappingPriority::Guide);
    EXPECT_EQ(family.candidateLines.size(), 1u);

    const SnappingItem diagonal{.point = {}, .direction = {{1.0, 1.0}}};
    Search grid{.point = {{1e17, 1e17}}, .tolerance = 4.0};
    grid.intersectGrid(CandidateLine{.point = {}, .direction = {{1.0, 1.0}}, .item = &diagonal}, 1.0, 0);
    EXPECT_EQ(grid.candidates.size(), 1u);
}

TEST(SnappingSearch, LineIntersectionsTakeTheLowerPriority) {
    const SnappingItem horizontal{.point = {{0.0, 1.0}}, .direction = {{4.0, 0.0}}};
    const SnappingItem vertical{.point = {{3.0, 0.0}}, .direction = {{0.0, -2.0}}};
    // The given point is far off, but the line y = x runs through (2, 2) itself: distance is
    // measured to the endless line, not to its point.
    const SnappingItem diagonal{.point = {{100.0, 100.0}}, .direction = {{1.0, 1.0}}};
    Search search{.point = {{2.0, 2.0}}, .tolerance = 4.0};
    search.gatherItem(horizontal, SnappingPriority::BoundingBox);
    search.gatherItem(vertical, SnappingPriority::Guide);
    search.gatherItem(diagonal, SnappingPriority::BoundingBox);
    // Pairs go in gathering order: first with second, first with third, second with third. A guide
    // and a box edge yield Guide, two box edges stay BoundingBox.
    search.intersectLines();
    // (3, 1) of the first pair; the diagonal y = x crosses them at (1, 1) and (3, 3).
    ASSERT_EQ(search.candidates.size(), 3u);
    EXPECT_EQ(search.candidates[0].point, (Point{{3.0, 1.0}}));
    EXPECT_EQ(search.candidates[0].priority, SnappingPriority::Guide);
    EXPECT_EQ(search.candidates[0].kind, 0u);
    EXPECT_DOUBLE_EQ(search.candidates[0].distance, std::sqrt(2.0));
    EXPECT_EQ(search.candidates[1].point, (Point{{1.0, 1.0}}));
    EXPECT_EQ(search.candidates[1].priority, SnappingPriority::BoundingBox);
    EXPECT_EQ(search.candidates[2].point, (Point{{3.0, 3.0}}));
    EXPECT_EQ(search.candidates[2].priority, SnappingPriority::Guide);
}

TEST(SnappingSearch, ParallelShortAndBoundedLinesGiveNoIntersection) {
    struct Case {
        const char* name;
        SnappingItem a, b;
    };
    const ClipPlane rightOfTen{.point = {{10.0, 0.0}}, .normal = {{1.0, 0.0}}};
    const Case cases[] = {
        {"parallel", {.point = {}, .direction = {{1.0, 0.0}}}, {.point = {{0.0, 1.0}}, .direction = {{-2.0, 0.0}}}},
        {"nearly parallel",
         {.point = {}, .direction = {{1.0, 0.0}}},
         {.point = {{0.0, 1.0}}, .direction = {{1.0, 1e-8}}}},
        // Long enough to gather, too short to intersect (1e-10 < 2^-24).
        {"short", {.point = {}, .direction = {{1e-5, 0.0}}}, {.point = {{1.0, 0.0}}, .direction = {{0.0, 1.0}}}},
        {"outside a bound",
         {.point = {}, .direction = {{1.0, 0.0}}, .bounds = {rightOfTen}},
         {.point = {{1.0, 0.0}}, .direction = {{0.0, 1.0}}}},
    };
    for (const Case& c : cases) {
        Search search{.point = {{1.0, 0.5}}, .tolerance = 4.0};
        search.gatherItem(c.a, SnappingPriority::Guide);
        search.gatherItem(c.b, SnappingPriority::Guide);
        // Both lines are gathered in each case, so it is intersectLines that does the rejecting.
        // That holds even for the line bounded to x >= 10, which starts 9 away from the search
        // point: gatherItem keeps it whole, and the bound is applied to the crossing (1, 0).
        ASSERT_EQ(search.candidateLines.size(), 2u) << c.name;
        search.intersectLines();
        EXPECT_TRUE(search.candidates.empty()) << c.name;
    }
}

TEST(SnappingSearch, ProjectionsWithoutAPixelGrid) {
    const ClipPlane aboveZero{.point = {}, .normal = {{0.0, 1.0}}};
    const SnappingItem line{.point = {{0.0, 0.0}}, .direction = {{1.0, 1.0}}};
    // The item's own point (4, -10) lies outside its bound; what is tested is the foot of the
    // projection.
    const SnappingItem bounded{.point = {{4.0, -10.0}}, .direction = {{0.0, 1.0}}, .bounds = {aboveZero}};
    Search search{.point = {{3.0, 1.0}}, .tolerance = 4.0};
    search.gatherItem(line, SnappingPriority::BoundingBox);
    search.gatherItem(bounded, SnappingPriority::Guide);
    // Without grid spacings each line gives its foot: (3, 1) projects to (2, 2) on y = x, both
    // coordinates being (3 + 1) / 2, and to (4, 1) on x = 4. Feet have kind 1, so they lose to a
    // point of the same priority.
    search.projectOrSnapToGrid();
    ASSERT_EQ(search.candidates.size(), 2u);
    EXPECT_EQ(search.candidates[0].point, (Point{{2.0, 2.0}}));
    EXPECT_EQ(search.candidates[0].kind, 1u);
    EXPECT_DOUBLE_EQ(search.candidates[0].distance, std::sqrt(2.0));
    EXPECT_EQ(search.candidates[1].point, (Point{{4.0, 1.0}}));
    EXPECT_EQ(search.candidates[1].priority, SnappingPriority::Guide);

    // Below the bound the foot (4, -1) does not count.
    Search below{.point = {{3.0, -1.0}}, .tolerance = 4.0};
    below.gatherItem(bounded, SnappingPriority::Guide);
    below.projectOrSnapToGrid();
    EXPECT_TRUE(below.candidates.empty());
}

TEST(SnappingSearch, LinesCrossThePixelGrid) {
    const SnappingItem diagonal{.point = {}, .direction = {{1.0, 1.0}}};
    const CandidateLine line{.point = {}, .direction = {{1.0, 1.0}}, .priority = SnappingPriority::Guide,
                             .item = &diagonal};
    // The last argument of intersectGrid picks the axis: 0 crosses the grid lines of constant x, 1
    // those of constant y. The range is rounded outwards and the distance is not checked: (0, 0)
    // is about 17.3 from the search point and still becomes a candidate.
    Search search{.point = {{12.0, 12.5}}, .tolerance = 4.0};
    // x from floor(8 / 10) = 0 to ceil(16 / 10) = 2.
    search.intersectGrid(line, 10.0, 0);
    EXPECT_EQ(pointsOf(search), (std::vector<Point>{{{0.0, 0.0}}, {{10.0, 10.0}}, {{20.0, 20.0}}}));
    EXPECT_TRUE(search.candidates[1].onGrid);
    EXPECT_EQ(search.candidates[1].priority, SnappingPriority::Guide);
    // y from floor(8.5 / 4) = 2 to ceil(16.5 / 4) = 5.
    search.candidates.clear();
    search.intersectGrid(line, 4.0, 1);
    EXPECT_EQ(pointsOf(search), (std::vector<Point>{{{8.0, 8.0}}, {{12.0, 12.0}}, {{16.0, 16.0}}, {{20.0, 20.0}}}));

    struct Case {
        const char* name;
        std::optional<double> spacing;
        Point direction;
    };
    // With spacing 0.125 the range 8 .. 16 holds k = 64 .. 128, which is 65 grid lines, one over
    // the limit. A direction without an x part runs beside the lines of constant x and has no
    // crossing.
    for (const Case& c : {Case{"absent", std::nullopt, {{1.0, 1.0}}}, Case{"below 1/32", 1.0 / 64.0, {{1.0, 1.0}}},
                          Case{"more than 64 lines", 0.125, {{1.0, 1.0}}}, Case{"along the grid", 10.0, {{0.0, 1.0}}}}) {
        Search none{.point = {{12.0, 12.5}}, .tolerance = 4.0};
        none.intersectGrid(CandidateLine{.point = {}, .direction = c.direction, .item = &diagonal}, c.spacing, 0);
        EXPECT_TRUE(none.candidates.empty()) << c.name;
    }
}

TEST(SnappingSearch, APixelGridReplacesTheProjections) {
    const SnappingItem line{.point = {{0.0, 1.0}}, .direction = {{1.0, 0.0}}};
    struct Case {
        std::optional<double> width, height;
        Point point, grid;
    };
    // Rounding halves away from zero; an absent spacing keeps the coordinate.
    for (const Case& c : {Case{10.0, 4.0, {{14.0, 7.0}}, {{10.0, 8.0}}}, Case{10.0, 4.0, {{15.0, -6.0}}, {{20.0, -8.0}}},
                          Case{std::nullopt, 4.0, {{14.0, 3.0}}, {{14.0, 4.0}}}}) {
        // 14 / 10 = 1.4 goes to 1 and 7 / 4 = 1.75 to 2, giving (10, 8); 15 / 10 = 1.5 goes to 2
        // and -6 / 4 = -1.5 to -2, giving (20, -8). The rounded point is added even outside the
        // tolerance: (10, 8) is √17 ≈ 4.12 from (14, 7).
        Search search{.point = c.point, .tolerance = 4.0, .pixelSnappingWidth = c.width, .pixelSnappingHeight = c.height};
        search.projectOrSnapToGrid();
        ASSERT_EQ(search.candidates.size(), 1u);
        EXPECT_EQ(search.candidates[0].point, c.grid);
        EXPECT_EQ(search.candidates[0].priority, SnappingPriority::None);
        EXPECT_TRUE(search.candidates[0].onGrid);
    }
    // The horizontal line crosses the vertical grid lines x = 10, 20 only,
    // and no foot is made.
    Search search{.point = {{14.0, 2.0}}, .tolerance = 4.0, .pixelSnappingWidth = 10.0, .pixelSnappingHeight = 10.0};
    search.gatherItem(line, SnappingPriority::Guide);
    search.projectOrSnapToGrid();
    EXPECT_EQ(pointsOf(search), (std::vector<Point>{{{10.0, 1.0}}, {{20.0, 1.0}}, {{10.0, 0.0}}}));
    EXPECT_EQ(search.best()->point, (Point{{10.0, 1.0}}));
}

TEST(SnappingSearch, ExcludedRootsHoldTheirDescendants) {
    // The list is unsorted, holds {0, 3} twice and {0, 3, 1} below it; none of that may change the
    // answers.
    const ExcludedRoots roots(IndexPathList{{0, 3, 1}, {1}, {0, 3}, {0, 3}, {2, 0}});
    struct Case {
        IndexPath key;
        bool excluded;
    };
    // A key is excluded when a root is a prefix of it. {2} is only the parent of the root {2, 0},
    // and {0, 4} a sibling of {0, 3}, so both stay.
    for (const Case& c : {Case{{0, 3}, true}, Case{{0, 3, 0, 2}, true}, Case{{1, 0}, true}, Case{{1}, true},
                          Case{{0}, false}, Case{{0, 4}, false}, Case{{0, 2, 9}, false}, Case{{2}, false},
                          Case{{2, 1}, false}, Case{{}, false}}) {
        EXPECT_EQ(roots.contains(c.key), c.excluded) << ::testing::PrintToString(c.key);
    }
    // The empty path is a prefix of every path, so as a root it excludes everything, while an
    // empty list of roots excludes nothing.
    const ExcludedRoots everything(IndexPathList{{4, 1}, {}});
    EXPECT_TRUE(everything.contains({}));
    EXPECT_TRUE(everything.contains({0, 0}));
    EXPECT_TRUE(ExcludedRoots(IndexPathList{}).empty());
    EXPECT_FALSE(ExcludedRoots(IndexPathList{}).contains({0}));
}

TEST(SnappingSearch, AlignedAnchorsOnTheResultsLines) {
    SnappingResult result{.lines = {SnappingLine{.point = {}, .direction = {{1.0, 0.0}}},
                                    SnappingLine{.point = {}, .direction = {{0.0, 0.0}}}},
                          .anchors = {{{5.0, 0.0}}}};
    // AlignedAnchors appends to the anchors of the result it was given, so the result has to
    // outlive it. The result's lines are filled in before it is built.
    const AlignedAnchors aligned(result, 1e-9);
    // The item has no direction, which would hide its anchors from gatherItem; here the anchors
    // and bounds are what counts. (9, 5e-10) is within the 1e-9 allowed.
    aligned(SnappingItem{.anchors = {{{5.0, 0.0}}, {{7.0, 0.0}}, {{7.0, 1.0}}, {{9.0, 5e-10}}, {{0.0, 0.0}}},
                         .bounds = {ClipPlane{.point = {{0.5, 0.0}}, .normal = {{1.0, 0.0}}}}});
    // (5, 0) is there already, (7, 1) lies off the line, (0, 0) outside the
    // bound; a line without a direction matches nothing.
    EXPECT_EQ(result.anchors, (std::vector<Point>{{{5.0, 0.0}}, {{7.0, 0.0}}, {{9.0, 5e-10}}}));

    Search search{.point = {{1.0, 1.0}}, .tolerance = 4.0};
    const SnappingItem horizontal{.point = {}, .direction = {{1.0, 0.0}}};
    const SnappingItem vertical{.point = {{1.0, 0.0}}, .direction = {{0.0, 1.0}}};
    search.gatherItem(horizontal, SnappingPriority::Guide);
    search.gatherItem(vertical, SnappingPriority::Guide);
    search.gatherItem(horizontal, SnappingPriority::Guide);
    const std::vector<SnappingLine> lines = linesThrough(search, Point{{1.0, 0.0}}, 1e-9);
    ASSERT_EQ(lines.size(), 3u); // the same line twice
    EXPECT_EQ(lines[1].direction, (Point{{0.0, 1.0}}));
    EXPECT_EQ(linesThrough(search, Point{{2.0, 0.0}}, 1e-9).size(), 2u);
}

TEST(SnappingSearch, AnchorsAlignWithHorizontalVerticalAndSlantedLines) {
    // Horizontals at y = 20, 2 and 10 and verticals at x = -4 and 30 come unsorted, mixed and with
    // directions of either sign; the one slanted line is y = x.
    const std::vector<SnappingLine> lines{
        {.point = {{5.0, 20.0}}, .direction = {{3.0, 0.0}}},  {.point = {{-4.0, 9.0}}, .direction = {{0.0, -1.0}}},
        {.point = {{5.0, 2.0}}, .direction = {{-3.0, 0.0}}},  {.point = {{1.0, 1.0}}, .direction = {{2.0, 2.0}}},
        {.point = {{0.0, 10.0}}, .direction = {{1.0, 0.0}}},  {.point = {{30.0, 0.0}}, .direction = {{0.0, 5.0}}},
    };
    struct Case {
        Point anchor;
        bool aligned;
    };
    // Some misses lie just off a line, such as 3e-9 above y = 2, others between two lines, such as
    // y = 15 between 10 and 20. (0, 0) matches through y = x alone.
    const Case cases[] = {
        {{{100.0, 2.0 + 5e-10}}, true},   {{{100.0, 2.0 + 3e-9}}, false}, {{{-7.0, 10.0}}, true},
        {{{-7.0, 15.0}}, false},          {{{6.0, 20.0}}, true},          {{{-4.0 - 9e-10, 50.0}}, true},
        {{{-4.0 + 2e-9, 50.0}}, false},   {{{30.0, -8.0}}, true},         {{{7.0, 7.0}}, true},
        {{{7.0, 7.1}}, false},            {{{0.0, 0.0}}, true},           {{{29.0, 3.0}}, false},
    };
    for (const Case& c : cases) {
        SnappingResult result{.lines = lines};
        const AlignedAnchors aligned(result, 1e-9);
        aligned(SnappingItem{.anchors = {c.anchor}});
        EXPECT_EQ(result.anchors.size(), c.aligned ? 1u : 0u) << c.anchor[0] << ", " << c.anchor[1];
    }
}

TEST(SnappingSearch, ClipEpsilonGrowsWithThePosition) {
    // The factor on 1e-9 is the largest of 1, the coordinates' absolute values and the second
    // argument: 1 here, then 3000 and 8. The 1 keeps the epsilon from shrinking to nothing near
    // the origin.
    EXPECT_EQ(clipEpsilon(Point{{0.5, -0.25}}, 0.5), 1e-9);
    EXPECT_EQ(clipEpsilon(Point{{-3000.0, 20.0}}, 4.0), 3000.0 * 1e-9);
    EXPECT_EQ(clipEpsilon(Point{{2.0, 1.0}}, 8.0), 8.0 * 1e-9);
}

TEST(SnappingSearch, OnlyTheFirstOfTheBestCrossingIsKept) {
    // Two horizontal lines at y = 0 (a guide after a box edge), two vertical
    // ones at x = 1 and x = -1, a turned line through (0, 1.5): of the
    // crossings the guide's with x = 1 and with x = -1 tie at distance 1 with
    // priority Guide; the first of them in pair order, (1, 0), is kept.
    const SnappingItem item{};
    Search search{.point = {{0.0, 0.0}}, .tolerance = 2.0};
    // Lines go straight into candidateLines, past gatherItem, so the pair order is just the order
    // of these calls; the shared item brings no bounds.
    const auto line = [&](Point p, Point d, SnappingPriority priority) {
        search.candidateLines.push_back(CandidateLine{p, d, priority, &item});
    };
    line({{-5.0, 0.0}}, {{1.0, 0.0}}, SnappingPriority::BoundingBox);
    line({{7.0, 0.0}}, {{-2.0, 0.0}}, SnappingPriority::Guide);
    line({{1.0, 3.0}}, {{0.0, 1.0}}, SnappingPriority::BoundingBox);
    line({{-1.0, -4.0}}, {{0.0, 0.5}}, SnappingPriority::BoundingBox);
    line({{0.0, 1.5}}, {{1.0, 1.0}}, SnappingPriority::BoundingBox);
    Search all = search;
    all.intersectLines();
    search.intersectLinesBest();
    ASSERT_EQ(search.candidates.size(), 1u);
    EXPECT_EQ(search.candidates.front().point, (Point{{1.0, 0.0}}));
    EXPECT_EQ(search.candidates.front().priority, SnappingPriority::Guide);
    EXPECT_EQ(search.candidates.front().distance, 1.0);
    ASSERT_TRUE(all.best());
    // intersectLinesBest has to keep the same crossing that best picks from the full list of
    // intersectLines, so a change to the ranking or pair order in one has to be matched in the
    // other.
    EXPECT_EQ(all.best()->point, search.candidates.front().point);

    // Parallel lines alone give nothing.
    Search parallel{.point = {{0.0, 0.0}}, .tolerance = 2.0};
    parallel.candidateLines = {CandidateLine{{{0.0, 0.0}}, {{1.0, 0.0}}, SnappingPriority::Guide, &item},
                               CandidateLine{{{0.0, 1.0}}, {{3.0, 0.0}}, SnappingPriority::Guide, &item}};
    parallel.intersectLinesBest();
    EXPECT_TRUE(parallel.candidates.empty());
}

TEST(SnappingSearch, AlignedAnchorsOfferOneAnchorAtATime) {
    SnappingResult result{.lines = {{.point = {{0.0, 5.0}}, .direction = {{1.0, 0.0}}}}, .anchors = {{{3.0, 5.0}}}};
    const AlignedAnchors aligned(result, 1e-9);
    // offer makes the checks of the call operator for a single anchor; an empty list of bounds
    // cuts nothing off.
    aligned.offer({{8.0, 5.0}}, {});
    aligned.offer({{8.0, 6.0}}, {});                                                  // off the line
    aligned.offer({{3.0, 5.0}}, {});                                                  // known
    aligned.offer({{-2.0, 5.0}}, {ClipPlane{.point = {{0.0, 0.0}}, .normal = {{1.0, 0.0}}}}); // outside its bounds
    EXPECT_EQ(result.anchors, (std::vector<Point>{{{3.0, 5.0}}, {{8.0, 5.0}}}));
}

} // namespace
