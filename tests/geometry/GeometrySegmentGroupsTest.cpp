/*
 * Splits a subpath into groups of elements around picked vertices, runs an editor on the matched
 * groups and puts the pieces together again, checking each stage. Matching produces ranges of
 * element indices and end flags; the edit functions use them to cut out pieces, hand them to an
 * editor and join or separate what it returns. Two tiny editors, one that keeps its piece and one
 * that cuts it loose, make the joining rules visible. Loops get special attention, since a group
 * may run across their closing vertex. Random round trips and malformed input finish the checks.
 */
#include "TarvoCore/geometry/GeometrySegmentGroups.hpp"

#include "GeometryRandomSubpaths.hpp"
#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
using namespace TarvoCore::Data::Detail;
using Data::GeometrySegmentRange;

// Ranges are half-open: range(1, 3) covers elements 1 and 2, and range(0, 4) is the whole of a
// path with four elements.
GeometrySegmentRange range(std::size_t a, std::size_t b) {
    return GeometrySegmentRange{GeometrySegmentIndex{a}, GeometrySegmentIndex{b}};
}

bool isSelected(Data::GeometryVertexAttribute a) { return a.isSelected(); }

// One group as a test expects it. A group that runs over the closing vertex of a loop has two
// ranges, listed in drawing order and not by index.
struct Expected {
    bool matched;
    std::vector<GeometrySegmentRange> ranges;
};

void expectGroups(GeometrySegmentMatchResult const& r, std::vector<Expected> const& expected) {
    // The sizes must agree before the loop indexes both lists, so a mismatch stops here. The ends
    // of the groups are not compared; tests that care check them separately.
    ASSERT_EQ(r.groups.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.groups[i].matched, expected[i].matched) << i;
        EXPECT_EQ(r.groups[i].ranges, expected[i].ranges) << i;
    }
}

Point const a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};

// Elements 0 to 3 are the move and three lines, and line i ends at vertex i, which makes the
// expected ranges easy to derive.
GeometrySubpath openLines() { return build(a, {{'L', pts({b})}, {'L', pts({c})}, {'L', pts({d})}}); }
// A closed square whose last vertex lies on its first: points a b c d a.
GeometrySubpath squareLoop() {
    // Six elements, from the move at 0 to the close at 5. Vertex 4 is a second copy of vertex 0.
    return build(a, {{'L', pts({b})}, {'L', pts({c})}, {'L', pts({d})}, {'L', pts({a})}}, true);
}

TEST(GeometrySegmentGroups, MatchingGroupsElementsLinkedByPickedVertices) {
    GeometrySubpath s = openLines();
    // b is where element 1 ends and element 2 starts, so both belong to its group, range(1, 3).
    // The move before it and the line after it become unmatched groups.
    select(s, {1});
    GeometrySegmentMatchResult const one = matchSegmentGroupsIf(s, isSelected, true);
    expectGroups(one, {{false, {range(0, 1)}}, {true, {range(1, 3)}}, {false, {range(3, 4)}}});
    // No flag is set because neither end vertex of the path is picked.
    EXPECT_EQ(one.flags.to_ulong(), 0u);
    EXPECT_EQ(one.groups[1].ends, GeometrySegmentGroupEnds{});

    // b is still picked, so b and c together link elements 1 to 3 into one group. With false as
    // the last argument, the unmatched move is not reported.
    select(s, {2});
    expectGroups(matchSegmentGroupsIf(s, isSelected, false), {{true, {range(1, 4)}}});
}

TEST(GeometrySegmentGroups, MatchingSetsTheEndsOfAnOpenSubpath) {
    GeometrySubpath s = openLines();
    // The first vertex takes the move along with the first line, hence range(0, 2), while the last
    // vertex has only the line that leads to it.
    select(s, {0, 3});
    GeometrySegmentMatchResult const r = matchSegmentGroupsIf(s, isSelected, true);
    expectGroups(r, {{true, {range(0, 2)}}, {false, {range(2, 3)}}, {true, {range(3, 4)}}});
    // Bit 0 stands for the first vertex and bit 1 for the last, so both picked give 3. Each group
    // carries only the bit of the end it contains: 1 for the first group, 2 for the last.
    EXPECT_EQ(r.flags.to_ulong(), 3u);
    EXPECT_EQ(r.groups[0].ends.endFlags, 1u);
    EXPECT_EQ(r.groups[2].ends.endFlags, 2u);
    EXPECT_FALSE(r.groups[0].ends.isWholeLoop);
}

