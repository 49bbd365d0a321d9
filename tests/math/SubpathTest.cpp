/*
 * Checks how path commands, their points and their index ranges are stored together, and how boxes
 * behave at their limits. A range is half open and, for a drawing command, begins at the end point
 * of the command before it, so neighbouring ranges share one point. The builder methods keep this
 * rule by themselves; hand-made arrays then test the functions that must cope with other layouts,
 * such as finding the next segment and checking ranges.
 */
#include "TarvoCore/math/Subpath.hpp"

#include "TarvoCore/math/CurveBox.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
using Path::Point;
using Path::PointRange;

TEST(Subpath, LineOnNewSubpathMovesToOriginFirst) {
    Path::Subpath s;
    s.lineTo(Point{3, 4});
    EXPECT_EQ(s.commands, "ML");
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[0], (Point{0, 0}));
    // The line's range begins at 0 and not at 1, because its start is the move-to's point.
    EXPECT_EQ(s.segments, (std::vector<PointRange>{{0, 1}, {0, 2}}));
}

TEST(Subpath, CurveToChoosesLetterByPointCount) {
    struct Case {
        std::vector<Point> points;
        char letter;
        char expected;
        PointRange range;
    };
    // Two points exist before the call, so the range starts at index 1, the end of the line, and
    // ends at 2 plus the number of points added: three points give {1, 5}. Letter 0 means "choose
    // by count"; any other letter is stored as given, even if the count would suggest another one.
    Case const cases[] = {
        {{{1, 1}}, 0, 'L', {1, 3}},
        {{{1, 1}, {2, 0}}, 0, 'Q', {1, 4}},
        {{{1, 1}, {2, 1}, {3, 0}}, 0, 'C', {1, 5}},
        {{{1, 1}, {2, 1}, {3, 0}, {4, 0}}, 0, 'C', {1, 6}}, // five points in the range
        {{{1, 1}}, 'S', 'S', {1, 3}},
        {{{1, 1}, {2, 1}, {3, 0}}, 'U', 'U', {1, 5}},
    };
    for (Case const& c : cases) {
        Path::Subpath s;
        s.moveTo(Point{0, 0});
        s.lineTo(Point{1, 0});
        s.curveTo(c.points, c.letter);
        EXPECT_EQ(s.commands.back(), c.expected) << "points " << c.points.size();
        EXPECT_EQ(s.segments.back(), c.range) << "points " << c.points.size();
    }
}

TEST(Subpath, CurveToOnNewSubpathMovesToOrigin) {
    Path::Subpath s;
    Point const pts[] = {{1, 1}, {2, 0}};
    s.curveTo(pts, 0);
    EXPECT_EQ(s.commands, "MQ");
    // Three points: the inserted origin and the two that were passed.
    EXPECT_EQ(s.segments[1], (PointRange{0, 3}));
}

TEST(Subpath, CloseOnEmptySubpathStoresEmptyRange) {
    Path::Subpath s;
    // Unlike a line or a curve, closing inserts no move-to, so no point appears.
    s.close();
    EXPECT_EQ(s.commands, "Z");
    EXPECT_EQ(s.segments, (std::vector<PointRange>{{0, 0}}));
    EXPECT_TRUE(s.points.empty());
}

TEST(Subpath, SecondMoveToAppendsEntry) {
    Path::Subpath s;
    s.moveTo(Point{0, 0});
    s.lineTo(Point{1, 0});
    s.moveTo(Point{5, 5});
    EXPECT_EQ(s.commands, "MLM");
    // A move-to starts afresh: its range holds just its own point and does not reach back to the
    // line's end.
    EXPECT_EQ(s.segments[2], (PointRange{2, 3}));
}

TEST(Subpath, TransformedMapsPointsOnly) {
    Path::Subpath s;
    s.moveTo(Point{1, 2});
    s.lineTo(Point{3, 4});
    s.close();
    // The new x is −y + 10 and the new y is x + 20, so (1, 2) becomes (8, 21) and (3, 4) becomes
    // (6, 23).
    Path::Affine const a{0, 1, -1, 0, 10, 20}; // rotate a quarter turn, then translate
    std::vector<Path::Subpath> const out = Path::transformed({s}, a);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].points[0], (Point{8, 21}));
    EXPECT_EQ(out[0].points[1], (Point{6, 23}));
    EXPECT_EQ(out[0].segments, s.segments);
    EXPECT_EQ(out[0].commands, s.commands);
}

