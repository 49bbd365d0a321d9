/*
 * Checks joining two subpaths, either end to start, by named end vertices, or as members of a
 * path, and checks the reversal that joining by vertices relies on. A join either changes its
 * target and consumes the other subpath, or is refused and leaves both as they were; the tests
 * look at both outcomes. Reversal is tested on small examples first, then by reversing random
 * subpaths twice and comparing. The last test feeds malformed subpaths through all of these calls.
 */
#include "TarvoCore/geometry/GeometrySubpathJoining.hpp"

#include "GeometryRandomSubpaths.hpp"
#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
using Join = Enum::GeometrySubpathJoinAction;

// An open subpath of one line: letters "ML", two points, both of them ends.
GeometrySubpath line(Point a, Point b) { return build(a, {{'L', pts({b})}}); }

TEST(GeometrySubpathJoining, JoinsEndToStartByEachAction) {
    struct Case {
        Join action;
        std::string letters;
        std::vector<Point> points;
    };
    // All cases join a line ending at (10, 0) to one starting at (10.5, 0), so the gap is 0.5.
    // Move puts the second start onto the first end and Average puts both at 10.25, which merges
    // two points into one. The other three keep both points and add an element between them.
    Case const cases[] = {
        {Join::Move, "MLL", pts({{0, 0}, {10, 0}, {20, 0}})},
        {Join::Average, "MLL", pts({{0, 0}, {10.25, 0}, {20, 0}})},
        {Join::Line, "MLLL", pts({{0, 0}, {10, 0}, {10.5, 0}, {20, 0}})},
        // The joining line raised: its control at its midpoint, then at thirds.
        {Join::Quadratic, "MLQL", pts({{0, 0}, {10, 0}, {10.25, 0}, {10.5, 0}, {20, 0}})},
        {Join::Cubic, "MLCL", pts({{0, 0}, {10, 0}, {10 + 0.5 / 3, 0}, {10 + 1.0 / 3, 0}, {10.5, 0}, {20, 0}})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        GeometrySubpath a = line({0, 0}, {10, 0});
        GeometrySubpath b = line({10.5, 0}, {20, 0});
        // The second subpath's "M" does not survive: its elements continue from the joined point.
        Data::joinWith(a, std::move(b), c.action);
        EXPECT_EQ(letters(a), c.letters);
        ASSERT_EQ(a.vertices.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(a.vertices[i][0], c.points[i][0], 1e-12) << i;
            EXPECT_NEAR(a.vertices[i][1], c.points[i][1], 1e-12) << i;
        }
        EXPECT_TRUE(a.isWellFormed());
        // A successful join consumes its argument, so b must no longer be a complete subpath.
        EXPECT_FALSE(b.complete());
        // Only the two outer ends remain end points.
        EXPECT_TRUE(a.attributes.front().isEndpoint());
        EXPECT_TRUE(a.attributes.back().isEndpoint());
        // The bound is written i + 1 < size so that it cannot wrap for an empty sequence. The
        // joined points were both ends before and must have lost that flag.
        for (std::size_t i = 1; i + 1 < a.attributes.size(); ++i) {
            EXPECT_FALSE(a.attributes[i].isEndpoint()) << i;
        }
    }
}

TEST(GeometrySubpathJoining, JoiningReopensAClosedSubpathAndAnEmptyOneTakesTheOther) {
    GeometrySubpath a = build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{10, 10}})}}, true);
    // The "Z" of the target is removed, as a closed outline has no end to continue from. The start
    // (10, 10) already matches the last point, so Move only merges the two.
    Data::joinWith(a, line({10, 10}, {0, 10}), Join::Move);
    EXPECT_EQ(letters(a), "MLLL");
    EXPECT_EQ(a.vertices.back(), (Point{0, 10}));

    GeometrySubpath empty;
    GeometrySubpath const other = line({1, 2}, {3, 4});
    // Passes a copy, since the join consumes its argument and other is still needed for the
    // comparison. No joining line is made, as the empty side has no point to draw it from.
    Data::joinWith(empty, GeometrySubpath(other), Join::Line);
    EXPECT_EQ(empty, other);
}

