/*
 * Cuts path elements into two, three or four pieces of equal arc length and checks that the
 * outline stays the same. Cutting is tried on one element with subdivideAt, on the whole subpath
 * with subdivideAll, and on groups around picked vertices with editors run by subpathEditSingle.
 * Exact small cases cover lengths, command letters and the selection, and others cover requests
 * that must change nothing. Random and malformed subpaths come last.
 */
#include "TarvoCore/geometry/GeometrySegmentSubdivision.hpp"

#include "TarvoCore/geometry/BezierSpanUtilities.hpp"

#include "GeometryRandomSubpaths.hpp"
#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
using namespace TarvoCore::Data::Detail;
using Subdivide = Enum::GeometrySegmentSubdivideAction;

// The test for a picked vertex that matchSegmentGroupsIf uses to form the groups to be subdivided.
bool isSelected(Data::GeometryVertexAttribute a) { return a.isSelected(); }

TEST(GeometrySegmentSubdivision, ALineIsCutIntoPiecesOfEqualLength) {
    GeometrySubpath s = build({0, 0}, {{'L', pts({{9, 0}})}});
    // The return value is the number of pieces that now stand in place of the element; 0 would
    // mean that nothing was cut.
    EXPECT_EQ(subdivideAt(s, GeometrySegmentIndex{1}, Subdivide::Trisect), 3u);
    EXPECT_EQ(letters(s), "MLLL");
    std::vector<double> const xs{0, 3, 6, 9};
    ASSERT_EQ(s.vertices.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(s.vertices[i][0], xs[i], 1e-9) << i;
        EXPECT_EQ(s.vertices[i][1], 0.0) << i;
    }
    // The cut points may be off by rounding, but the end must stay exactly where it was, or the
    // next element would no longer start on it.
    EXPECT_EQ(s.vertices.back(), (Point{9, 0}));
    EXPECT_TRUE(s.isWellFormed());
}

TEST(GeometrySegmentSubdivision, ShortElementsMovesAndBadIndicesAreLeftAlone) {
    // The line is 2 to the power −17 long, about 0.0000076, which is too short to be worth
    // cutting. The hexadecimal form states it without rounding.
    GeometrySubpath s = build({0, 0}, {{'L', pts({{0x1p-17, 0}})}});
    GeometrySubpath const original = s;
    EXPECT_EQ(subdivideAt(s, GeometrySegmentIndex{1}, Subdivide::Bisect), 0u);
    // Index 0 is the move, which has no length to divide. Index 7 lies past the end, and the
    // action value 9 below is refused in the same way.
    EXPECT_EQ(subdivideAt(s, GeometrySegmentIndex{0}, Subdivide::Bisect), 0u);
    EXPECT_EQ(subdivideAt(s, GeometrySegmentIndex{7}, Subdivide::Bisect), 0u);
    EXPECT_EQ(subdivideAt(s, GeometrySegmentIndex{1}, static_cast<Subdivide>(9)), 0u);
    EXPECT_EQ(s, original);
}

TEST(GeometrySegmentSubdivision, PiecesOfCurvesHaveEqualArcLengthAndTangentLinkedLetters) {
    // The element index says which element to cut. The letters are those of the whole subpath
    // afterwards, including a following element whose letter had to change.
    struct Case {
        char const* name;
        GeometrySubpath input;
        std::size_t element;
        Subdivide action;
        std::string letters;
    };
    Point const a{0, 0}, b{10, 0}, c{20, 5};
    // Cutting a curve shortens the handle at its far end, so a following S can no longer mirror it
    // at equal length and becomes R. Bisecting the C of M C S therefore gives M C R R. Quadratics
    // behave alike: the T after a trisected Q turns into U, giving M Q U U U.
    Case const cases[] = {
        {"cubic", build(a, {{'C', pts({{0, 8}, {10, 8}, b})}}), 1, Subdivide::Quadrisect, "MCRRR"},
        {"symmetric cubic", build(a, {{'C', pts({{0, 8}, {8, 8}, b})}, {'S', pts({{12, -8}, {20, 0}, c})}}), 2,
         Subdivide::Trisect, "MCRRR"},
        {"cubic before a symmetric one",
         build(a, {{'C', pts({{0, 8}, {8, 8}, b})}, {'S', pts({{12, -8}, {20, 0}, c})}}), 1, Subdivide::Bisect, "MCRR"},
        {"quadratic", build(a, {{'Q', pts({{5, 9}, b})}}), 1, Subdivide::Bisect, "MQU"},
        {"quadratic before a symmetric one", build(a, {{'Q', pts({{5, 9}, b})}, {'T', pts({{15, -9}, c})}}), 1,
         Subdivide::Trisect, "MQUUU"},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        GeometrySubpath s = k.input;
        // Has to be measured before the cut, since afterwards this index refers to the first piece
        // only.
        double const whole = bezierSpanArclength(s.segmentSpanAt(GeometrySegmentIndex{k.element}));
        std::size_t const n = subdivideAt(s, GeometrySegmentIndex{k.element}, k.action);
        EXPECT_EQ(letters(s), k.letters);
        ASSERT_TRUE(s.isWellFormed());
        for (std::size_t i = 0; i < n; ++i) {
            // The pieces take the place of the old element in order, so they sit at indices
            // element to element + n − 1.
            double const piece = bezierSpanArclength(s.segmentSpanAt(GeometrySegmentIndex{k.element + i}));
            EXPECT_NEAR(piece, whole / static_cast<double>(n), 1e-6) << i;
        }
        // The outline ends where it ended.
        EXPECT_EQ(s.vertices.back(), k.input.vertices.back());
    }
}