TEST(GeometrySegmentGroups, MatchingJoinsTheGroupOverTheClosingVertexOfALoop) {
    GeometrySubpath s = squareLoop();
    select(s, {0, 4});
    GeometrySegmentMatchResult const both = matchSegmentGroupsIf(s, isSelected, true);
    // Drawn across the closing vertex, the group runs d a b: element 4, then the move and element
    // 1. The close at 5 belongs to no range here, and the group that wraps around is listed last.
    expectGroups(both, {{false, {range(2, 4)}}, {true, {range(4, 5), range(0, 2)}}});
    EXPECT_FALSE(both.groups[1].ends.isWholeLoop);

    GeometrySubpath t = squareLoop();
    // With only the first copy of a picked, nothing is joined over the close. The group stops at
    // the start, and the rest runs to the end with the close included.
    select(t, {0});
    expectGroups(matchSegmentGroupsIf(t, isSelected, true), {{true, {range(0, 2)}}, {false, {range(2, 6)}}});

    GeometrySubpath u = squareLoop();
    select(u, {0, 1, 2, 3, 4});
    GeometrySegmentMatchResult const whole = matchSegmentGroupsIf(u, isSelected, true);
    // Here the group has no ends to join to a neighbour, so it stays one range from the move on,
    // and isWholeLoop tells the editor that its end meets its start.
    expectGroups(whole, {{true, {range(0, 5)}}});
    EXPECT_TRUE(whole.groups[0].ends.isWholeLoop);
    EXPECT_EQ(whole.groups[0].ends.endFlags, 3u);
}

TEST(GeometrySegmentGroups, InvertingRangesGivesTheStretchesAroundThem) {
    GeometrySubpath const s = openLines(); // four elements
    // The result covers just the elements that the given ranges leave out. Empty stretches are
    // dropped, so a range over all four elements yields an empty list and not two empty ranges.
    EXPECT_EQ(invertSegmentRanges(s, {range(1, 2)}), (std::vector<GeometrySegmentRange>{range(0, 1), range(2, 4)}));
    EXPECT_EQ(invertSegmentRanges(s, {range(0, 4)}), std::vector<GeometrySegmentRange>{});
    EXPECT_EQ(invertSegmentRanges(s, {}), (std::vector<GeometrySegmentRange>{range(0, 4)}));
    // Ranges past the end are clipped.
    EXPECT_EQ(invertSegmentRanges(s, {range(2, 99)}), (std::vector<GeometrySegmentRange>{range(0, 2)}));
}

// The neutral editor: it returns its piece unchanged and joined to what comes before. An edit with
// it should give back the same path, which the round-trip test relies on.
GeometrySubpathDivisions keep(GeometrySubpath&& piece, GeometrySegmentGroupEnds const&) {
    GeometrySubpathDivisions d;
    d.push_back(GeometrySubpathDivision{true, std::move(piece)});
    return d;
}

// Cuts each matched group off from what comes before and after it.
GeometrySubpathDivisions cut(GeometrySubpath&& piece, GeometrySegmentGroupEnds const&) {
    // The first division does not join, which separates the group from the path before it. The
    // second is empty and does not join either, so whatever follows attaches to it and not to the
    // group.
    GeometrySubpathDivisions d;
    d.push_back(GeometrySubpathDivision{false, std::move(piece)});
    d.push_back(GeometrySubpathDivision{false, GeometrySubpath{}});
    return d;
}