TEST(GeometrySubpathJoining, RefusedJoinsChangeNothing) {
    GeometrySubpath a = line({0, 0}, {1, 0});
    GeometrySubpath const original = a;
    // Moving a subpath into itself must be noticed before anything is taken out of it, or its own
    // points would be lost.
    Data::joinWith(a, std::move(a), Join::Line);
    EXPECT_EQ(a, original);
    Data::joinWith(a, GeometrySubpath{}, Join::Line);
    EXPECT_EQ(a, original);
}

TEST(GeometrySubpathJoining, VertexFormReversesSoThatTheNamedEndsMeet) {
    Point const a{0, 0}, b{1, 0}, c{0, 5}, d{1, 5};
    {
        GeometrySubpath s = line(a, b);
        // Joining works from this subpath's end to the other's start. Vertex 0 is this one's
        // start, so it is reversed to b, a first; the other already begins at the named c. The
        // joining line then runs from a to c.
        Data::joinWith(s, GeometryVertexIndex{0}, line(c, d), GeometryVertexIndex{0}, Join::Line);
        EXPECT_EQ(letters(s), "MLLL");
        EXPECT_EQ(s.vertices, pts({b, a, c, d}));
    }
    {
        // With Move the other start (c) goes onto this end (a).
        GeometrySubpath s = line(a, b);
        Data::joinWith(s, GeometryVertexIndex{0}, line(c, d), GeometryVertexIndex{0}, Join::Move);
        EXPECT_EQ(s.vertices, pts({b, a, d}));
    }
    {
        // The other's last vertex: the other is reversed.
        GeometrySubpath s = line(a, b);
        // Here this subpath's end is named and stays as it is, while the other is turned round so
        // that d comes first.
        Data::joinWith(s, GeometryVertexIndex{1}, line(c, d), GeometryVertexIndex{1}, Join::Line);
        EXPECT_EQ(s.vertices, pts({a, b, d, c}));
    }
}

TEST(GeometrySubpathJoining, VertexFormRefusesInnerVerticesAndClosedSubpaths) {
    GeometrySubpath s = build({0, 0}, {{'L', pts({{1, 0}})}, {'L', pts({{2, 0}})}});
    GeometrySubpath const original = s;
    // Vertex 1 of three is an inner point, where nothing can be attached without splitting the
    // subpath.
    Data::joinWith(s, GeometryVertexIndex{1}, line({5, 5}, {6, 6}), GeometryVertexIndex{0}, Join::Move);
    EXPECT_EQ(s, original);
    GeometrySubpath closed = build({5, 5}, {{'L', pts({{6, 6}})}, {'L', pts({{5, 6}})}}, true);
    GeometrySubpath const closedOriginal = closed;
    // The move only offers the closed subpath. As the join is refused, it has to come back
    // unchanged, which the last check verifies.
    Data::joinWith(s, GeometryVertexIndex{2}, std::move(closed), GeometryVertexIndex{0}, Join::Move);
    EXPECT_EQ(s, original);
    EXPECT_EQ(closed, closedOriginal);
}

