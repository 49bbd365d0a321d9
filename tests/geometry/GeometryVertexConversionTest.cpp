/*
 * Checks how a vertex is turned into a corner, a disconnected or a linked one, and how a subpath
 * is split at a picked vertex. Most tests build a subpath, call convertAt, which edits it in
 * place, and compare both letters and points, since a conversion may change either. Vertex indices
 * count control points as well, so the joint of two cubic curves has index 3. The editor tests set
 * selection flags first, because the group matching reads them, and then pass the groups to the
 * subpath edit.
 */
#include "TarvoCore/geometry/GeometryVertexConversion.hpp"

#include "GeometryRandomSubpaths.hpp"
#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <random>

#include <cmath>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
using namespace TarvoCore::Data::Detail;
using Action = Enum::GeometryVertexConvertAction;

// The size check ends only this helper, not the calling test, but it does keep the loop from
// indexing past the shorter list.
void expectPoints(GeometrySubpath const& s, std::vector<Point> const& expected, double tolerance = 1e-12) {
    ASSERT_EQ(s.vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(s.vertices[i][0], expected[i][0], tolerance) << i;
        EXPECT_NEAR(s.vertices[i][1], expected[i][1], tolerance) << i;
    }
}

bool isSelected(Data::GeometryVertexAttribute a) { return a.isSelected(); }

TEST(GeometryVertexConversion, CornerRetractsTheHandlesAtTheVertexOnly) {
    Point const a{0, 0}, p{1, 2}, q{3, 3}, b{4, 0}, r{5, -3}, s{7, -2}, c{8, 0};
    GeometrySubpath sub = build(a, {{'C', pts({p, q, b})}, {'C', pts({r, s, c})}});
    select(sub, {3});
    // Index 3 is b, after a, p and q. The handles next to it, q and r, move onto b, while p and s
    // belong to the far ends and stay.
    Data::convertAt(sub, GeometryVertexIndex{3}, Action::Corner);
    EXPECT_EQ(letters(sub), "MCC");
    expectPoints(sub, pts({a, p, b, b, b, s, c}));
    EXPECT_EQ(selected(sub), (std::vector<std::size_t>{3}));
}

TEST(GeometryVertexConversion, CornerAtTheStartRetractsOnlyTheFirstHandle) {
    Point const a{0, 0}, p{1, 2}, q{3, 3}, b{4, 0};
    GeometrySubpath sub = build(a, {{'C', pts({p, q, b})}});
    // An open path has no segment arriving at its start, so p is the only handle to retract.
    Data::convertAt(sub, GeometryVertexIndex{0}, Action::Corner);
    expectPoints(sub, pts({a, a, q, b}));
}

TEST(GeometryVertexConversion, CornerAtTheClosingVertexOfALoop) {
    Point const a{0, 0}, b{10, 0};
    GeometrySubpath sub = build(a, {{'C', pts({{2, 5}, {8, 5}, b})}, {'C', pts({{8, -5}, {2, -5}, a})}}, true);
    // The start of the loop is stored twice, at 0 and at 6. Converting index 0 must therefore
    // retract (2, 5) after the first copy and (2, -5) before the last one.
    Data::convertAt(sub, GeometryVertexIndex{0}, Action::Corner);
    EXPECT_EQ(letters(sub), "MCCZ");
    expectPoints(sub, pts({a, a, {8, 5}, b, {8, -5}, a, a}));
}

