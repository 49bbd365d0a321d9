/*
 * Checks the editors that move picked vertices onto a target or round them to whole numbers. The
 * first tests hand a single piece straight to an editor together with the ends that count as
 * picked. A later one goes through selection flags, group matching and subpathEditSingle, in that
 * order, and the last two feed in random pieces.
 */
#include "TarvoCore/geometry/GeometryVertexAlignment.hpp"

#include "GeometryRandomSubpaths.hpp"
#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
using namespace TarvoCore::Data::Detail;
using Align = Enum::GeometryVertexAlignAction;

bool isSelected(Data::GeometryVertexAttribute a) { return a.isSelected(); }

TEST(GeometryVertexAlignment, SnapRoundsHalvesAwayFromZero) {
    // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 and taking the floor would
    // round it up to 1, so the expected 0 rules that method out.
    GeometrySubpath piece = build({2.5, -2.5}, {{'L', pts({{0.49999999999999994, 0}})}, {'L', pts({{1.2, 3.7}})}});
    // The 3 picks both ends, so (2.5, -2.5) and (1.2, 3.7) are rounded too. The inner vertex is
    // rounded whatever the ends say.
    GeometrySubpathDivisions const both = alignAndSnap(GeometrySubpath(piece), GeometrySegmentGroupEnds{false, 3});
    ASSERT_EQ(both.size(), 1u);
    EXPECT_TRUE(both[0].joinsPrevious);
    EXPECT_EQ(both[0].subpath.vertices, pts({{3, -3}, {0, 0}, {1, 4}}));
    // Ends that were not picked stay.
    GeometrySubpathDivisions const inner = alignAndSnap(GeometrySubpath(piece), GeometrySegmentGroupEnds{});
    EXPECT_EQ(inner[0].subpath.vertices, pts({{2.5, -2.5}, {0, 0}, {1.2, 3.7}}));
    EXPECT_EQ(inner[0].subpath.attributes, piece.attributes);
}

TEST(GeometryVertexAlignment, ControlsFollowTheirVertex) {
    GeometrySubpath piece = build({0, 0}, {{'C', pts({{1, 1}, {2, 1}, {3, 0}})}, {'L', pts({{6, 0}})}});
    Point const target{5, 100};
    struct Case {
        Align action;
        std::vector<Point> points;
    };
    // The control (2, 1) before the vertex takes the target coordinate itself, not the vertex's
    // shift: x becomes 5, not 2 + 2. The start, its control and the end stay because no end is
    // picked. An unknown action number acts as Average.
    Case const cases[] = {
        {Align::AverageHorizontal, pts({{0, 0}, {1, 1}, {5, 1}, {5, 0}, {6, 0}})},
        {Align::AverageVertical, pts({{0, 0}, {1, 1}, {2, 100}, {3, 100}, {6, 0}})},
        {Align::Average, pts({{0, 0}, {1, 1}, {5, 100}, {5, 100}, {6, 0}})},
        {static_cast<Align>(77), pts({{0, 0}, {1, 1}, {5, 100}, {5, 100}, {6, 0}})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        GeometrySubpathDivisions const d = makeAlignEditor(target, c.action)(GeometrySubpath(piece), {});
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].subpath.vertices, c.points);
    }
}

TEST(GeometryVertexAlignment, AligningSelectedVerticesOfASubpath) {
    GeometrySubpath s = build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{10, 10}})}, {'L', pts({{0, 10}})}});
    select(s, {0, 2});
    // Only y is taken from the target, so (10, 10) becomes (10, 20) and keeps its x.
    subpathEditSingle(s, matchSegmentGroupsIf(s, isSelected, true), makeAlignEditor({0, 20}, Align::AverageVertical));
    EXPECT_EQ(s.vertices, pts({{0, 20}, {10, 0}, {10, 20}, {0, 10}}));
    EXPECT_TRUE(s.isWellFormed());
}

TEST(GeometryVertexAlignment, MalformedSubpathsAreHandledWithoutFaults) {
    std::mt19937_64 rng(94);
    for (int round = 0; round < 3000; ++round) {
        // Nothing is compared here: the test passes when every call returns. The second member of
        // the ends runs through 0 to 3.
        GeometrySegmentGroupEnds const ends{false, static_cast<std::uint8_t>(round % 4)};
        (void)makeAlignEditor({1, 2}, static_cast<Align>(round % 5))(malformedSubpath(rng), ends);
    }
}

TEST(GeometryVertexAlignment, EditsOfRandomSubpathsStayWellFormed) {
    std::mt19937_64 rng(2042);
    for (int round = 0; round < 1500; ++round) {
        GeometrySubpath const original = randomEditableSubpath(rng, round % 3);
        for (Align a : {Align::Average, Align::AverageHorizontal, Align::AverageVertical, Align::Snap}) {
            expectWellFormedEdit(original, makeAlignEditor({1.5, -2.5}, a), "align");
        }
    }
}

} // namespace