TEST(GeometrySegmentGroups, AnEditorThatDoesNotJoinCutsTheSubpath) {
    GeometrySubpath s = openLines();
    select(s, {1});
    std::vector<GeometrySubpath> const extra = subpathEditMultiple(s, matchSegmentGroupsIf(s, isSelected, true), &cut);
    // Outputs: the move before the group, the group a b c cut loose, and
    // the stretch c d that joins the empty division after it.
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(letters(extra[0]), "M");
    EXPECT_EQ(extra[0].vertices, pts({a}));
    EXPECT_EQ(extra[1].vertices, pts({a, b, c}));
    EXPECT_EQ(s.vertices, pts({c, d}));
    // The selection is restored by position on every output.
    EXPECT_EQ(selected(extra[1]), (std::vector<std::size_t>{1}));
    // The only picked vertex, b, went with the group that was cut loose, so nothing is left to
    // select on the remaining stretch.
    EXPECT_EQ(selected(s), std::vector<std::size_t>{});

    // A single edit keeps only the last output.
    GeometrySubpath t = openLines();
    select(t, {1});
    subpathEditSingle(t, matchSegmentGroupsIf(t, isSelected, true), &cut);
    EXPECT_EQ(t.vertices, pts({c, d}));
}

TEST(GeometrySegmentGroups, EditingAtLeavesTheSourceAlone) {
    GeometrySubpath s = openLines();
    select(s, {2});
    GeometrySubpath const original = s;
    // All outputs are returned here, the last one included, whereas subpathEditMultiple stores the
    // last one in its argument.
    std::vector<GeometrySubpath> const outputs = subpathEditAt(s, matchSegmentGroupsIf(s, isSelected, true), &cut);
    EXPECT_EQ(s, original);
    // a b, then the group b c d cut loose; the empty division is dropped.
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].vertices, pts({a, b}));
    EXPECT_EQ(outputs[1].vertices, pts({b, c, d}));
}

TEST(GeometrySegmentGroups, ALoopCutOnceOpensAtTheCut) {
    GeometrySubpath s = squareLoop();
    // Vertex 2 is c, so the group holds elements 2 and 3. What remains is element 4 followed by
    // element 1, two stretches that meet at a.
    select(s, {2});
    // The group b c d around c is cut loose; the rest runs d a b over the
    // loop's closing vertex and stays open.
    std::vector<GeometrySubpath> const extra = subpathEditMultiple(s, matchSegmentGroupsIf(s, isSelected, true), &cut);
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0].vertices, pts({b, c, d}));
    // The close is gone, because the path no longer returns to its start. The two copies of a have
    // become one inner vertex, leaving three vertices for M, L, L.
    EXPECT_EQ(letters(s), "MLL");
    EXPECT_EQ(s.vertices, pts({d, a, b}));
}

TEST(GeometrySegmentGroups, AGapClosedSubpathKeepsItsClosingLine) {
    // Stored as M, L, L, Z, with only a b c as vertices; the line from c to a is implied by the
    // close.
    GeometrySubpath s = build(a, {{'L', pts({b})}, {'L', pts({c})}}, true);
    select(s, {1});
    subpathEditSingle(s, matchSegmentGroupsIf(s, isSelected, true), &keep);
    // The implicit closing line from c back to a became explicit.
    EXPECT_EQ(letters(s), "MLLLZ");
    EXPECT_EQ(s.vertices, pts({a, b, c, a}));
    EXPECT_EQ(selected(s), (std::vector<std::size_t>{1}));
}

TEST(GeometrySegmentGroups, RotatingALoopStartsItAtTheVertexOnThePoint) {
    GeometrySubpath s = squareLoop();
    // The doubled vertex changes with the start: the second a is dropped and c is repeated at the
    // end, so the counts of letters and vertices stay the same.
    rotateToStartAt(s, c);
    EXPECT_EQ(letters(s), "MLLLLZ");
    EXPECT_EQ(s.vertices, pts({c, d, a, b, c}));
    EXPECT_TRUE(s.isWellFormed());

    GeometrySubpath t = squareLoop();
    GeometrySubpath const original = t;
    // No vertex lies on (5, 5), so there is nowhere to start. The two cases below change nothing
    // either: a is already the start, and an open path cannot be rotated although c is one of its
    // vertices.
    rotateToStartAt(t, Point{5, 5});
    EXPECT_EQ(t, original);
    rotateToStartAt(t, a);
    EXPECT_EQ(t, original);
    GeometrySubpath open = openLines();
    GeometrySubpath const openOriginal = open;
    rotateToStartAt(open, c);
    EXPECT_EQ(open, openOriginal);
}