TEST(GeometryVertexConversion, LinkingMakesTheHandlesCollinear) {
    // Handles at b: in (-2, 0) of length 2, out (0, 6) of length 6.
    Point const b{0, 0};
    auto make = [&] {
        return build({-9, 0}, {{'C', pts({{-6, 3}, {-2, 0}, b})}, {'C', pts({{0, 6}, {6, 3}, {9, 0}})}});
    };
    // The shared tangent halves the angle between the handles by direction alone: (0, 1) minus
    // (-1, 0) is (1, 1), whose unit vector has sqrt(0.5) in each coordinate. Weighting by the
    // lengths 2 and 6 would tilt it.
    double const h = std::sqrt(0.5);
    struct Case {
        Action action;
        std::string letters;
        double in, out;
    };
    // Symmetrical gives both handles the longer length, 6; Asymmetrical lets each keep its own, 2
    // and 6. The linked letters S and R still store all three of their points, so the point count
    // stays seven.
    Case const cases[] = {{Action::Symmetrical, "MCS", 6, 6}, {Action::Asymmetrical, "MCR", 2, 6}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.letters);
        GeometrySubpath sub = make();
        Data::convertAt(sub, GeometryVertexIndex{3}, c.action);
        EXPECT_EQ(letters(sub), c.letters);
        expectPoints(sub, pts({{-9, 0}, {-6, 3}, {-c.in * h, -c.in * h}, b, {c.out * h, c.out * h}, {6, 3}, {9, 0}}));
    }
}

TEST(GeometryVertexConversion, DisconnectingLinesGivesHandlesOfAThird) {
    Point const a{0, 0}, b{9, 0}, c{9, 9};
    GeometrySubpath sub = build(a, {{'L', pts({b})}, {'L', pts({c})}});
    // A line has no handles, so both neighbours become curves. At b the handles lie a third along
    // each line of length 9, at (6, 0) and (9, 3); the far handles rest on a and c.
    Data::convertAt(sub, GeometryVertexIndex{1}, Action::Disconnected);
    EXPECT_EQ(letters(sub), "MCC");
    expectPoints(sub, pts({a, a, {6, 0}, b, {9, 3}, c, c}));
}

TEST(GeometryVertexConversion, DisconnectingFreesLinkedLettersAndGivesDegenerateHandlesLength) {
    // An "S" whose first handle was retracted onto b.
    GeometrySubpath sub = build({0, 0}, {{'C', pts({{0, 3}, {9, 0}, {9, 0}})}, {'S', pts({{9, 0}, {12, 3}, {18, 0}})}});
    // The second curve goes from S to C because its first handle no longer follows the one before
    // b. The handles (0, 3) and (12, 3) at the far ends are kept.
    Data::convertAt(sub, GeometryVertexIndex{3}, Action::Disconnected);
    EXPECT_EQ(letters(sub), "MCC");
    // Degenerate handles at b become a third of the way to the far ends.
    expectPoints(sub, pts({{0, 0}, {0, 3}, {6, 0}, {9, 0}, {12, 0}, {12, 3}, {18, 0}}));
}

TEST(GeometryVertexConversion, SymmetricalAtTheClosingVertexLinksAcrossIt) {
    Point const a{0, 0}, b{10, 0}, c{5, 8};
    GeometrySubpath sub = build(
        a, {{'C', pts({{2, -3}, {8, -3}, b})}, {'C', pts({{12, 3}, {8, 7}, c})}, {'C', pts({{2, 7}, {-1, 1}, a})}},
        true);
    select(sub, {0, 9});
    // Here the link runs from the last curve over the closing point to the first, which is why the
    // letter right after M becomes S. The handles at a start with lengths sqrt(13) and sqrt(2).
    Data::convertAt(sub, GeometryVertexIndex{0}, Action::Symmetrical);
    EXPECT_EQ(letters(sub), "MSCCZ");
    ASSERT_EQ(sub.vertices.size(), 10u);
    EXPECT_EQ(sub.vertices.front(), a);
    EXPECT_EQ(sub.vertices.back(), a);
    // The handles at a: opposite and of the longer length, sqrt(13).
    Point const out = sub.vertices[1];
    Point const in = sub.vertices[8];
    // With a at the origin, opposite handles of equal length are each other's negatives, so their
    // sums vanish.
    EXPECT_NEAR(out[0] + in[0], 0.0, 1e-12);
    EXPECT_NEAR(out[1] + in[1], 0.0, 1e-12);
    EXPECT_NEAR(std::hypot(out[0], out[1]), std::sqrt(13.0), 1e-12);
    // The rest of the loop is untouched.
    EXPECT_EQ(sub.vertices[2], (Point{8, -3}));
    EXPECT_EQ(sub.vertices[4], (Point{12, 3}));
    EXPECT_EQ(sub.vertices[7], (Point{2, 7}));
    EXPECT_EQ(selected(sub), (std::vector<std::size_t>{0, 9}));
}