// A view over arbitrary arrays, for letters that the builders do not make.
struct Arrays {
    std::vector<Point> points;
    std::vector<PointRange> segments;
    std::vector<char> commands;
    // Passes the arrays on without any check, so a test can hand over ranges that the builders
    // would not produce.
    Path::SubpathView view() const { return {points, segments, commands}; }
};

TEST(Subpath, NextSegmentTable) {
    // M L L Z: the next after 2 wraps to 1; after 1 is 2.
    Arrays closed{{{0, 0}, {1, 0}, {1, 1}}, {{0, 1}, {0, 2}, {1, 3}, {3, 3}}, {'M', 'L', 'L', 'Z'}};
    // M L M: open, only a move-to after the line.
    Arrays open{{{0, 0}, {1, 0}, {5, 5}}, {{0, 1}, {0, 2}, {2, 3}}, {'M', 'L', 'M'}};
    // M L Z: the only drawing command wraps onto itself.
    Arrays single{{{0, 0}, {1, 0}}, {{0, 1}, {0, 2}, {2, 2}}, {'M', 'L', 'Z'}};
    Arrays empty{};
    struct Case {
        Arrays const* arrays;
        std::uint32_t from;
        std::uint32_t expected;
    };
    // The wrap goes to command 1 and not 0, because a move-to draws nothing; starting from the Z
    // at 3 leads there too. With one drawing command the wrap would return the segment itself,
    // which is reported as noSegment, just like the open path's end and the empty arrays.
    Case const cases[] = {
        {&closed, 0, 1}, {&closed, 1, 2}, {&closed, 2, 1}, {&closed, 3, 1},
        {&open, 1, Path::noSegment}, {&open, 0, 1},
        {&single, 1, Path::noSegment}, {&single, 0, 1},
        {&empty, 0, Path::noSegment},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Path::nextSegment(c.arrays->view(), c.from), c.expected) << "from " << c.from;
    }
}

TEST(Subpath, ViewValidatesRanges) {
    // There are two points, so the range {0, 5} runs past them and {2, 1} is reversed.
    Arrays bad{{{0, 0}, {1, 0}}, {{0, 1}, {0, 5}, {2, 1}}, {'M', 'L', 'L'}};
    Path::SubpathView const v = bad.view();
    EXPECT_TRUE(v.validCommand(0));
    EXPECT_FALSE(v.validCommand(1)); // end beyond the points
    EXPECT_FALSE(v.validCommand(2)); // begin after end
    EXPECT_FALSE(v.validCommand(3)); // no such command
}

TEST(Box, OverlapsCountsTouchingWithinMargin) {
    Path::Box const a{{0, 0}, {1, 1}};
    Path::Box const b{{1.5, 0}, {2, 1}};
    // The gap runs from x = 1 to x = 1.5. A margin of exactly 0.5 closes it, and touching is
    // enough to overlap, as the shared corner (1, 1) shows below with no margin at all.
    EXPECT_FALSE(a.overlaps(b, 0.0));
    EXPECT_TRUE(a.overlaps(b, 0.5));
    Path::Box const touching{{1, 1}, {2, 2}};
    EXPECT_TRUE(a.overlaps(touching, 0.0));
    Path::Box const nan{{std::numeric_limits<double>::quiet_NaN(), 0}, {1, 1}};
    // Comparisons with NaN are false, so the test must be phrased to turn that into "no overlap"
    // whatever the margin.
    EXPECT_FALSE(a.overlaps(nan, 1.0));
}

TEST(Box, EmptyBoxesAreSkippedByUnion) {
    Path::Box box;
    EXPECT_TRUE(box.empty());
    box.unite(Path::Box{});
    EXPECT_TRUE(box.empty());
    // The result equals the added box exactly, so the corners of the empty box take no part.
    // Counting it as a point at the origin would pull the minimum down to (0, 0).
    box.unite(Path::Box{{1, 2}, {3, 4}});
    EXPECT_EQ(box, (Path::Box{{1, 2}, {3, 4}}));
    EXPECT_EQ(box.extent(), 2.0);
}

} // namespace