// Makes open paths and loops, but none closed with a gap: an edit turns their implied closing line
// into a stored one, so they would not come back equal in the round trip.
GeometrySubpath randomSubpath(std::mt19937_64& rng, bool& loop) {
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_int_distribution<int> elements(1, 7);
    auto point = [&] { return Point{coordinate(rng), coordinate(rng)}; };
    GeometrySubpath s;
    Point const start[1] = {point()};
    (void)s.beginElement('M', start);
    int const n = elements(rng);
    loop = rng() % 2 == 0;
    for (int i = 0; i < n; ++i) {
        // A loop's last end point is copied from the start, not recalculated, so the two compare
        // equal.
        Point const end = (loop && i + 1 == n) ? start[0] : point();
        switch (kind(rng)) {
        case 0: (void)s.appendElement('L', pts({end})); break;
        case 1: (void)s.appendElement('Q', pts({point(), end})); break;
        case 2: (void)s.appendElement('C', pts({point(), point(), end})); break;
        case 3: s.symmetricCurveTo(pts({point(), end})); break;
        default: s.asymmetricCurveTo(3.0, pts({point(), end})); break;
        }
    }
    if (loop) {
        s.closeSubpath(std::nullopt);
    }
    // Pick vertices; a loop's two ends share their state.
    for (std::size_t i = 0; i < s.attributes.size(); ++i) {
        if (s.attributes[i].isVertex() && rng() % 2 == 0) {
            s.attributes[i].flags |= Data::GeometryVertexAttribute::selected;
        }
    }
    // The random picks above may hit just one copy of the doubled vertex. Either being picked
    // therefore sets both.
    if (loop && (s.attributes.front().isSelected() || s.attributes.back().isSelected())) {
        s.attributes.front().flags |= Data::GeometryVertexAttribute::selected;
        s.attributes.back().flags |= Data::GeometryVertexAttribute::selected;
    }
    return s;
}

// Summarises the letters and picked positions for failure messages, since these determine how the
// path is grouped.
std::string describe(GeometrySubpath const& s) {
    std::ostringstream out;
    out << letters(s) << " selected";
    for (std::size_t i : selected(s)) {
        out << " " << i;
    }
    return out.str();
}

TEST(GeometrySegmentGroups, GroupsReassembleToTheOriginal) {
    std::mt19937_64 rng(5213);
    for (int round = 0; round < 1000; ++round) {
        bool loop = false;
        GeometrySubpath const original = randomSubpath(rng, loop);
        SCOPED_TRACE(loop ? "loop" : "open");
        GeometrySubpath s = original;
        // Matching, cutting, joining and restoring the selection must cancel out here. This
        // includes groups that cross a loop's closing vertex, where the result has to begin at the
        // original start again.
        subpathEditSingle(s, matchSegmentGroupsIf(s, isSelected, true), &keep);
        ASSERT_EQ(s.commands, original.commands) << describe(original);
        ASSERT_EQ(s.segments, original.segments) << describe(original);
        ASSERT_EQ(s.vertices, original.vertices) << describe(original);
        // The selection is compared by position, while the other attribute flags are not compared.
        ASSERT_EQ(selected(s), selected(original)) << describe(original);
    }
}

TEST(GeometrySegmentGroups, MalformedSubpathsAreHandledWithoutFaults) {
    std::mt19937_64 rng(97);
    for (int round = 0; round < 3000; ++round) {
        // The same subpath goes through all four calls, so the later ones also meet whatever an
        // earlier edit made of it.
        GeometrySubpath s = malformedSubpath(rng);
        // Tests a raw bit of the random flags instead of isSelected, so handles and inconsistent
        // attributes can be picked too. The ranges made by hand below may run backwards: round 7
        // gives range(2, 0).
        auto pick = [&](Data::GeometryVertexAttribute a) { return (a.flags & 1u) != 0; };
        (void)subpathEditAt(s, matchSegmentGroupsIf(s, pick, true), &keep);
        (void)subpathEditMultiple(s, makeMatchResult(s, {range(round % 5, round % 7)}, {range(0, 3)}, 3), &cut);
        rotateToStartAt(s, Point{0, 0});
        subpathEditSingle(s, matchSegmentGroupsIf(s, pick, round % 2 == 0), &keep);
    }
}

} // namespace