TEST(GeometryVertexConversion, CornerAtAnInnerVertexOfALoopKeepsItsStart) {
    Point const a{0, 0}, b{10, 0}, c{5, 8};
    GeometrySubpath sub = build(
        a, {{'C', pts({{2, -3}, {8, -3}, b})}, {'C', pts({{12, 3}, {8, 7}, c})}, {'C', pts({{2, 7}, {-1, 1}, a})}},
        true);
    // Only (8, -3) and (12, 3), the handles at b, are retracted. The handles beside the closing
    // point must not move.
    Data::convertAt(sub, GeometryVertexIndex{3}, Action::Corner);
    EXPECT_EQ(letters(sub), "MCCCZ");
    expectPoints(sub, pts({a, {2, -3}, b, b, b, {8, 7}, c, {2, 7}, {-1, 1}, a}));
}

TEST(GeometryVertexConversion, UnusableVerticesChangeNothing) {
    GeometrySubpath sub = build({0, 0}, {{'L', pts({{1, 0}})}});
    GeometrySubpath const original = sub;
    // Three inputs that leave nothing to convert: an index past the last point, a subpath holding
    // just its M, and an empty one.
    Data::convertAt(sub, GeometryVertexIndex{9}, Action::Corner);
    EXPECT_EQ(sub, original);
    GeometrySubpath move = build({0, 0}, {});
    GeometrySubpath const moveOriginal = move;
    Data::convertAt(move, GeometryVertexIndex{0}, Action::Symmetrical);
    EXPECT_EQ(move, moveOriginal);
    GeometrySubpath empty;
    Data::convertAt(empty, GeometryVertexIndex{0}, Action::Corner);
    EXPECT_EQ(empty, GeometrySubpath{});
}

TEST(GeometryVertexConversion, ConvertEditorsOverSelectedVertices) {
    // Corner over every vertex of a curved open path makes it all lines.
    GeometrySubpath sub = build({0, 0}, {{'C', pts({{1, 2}, {3, 2}, {4, 0}})}, {'Q', pts({{6, 3}, {8, 0}})}});
    // Once both of its handles are retracted a curve turns into a line, so six points shrink to
    // three and the selection has to shrink with them.
    sub.selectAll();
    subpathEditSingle(sub, matchSegmentGroupsIf(sub, isSelected, true), makeConvertEditor(Action::Corner));
    EXPECT_EQ(letters(sub), "MLL");
    expectPoints(sub, pts({{0, 0}, {4, 0}, {8, 0}}));
    EXPECT_EQ(selected(sub), (std::vector<std::size_t>{0, 1, 2}));
}

TEST(GeometryVertexConversion, SplitAndCutCutsAtThePickedVertex) {
    Point const a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
    GeometrySubpath sub = build(a, {{'L', pts({b})}, {'Q', pts({{15, 5}, c})}, {'L', pts({d})}});
    select(sub, {1});
    // The part before the cut is returned in the extra list, while sub itself keeps the part after
    // it. Both hold b, as the end of one and the start of the other.
    std::vector<GeometrySubpath> const extra =
        subpathEditMultiple(sub, matchSegmentGroupsIf(sub, isSelected, true), &splitAndCut);
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0].vertices, pts({a, b}));
    // The curve of the group became straight.
    EXPECT_EQ(letters(sub), "MLL");
    EXPECT_EQ(sub.vertices, pts({b, c, d}));
}