TEST(GeometrySegmentSubdivision, SubdividingEverythingKeepsTheSelection) {
    Point const a{0, 0}, b{4, 0}, c{4, 4};
    // Closed with a gap: the line from c back to a exists only through the close.
    GeometrySubpath s = build(a, {{'L', pts({b})}, {'L', pts({c})}}, true);
    select(s, {1});
    subdivideAll(s, Subdivide::Bisect);
    EXPECT_EQ(letters(s), "MLLLLZ");
    // Each stored line gets its midpoint, but the implied closing line is not cut, so its midpoint
    // (2, 2) does not appear. b moves from position 1 to 2 and stays selected there.
    EXPECT_EQ(s.vertices, pts({a, {2, 0}, b, {4, 2}, c}));
    EXPECT_EQ(selected(s), (std::vector<std::size_t>{2}));
}

TEST(GeometrySegmentSubdivision, TheEditorsSubdivideTheGroupsAroundPickedVertices) {
    Point const a{0, 0}, b{6, 0}, c{6, 6}, d{0, 6};
    GeometrySubpath s = build(a, {{'L', pts({b})}, {'L', pts({c})}, {'L', pts({d})}});
    // Picking b selects the lines on both sides of it for cutting, while the line from c to d
    // stays whole.
    select(s, {1});
    subpathEditSingle(s, matchSegmentGroupsIf(s, isSelected, true), &subdivideAndTrisect);
    // One move, three pieces for each of the two lines and the untouched last line make eight
    // elements.
    EXPECT_EQ(letters(s), "MLLLLLLL");
    ASSERT_EQ(s.vertices.size(), 8u);
    EXPECT_NEAR(s.vertices[1][0], 2.0, 1e-9);
    // The vertices run a, (2, 0), (4, 0), b, (6, 2), (6, 4), c, d. Position 5 is thus the second
    // cut of the line from b to c, and b itself is at 3.
    EXPECT_NEAR(s.vertices[5][1], 4.0, 1e-9);
    EXPECT_EQ(s.vertices[6], c);
    EXPECT_EQ(s.vertices[7], d);
    EXPECT_EQ(selected(s), (std::vector<std::size_t>{3}));
}

TEST(GeometrySegmentSubdivision, ReplacingWithSubcurvesRefusedAtTheFirstElementChangesNothing) {
    // A subpath whose move was deleted: its first element cannot be replaced.
    GeometrySubpath s = build({0, 0}, {{'L', pts({{4, 0}})}, {'L', pts({{4, 4}})}});
    (void)s.deleteElementAt(GeometrySegmentIndex{0});
    GeometrySubpath const original = s;
    // The lists of points are usable in themselves, going from (0, 0) over (2, 0) to (4, 0). The
    // refusal is due to the position: the first element has no element before it to supply its
    // start point.
    replaceWithSubcurves(s, GeometrySegmentIndex{0}, {pts({{0, 0}, {2, 0}}), pts({{2, 0}, {4, 0}})});
    EXPECT_EQ(s, original);
    EXPECT_EQ(subdivideAt(s, GeometrySegmentIndex{0}, Subdivide::Bisect), 0u);
    EXPECT_EQ(s, original);
}

TEST(GeometrySegmentSubdivision, MalformedSubpathsAreHandledWithoutFaults) {
    std::mt19937_64 rng(95);
    for (int round = 0; round < 3000; ++round) {
        // The action values run from 0 to 3. Nothing is checked except that the calls return.
        GeometrySubpath s = malformedSubpath(rng);
        subdivideAll(s, static_cast<Subdivide>(round % 4));
        GeometrySubpath t = malformedSubpath(rng);
        // The replacement is irregular too: a line, an empty list, then three points as for a
        // quadratic. The indices 0 to 5 often lie past the end of the random subpath.
        replaceWithSubcurves(t, GeometrySegmentIndex{static_cast<std::size_t>(round % 6)},
                             {pts({{0, 0}, {1, 1}}), {}, pts({{1, 1}, {2, 2}, {3, 3}})});
        (void)subdivideAndQuadrisect(malformedSubpath(rng), {});
    }
}

TEST(GeometrySegmentSubdivision, EditsOfRandomSubpathsStayWellFormed) {
    std::mt19937_64 rng(2041);
    for (int round = 0; round < 1500; ++round) {
        GeometrySubpath const original = randomEditableSubpath(rng, round % 3);
        // The editors touch only groups around picked vertices, whereas subdivideAll below ignores
        // the selection and cuts the entire path.
        expectWellFormedEdit(original, &subdivideAndBisect, "bisect");
        expectWellFormedEdit(original, &subdivideAndQuadrisect, "quadrisect");
        GeometrySubpath s = original;
        subdivideAll(s, Subdivide::Trisect);
        ASSERT_TRUE(s.isWellFormed()) << letters(original);
        // Holds for all three closing kinds, because the last stored vertex ends an element and
        // cut points are only placed before it.
        ASSERT_EQ(s.vertices.back(), original.vertices.back()) << letters(original);
    }
}

} // namespace