TEST(GeometrySubpathJoining, PathFormRemovesTheJoinedSubpathAndKeepsARefusedOne) {
    Data::GeometryPath path;
    // Subpaths 0 and 2 touch at (1, 0), with an unrelated one between them that has to survive in
    // order.
    path.subpaths = {line({0, 0}, {1, 0}), line({9, 9}, {8, 8}), line({1, 0}, {2, 0})};
    // Both sides name the same path. Subpath 2 is joined onto subpath 0 and then erased, which
    // brings the count from three to two.
    EXPECT_TRUE(Data::joinWith(path, {0, GeometryVertexIndex{1}}, path, {2, GeometryVertexIndex{0}}, Join::Move));
    ASSERT_EQ(path.subpaths.size(), 2u);
    EXPECT_EQ(path.subpaths[0].vertices, pts({{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(path.subpaths[1].vertices, pts({{9, 9}, {8, 8}}));

    Data::GeometryPath const before = path;
    // Three reasons to refuse: both ends belong to one subpath; vertex 1 became an inner point
    // through the join above; subpath 5 does not exist.
    EXPECT_FALSE(Data::joinWith(path, {0, GeometryVertexIndex{0}}, path, {0, GeometryVertexIndex{2}}, Join::Move));
    EXPECT_FALSE(Data::joinWith(path, {0, GeometryVertexIndex{1}}, path, {1, GeometryVertexIndex{0}}, Join::Move));
    EXPECT_FALSE(Data::joinWith(path, {5, GeometryVertexIndex{0}}, path, {1, GeometryVertexIndex{0}}, Join::Move));
    EXPECT_EQ(path, before);

    Data::GeometryPath other{line({2, 0}, {3, 0})};
    EXPECT_TRUE(Data::joinWith(path, {0, GeometryVertexIndex{2}}, other, {0, GeometryVertexIndex{0}}, Join::Move));
    // When the other side is a separate path, the joined subpath is removed from that path, here
    // leaving it with none.
    EXPECT_TRUE(other.subpaths.empty());
    EXPECT_EQ(path.subpaths[0].vertices.back(), (Point{3, 0}));
}

TEST(GeometrySubpathJoining, ReversingRenamesLinkedCurvesThatNowFollowTheStart) {
    Point const a{0, 0}, c1{1, 2}, c2{3, 2}, b{4, 0}, d1{5, -2}, d2{7, -2}, e{8, 0};
    GeometrySubpath s = build(a, {{'C', pts({c1, c2, b})}, {'S', pts({d1, d2, e})}});
    Data::reverse(s);
    // Reversed, the former "S" comes first and has no earlier curve to link to, so it must become
    // a free "C". Its first control was stored with the others, so the shape is kept.
    EXPECT_EQ(letters(s), "MCC");
    EXPECT_EQ(s.vertices, pts({e, d2, d1, b, c2, c1, a}));
    EXPECT_EQ(spans(s), (std::vector<std::uint32_t>{0, 1, 0, 4, 3, 7}));
    EXPECT_TRUE(s.isWellFormed());

    Point const m{6, 3}, c{8, 0};
    GeometrySubpath t = build(a, {{'L', pts({b})}, {'T', pts({m, c})}});
    Data::reverse(t);
    // The same for a "T": leading after the reversal, it turns into a "Q" with its stored control
    // m.
    EXPECT_EQ(letters(t), "MQL");
    EXPECT_EQ(t.vertices, pts({c, m, b, a}));
}

TEST(GeometrySubpathJoining, ReversingTurnsAnInnerMoveIntoALineAndKeepsTheClose) {
    GeometrySubpath s = build({0, 0}, {{'L', pts({{1, 0}})}, {'M', pts({{5, 0}})}, {'L', pts({{6, 0}})}});
    Data::reverse(s);
    // The jump from (1, 0) to (5, 0) turns into a drawn line, and the new "M" stands at the old
    // last point (6, 0).
    EXPECT_EQ(letters(s), "MLLL");
    EXPECT_EQ(s.vertices, pts({{6, 0}, {5, 0}, {1, 0}, {0, 0}}));

    GeometrySubpath loop = build({0, 0}, {{'L', pts({{4, 0}})}, {'L', pts({{4, 4}})}}, true);
    Data::reverse(loop);
    // The "Z" is not carried to the front with the other elements. It stays last with its empty
    // span at the point count, while the start moves to (4, 4).
    EXPECT_EQ(letters(loop), "MLLZ");
    EXPECT_EQ(loop.vertices, pts({{4, 4}, {4, 0}, {0, 0}}));
    EXPECT_EQ(spans(loop), (std::vector<std::uint32_t>{0, 1, 0, 2, 1, 3, 3, 3}));
    EXPECT_TRUE(loop.isWellFormed());
}

TEST(GeometrySubpathJoining, ASelectionRememberedByPositionSurvivesReversing) {
    GeometrySubpath s = build({0, 0}, {{'C', pts({{1, 2}, {3, 2}, {4, 0}})}, {'L', pts({{8, 0}})}});
    select(s, {3, 4});
    Data::GeometrySelectionState const state =
        s.storeSelectionState({GeometryVertexIndex{0}, GeometryVertexIndex{s.vertices.size()}});
    Data::reverse(s);
    // Clears the flags first, so that what is selected afterwards can only come from the
    // remembered state.
    s.deselectAll();
    s.restoreSelectionState(state);
    // (4, 0) and (8, 0) are now points 1 and 0.
    EXPECT_EQ(selected(s), (std::vector<std::size_t>{0, 1}));
}

// Random subpaths of free elements, open or closed, with random flags.
GeometrySubpath randomSubpath(std::mt19937_64& rng, bool linked) {
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    // Without linked letters only lines and free curves are drawn, kinds 0 to 2. Kinds 3 to 5 add
    // symmetric and asymmetric curves and inner moves, the elements whose letters a reversal may
    // change.
    std::uniform_int_distribution<int> kind(0, linked ? 5 : 2);
    std::uniform_int_distribution<int> elements(1, 6);
    auto point = [&] { return Point{coordinate(rng), coordinate(rng)}; };
    GeometrySubpath s;
    Point const start[1] = {point()};
    (void)s.beginElement('M', start);
    int const n = elements(rng);
    for (int i = 0; i < n; ++i) {
        switch (kind(rng)) {
        case 0: (void)s.appendElement('L', pts({point()})); break;
        case 1: (void)s.appendElement('Q', pts({point(), point()})); break;
        case 2: (void)s.appendElement('C', pts({point(), point(), point()})); break;
        case 3: s.symmetricCurveTo(pts({point(), point()})); break;
        case 4: s.asymmetricCurveTo(5.0, pts({point()})); break;
        default: (void)s.appendElement('M', pts({point()})); break;
        }
    }
    if (rng() % 2 == 0) {
        s.closeSubpath(std::nullopt);
    }
    // Flags about a third of the points as selected, controls included, so a reversal that fails
    // to carry attributes along with their points is noticed.
    for (auto& a : s.attributes) {
        if (rng() % 3 == 0) {
            a.flags |= Data::GeometryVertexAttribute::selected;
        }
    }
    return s;
}

TEST(GeometrySubpathJoining, ReversingTwiceIsTheIdentity) {
    std::mt19937_64 rng(20261218);
    for (int round = 0; round < 500; ++round) {
        // Uses free elements only. A renamed linked curve or inner move would not get its letter
        // back on the second pass, and full equality would fail.
        GeometrySubpath const original = randomSubpath(rng, false);
        GeometrySubpath s = original;
        Data::reverse(s);
        ASSERT_TRUE(s.isWellFormed()) << lettersAndPoints(original);
        Data::reverse(s);
        ASSERT_EQ(s, original) << lettersAndPoints(original);
    }
}

TEST(GeometrySubpathJoining, ReversingTwiceKeepsEveryPointAndSpanOfLinkedSubpaths) {
    // Linked letters may become free, and inner moves lines; the outline stays.
    std::mt19937_64 rng(7);
    for (int round = 0; round < 500; ++round) {
        GeometrySubpath const original = randomSubpath(rng, true);
        GeometrySubpath s = original;
        Data::reverse(s);
        Data::reverse(s);
        ASSERT_EQ(s.vertices, original.vertices) << lettersAndPoints(original);
        ASSERT_EQ(s.attributes, original.attributes) << lettersAndPoints(original);
        ASSERT_EQ(s.segments, original.segments) << lettersAndPoints(original);
        // Compares only the number of letters, because an "S" may come back as a "C" and an inner
        // "M" as an "L".
        ASSERT_EQ(s.commands.size(), original.commands.size()) << lettersAndPoints(original);
    }
}

TEST(GeometrySubpathJoining, MalformedSubpathsAreHandledWithoutFaults) {
    std::mt19937_64 rng(99);
    // There are no expectations in this loop: the results of malformed input are not specified
    // here, only that each call returns. The vertex numbers run past the few points available, so
    // out-of-range ends are tried too.
    for (int round = 0; round < 3000; ++round) {
        GeometrySubpath s = malformedSubpath(rng);
        GeometrySubpath t = malformedSubpath(rng);
        Data::reverse(s);
        // Joins into a copy, and passes copies of t, because s and t are needed again for the path
        // form below.
        GeometrySubpath u = s;
        Data::joinWith(u, GeometrySubpath(t), static_cast<Join>(round % 6));
        Data::joinWith(u, GeometryVertexIndex{0}, GeometrySubpath(t),
                       GeometryVertexIndex{static_cast<std::size_t>(round % 9)}, static_cast<Join>(round % 5));
        Data::GeometryPath path;
        path.subpaths = {s, t};
        (void)Data::joinWith(path, {0, GeometryVertexIndex{static_cast<std::size_t>(round % 7)}}, path,
                             {1, GeometryVertexIndex{0}}, Join::Line);
    }
}

} // namespace