TEST(GeometryVertexConversion, SplitAndAddDoublesThePickedVertex) {
    Point const a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
    GeometrySubpath sub = build(a, {{'L', pts({b})}, {'L', pts({c})}, {'L', pts({d})}});
    select(sub, {1});
    // The doubled vertex is joined to itself by a line of no length, so three lines become four
    // and the path stays in one piece.
    subpathEditSingle(sub, matchSegmentGroupsIf(sub, isSelected, true), &splitAndAdd);
    EXPECT_EQ(letters(sub), "MLLLL");
    EXPECT_EQ(sub.vertices, pts({a, b, b, c, d}));
    EXPECT_TRUE(sub.isWellFormed());
}

TEST(GeometryVertexConversion, SplitEditorsGiveNothingForAPieceWithoutDrawing) {
    GeometrySubpath move = build({1, 1}, {});
    // An empty result drops the piece altogether, unlike the single unchanged division that the
    // conversion editor returns below.
    EXPECT_TRUE(splitAndCut(GeometrySubpath(move), {}).empty());
    EXPECT_TRUE(splitAndAdd(GeometrySubpath(move), {}).empty());
    // The conversion editors hand an unusable piece back unchanged.
    GeometrySubpathDivisions const kept = convertToCorner(GeometrySubpath(move), {});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].subpath, move);
}

TEST(GeometryVertexConversion, MalformedSubpathsAreHandledWithoutFaults) {
    std::mt19937_64 rng(96);
    for (int round = 0; round < 3000; ++round) {
        GeometrySubpath s = malformedSubpath(rng);
        // Indices up to 8 and action numbers up to 4 are passed regardless of what the subpath
        // holds. No result is checked; returning is enough.
        Data::convertAt(s, GeometryVertexIndex{static_cast<std::size_t>(round % 9)}, static_cast<Action>(round % 5));
        GeometrySegmentGroupEnds const ends{round % 3 == 0, static_cast<std::uint8_t>(round % 4)};
        for (Action a : {Action::Corner, Action::Disconnected, Action::Symmetrical, Action::Asymmetrical}) {
            (void)makeConvertEditor(a)(malformedSubpath(rng), ends);
        }
        (void)splitAndAdd(malformedSubpath(rng), ends);
        (void)splitAndCut(malformedSubpath(rng), ends);
        GeometrySubpath t = malformedSubpath(rng);
        // The two segment indices cycle with periods 4 and 5, so they also meet as equal and in
        // reversed order.
        linkHandles(t, GeometrySegmentIndex{static_cast<std::size_t>(round % 4)},
                    GeometrySegmentIndex{static_cast<std::size_t>(round % 5)}, round % 2 == 0);
    }
}

TEST(GeometryVertexConversion, EditsOfRandomSubpathsStayWellFormed) {
    std::mt19937_64 rng(204);
    for (int round = 0; round < 1500; ++round) {
        GeometrySubpath const original = randomEditableSubpath(rng, round % 3);
        for (Action a : {Action::Corner, Action::Disconnected, Action::Symmetrical, Action::Asymmetrical}) {
            expectWellFormedEdit(original, makeConvertEditor(a), "convert");
            // Control points are tried as well as vertices. Each index starts from a new copy, so
            // an edit never builds on the one before.
            for (std::size_t v = 0; v < original.vertices.size(); ++v) {
                GeometrySubpath s = original;
                Data::convertAt(s, GeometryVertexIndex{v}, a);
                ASSERT_TRUE(s.isWellFormed()) << letters(original) << " vertex " << v;
                ASSERT_EQ(s.closed(), original.closed()) << letters(original) << " vertex " << v;
            }
        }
        expectWellFormedEdit(original, &splitAndAdd, "splitAndAdd");
        expectWellFormedEdit(original, &splitAndCut, "splitAndCut");
    }
}

} // namespace
