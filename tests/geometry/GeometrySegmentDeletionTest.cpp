/*
 * Deletes path elements in two ways and checks the geometry that is left. By index, deleteAt edits
 * one element in place and may return a cut-off tail. By group, matchSegmentGroupsIf gathers the
 * elements around picked vertices, and subpathEditSingle or subpathEditMultiple runs a remove,
 * flatten, merge or refit editor on them. Small hand-computed shapes pin the exact results first.
 * Seeded random and malformed subpaths then check that the results stay well-formed and that bad
 * input is survived.
 */
#include "TarvoCore/geometry/GeometrySegmentDeletion.hpp"

#include "GeometryRandomSubpaths.hpp"
#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
using namespace TarvoCore::Data::Detail;
using Delete = Enum::GeometrySegmentDeleteAction;

// Passed to matchSegmentGroupsIf as the test for a picked vertex, so the groups in these tests
// form around the selection.
bool isSelected(Data::GeometryVertexAttribute a) { return a.isSelected(); }

// Corners of a 10 by 10 square in drawing order. The coordinates are small whole numbers, so
// vertices that an edit only moves or copies can be compared with ==.
Point const a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};

TEST(GeometrySegmentDeletion, RemovingAMiddleElementSplitsAnOpenSubpath) {
    GeometrySubpath s = build(a, {{'L', pts({b})}, {'L', pts({c})}, {'L', pts({d})}});
    // Element indices count the move as 0, so 2 is the line from b to c. Both its end points
    // survive: b ends the part left in s, and c becomes the move of the returned part.
    std::optional<GeometrySubpath> const cut = Data::deleteAt(s, GeometrySegmentIndex{2}, Delete::Remove);
    EXPECT_EQ(letters(s), "ML");
    EXPECT_EQ(s.vertices, pts({a, b}));
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(letters(*cut), "ML");
    EXPECT_EQ(cut->vertices, pts({c, d}));
    EXPECT_TRUE(s.isWellFormed());

    // The last element: nothing is cut off.
    GeometrySubpath t = build(a, {{'L', pts({b})}, {'L', pts({c})}});
    EXPECT_FALSE(Data::deleteAt(t, GeometrySegmentIndex{2}, Delete::Remove).has_value());
    EXPECT_EQ(t.vertices, pts({a, b}));
}

TEST(GeometrySegmentDeletion, RemovingFromALoopOpensItAtTheElement) {
    // The last line returns to a before the close, so the vertices are a b c d a, with a stored
    // twice.
    GeometrySubpath s = build(a, {{'L', pts({b})}, {'L', pts({c})}, {'L', pts({d})}, {'L', pts({a})}}, true);
    // A loop without one element is still one connected path, so nothing is returned. It now
    // starts at c, where the removed line from b ended, and the two copies of a become one inner
    // vertex.
    EXPECT_FALSE(Data::deleteAt(s, GeometrySegmentIndex{2}, Delete::Remove).has_value());
    EXPECT_EQ(letters(s), "MLLL");
    EXPECT_EQ(s.vertices, pts({c, d, a, b}));
    // c and b were inner corners of the loop. Once they are the ends of an open path, their
    // attributes must say so, or the subpath would no longer match its own flags.
    EXPECT_TRUE(s.attributes.front().isEndpoint());
    EXPECT_TRUE(s.attributes.back().isEndpoint());

    // The same with the closing line implicit.
    GeometrySubpath t = build(a, {{'L', pts({b})}, {'L', pts({c})}, {'L', pts({d})}}, true);
    // Here no stored line runs from d to a. Removing the line from a to b makes the closing line a
    // real one, so a moves to the end instead of disappearing.
    EXPECT_FALSE(Data::deleteAt(t, GeometrySegmentIndex{1}, Delete::Remove).has_value());
    EXPECT_EQ(t.vertices, pts({b, c, d, a}));
}

TEST(GeometrySegmentDeletion, RemovingEverythingLeavesOrEmptiesTheSubpath) {
    GeometrySubpath s = build(a, {{'L', pts({b})}, {'L', pts({c})}});
    // With every vertex picked, one group covers the whole path, and the remove editor returns
    // nothing for it. The two edit functions treat that empty outcome differently.
    s.selectAll();
    GeometrySubpath const original = s;
    // A single edit without any output leaves the subpath as it was.
    subpathEditSingle(s, matchSegmentGroupsIf(s, isSelected, true), &deleteAndRemove);
    EXPECT_EQ(s, original);
    // An edit into several subpaths empties it.
    EXPECT_TRUE(subpathEditMultiple(s, matchSegmentGroupsIf(s, isSelected, true), &deleteAndRemove).empty());
    // The emptied subpath is recognised by complete() being false, which a caller has to check
    // before using it.
    EXPECT_FALSE(s.complete());
}

TEST(GeometrySegmentDeletion, RemovingTheCloseOfAGapOpensTheSubpath) {
    // The implicit closing line is made explicit, then deleted.
    GeometrySubpath s = build(a, {{'L', pts({b})}, {'L', pts({c})}}, true);
    // The elements are M, L, L, Z, so index 3 is the close itself. Deleting it removes the line
    // from c back to a but no vertex.
    EXPECT_FALSE(Data::deleteAt(s, GeometrySegmentIndex{3}, Delete::Remove).has_value());
    EXPECT_EQ(letters(s), "MLL");
    EXPECT_EQ(s.vertices, pts({a, b, c}));
}

TEST(GeometrySegmentDeletion, AnIndexOutOfRangeChangesNothing) {
    // M, L and Z have indices 0 to 2, which makes 3 the first index out of range.
    GeometrySubpath s = build(a, {{'L', pts({b})}}, true);
    GeometrySubpath const original = s;
    for (Delete action : {Delete::Remove, Delete::Flatten, Delete::Merge, Delete::Refit}) {
        EXPECT_FALSE(Data::deleteAt(s, GeometrySegmentIndex{3}, action).has_value());
        EXPECT_EQ(s, original);
    }
    // With no elements, even index 0 is out of range, so this must return without reading a first
    // element.
    GeometrySubpath empty;
    EXPECT_FALSE(Data::deleteAt(empty, GeometrySegmentIndex{0}, Delete::Remove).has_value());
}

TEST(GeometrySegmentDeletion, OneElementIsFlattenedOrRaisedToItsCubic) {
    GeometrySubpath s = build(a, {{'Q', pts({{5, 6}, b})}, {'L', pts({c})}});
    // Picks are vertex positions, not element indices, and handles count: a, (5, 6), b, c puts b
    // at 2.
    select(s, {2});
    GeometrySubpath flat = s;
    EXPECT_FALSE(Data::deleteAt(flat, GeometrySegmentIndex{1}, Delete::Flatten).has_value());
    EXPECT_EQ(letters(flat), "MLL");
    EXPECT_EQ(flat.vertices, pts({a, b, c}));
    // b stays picked although its position changes. Flattening drops the one handle before it and
    // moves b from 2 to 1; merging below puts two handles there and moves it to 3.
    EXPECT_EQ(selected(flat), (std::vector<std::size_t>{1}));
    GeometrySubpath merged = s;
    EXPECT_FALSE(Data::deleteAt(merged, GeometrySegmentIndex{1}, Delete::Merge).has_value());
    EXPECT_EQ(letters(merged), "MCL");
    // The cubic traces the same curve as the quadratic. Each handle lies two thirds of the way
    // from an end to the old handle: from a, 2/3 of (5, 6) is (10/3, 4); from b, 10 − 2/3 · 5 =
    // 20/3, again at height 4.
    EXPECT_EQ(merged.vertices, pts({a, {10.0 / 3, 4}, {20.0 / 3, 4}, b, c}));
    EXPECT_EQ(selected(merged), (std::vector<std::size_t>{3}));
}

TEST(GeometrySegmentDeletion, RemovingAGroupCutsThePath) {
    GeometrySubpath s = build(a, {{'L', pts({b})}, {'L', pts({c})}, {'L', pts({d})}});
    // Picking b links the lines on both sides of it, so elements 1 and 2 are removed together and
    // b vanishes with them.
    select(s, {1});
    // Earlier outputs are returned in path order, while the last one replaces s.
    std::vector<GeometrySubpath> const extra =
        subpathEditMultiple(s, matchSegmentGroupsIf(s, isSelected, true), &deleteAndRemove);
    // The lone move before the group, and what follows it.
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0].vertices, pts({a}));
    EXPECT_EQ(s.vertices, pts({c, d}));
}

TEST(GeometrySegmentDeletion, FlatteningAndMergingAGroup) {
    // The editors are called directly here, without matching, on a piece that stands for one whole
    // group. They take the piece as an rvalue, so a copy is passed each time to keep the lines for
    // the next call.
    GeometrySubpath lines = build(a, {{'L', pts({b})}, {'L', pts({c})}});
    GeometrySubpathDivisions const flat = deleteAndFlatten(GeometrySubpath(lines), {});
    ASSERT_EQ(flat.size(), 1u);
    // A joined division continues the path before it. Flattening must set this, since otherwise
    // replacing a group in the middle would also cut the path there.
    EXPECT_TRUE(flat[0].joinsPrevious);
    EXPECT_EQ(letters(flat[0].subpath), "ML");
    EXPECT_EQ(flat[0].subpath.vertices, pts({a, c}));

    GeometrySubpathDivisions const merged = deleteAndMerge(GeometrySubpath(lines), {});
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(letters(merged[0].subpath), "MC");
    // a, a + (b − a)/3, c − (c − b)/3, c.
    std::vector<Point> const expected = pts({a, {10.0 / 3, 0}, {10, 10 - 10.0 / 3}, c});
    ASSERT_EQ(merged[0].subpath.vertices.size(), 4u);
    // The second handle's height comes from thirds, which round, so the points are compared with a
    // tolerance.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(merged[0].subpath.vertices[i][0], expected[i][0], 1e-12) << i;
        EXPECT_NEAR(merged[0].subpath.vertices[i][1], expected[i][1], 1e-12) << i;
    }

    // A lone move draws nothing that could be flattened or merged. The editors answer with no
    // divisions instead of an element without length, and refitting an empty subpath does the
    // same.
    GeometrySubpath move = build(a, {});
    EXPECT_TRUE(deleteAndFlatten(GeometrySubpath(move), {}).empty());
    EXPECT_TRUE(deleteAndMerge(GeometrySubpath(move), {}).empty());
    EXPECT_TRUE(deleteAndRefit(GeometrySubpath{}, {}).empty());
}

TEST(GeometrySegmentDeletion, RefittingCollinearLinesKeepsTheControlsOnTheLine) {
    // Both lines lie on y = x/2 but have different lengths. A fit with badly chosen end tangents
    // would show up as handles leaving that line.
    GeometrySubpath lines = build({0, 0}, {{'L', pts({{4, 2}})}, {'L', pts({{10, 5}})}});
    std::vector<Point> const fit = refitCubic(lines);
    ASSERT_EQ(fit.size(), 4u);
    EXPECT_EQ(fit[0], (Point{0, 0}));
    EXPECT_EQ(fit[3], (Point{10, 5}));
    for (Point const& p : fit) {
        // The cross product of p with the direction (10, 5) is zero exactly when p lies on the
        // line through the origin; (4, 2) gives 20 − 20 = 0.
        EXPECT_NEAR(p[0] * 5 - p[1] * 10, 0.0, 1e-9) << p[0] << ", " << p[1];
    }
}

TEST(GeometrySegmentDeletion, RefittingAGroupReplacesItWithOneCubic) {
    // A quarter circle drawn as two cubics becomes one cubic close to it.
    double const k = 0.5522847498 / 2;
    // The arc runs from (10, 0) over the 45 degree point, about (7.07, 7.07), to (0, 10). Each
    // half has handles of 10k, about 2.76, lying along the circle's tangents, so both halves share
    // one tangent at the joint.
    GeometrySubpath arc = build({10, 0}, {{'C', pts({{10, 10 * k},
                                                     {10 * std::cos(M_PI / 4) + 10 * k * std::sin(M_PI / 4),
                                                      10 * std::sin(M_PI / 4) - 10 * k * std::cos(M_PI / 4)},
                                                     {10 * std::cos(M_PI / 4), 10 * std::sin(M_PI / 4)}})}});
    (void)arc.appendElement('C', pts({{10 * std::cos(M_PI / 4) - 10 * k * std::sin(M_PI / 4),
                                       10 * std::sin(M_PI / 4) + 10 * k * std::cos(M_PI / 4)},
                                      {10 * k, 10},
                                      {0, 10}}));
    // The joint between the cubics has to be picked, because that is what links them into one
    // group and lets a single cubic replace both.
    arc.selectAll();
    arc.attributes.front().flags = 13;
    arc.attributes.back().flags = 13;
    subpathEditSingle(arc, matchSegmentGroupsIf(arc, isSelected, true), &deleteAndRefit);
    EXPECT_EQ(letters(arc), "MC");
    ASSERT_EQ(arc.vertices.size(), 4u);
    // Refitting may move only the handles. The ends must stay exactly in place, or neighbouring
    // elements would come apart.
    EXPECT_EQ(arc.vertices[0], (Point{10, 0}));
    EXPECT_EQ(arc.vertices[3], (Point{0, 10}));
    // The handles leave along the arc's end tangents, about 0.5523 of the radius long.
    EXPECT_NEAR(arc.vertices[1][0], 10.0, 1e-9);
    EXPECT_NEAR(arc.vertices[2][1], 10.0, 1e-9);
    // The tolerance is much wider than for the tangents above, since the two source cubics only
    // approximate the circle and the fit follows them.
    EXPECT_NEAR(arc.vertices[1][1], 5.523, 0.05);
    EXPECT_NEAR(arc.vertices[2][0], 5.523, 0.05);
}

// Seventeen significant digits identify a double exactly, so a cubic from a failure message can be
// typed back in to reproduce the failure.
std::string describe(std::vector<Point> const& c) {
    std::ostringstream out;
    out.precision(17);
    for (Point const& p : c) {
        out << " (" << p[0] << ", " << p[1] << ")";
    }
    return out.str();
}

// One cubic already is the best fit to itself, so refitting must find its handles again. This
// tests the fit's accuracy without needing reference values.
TEST(GeometrySegmentDeletion, RefittingOneCubicGivesItBack) {
    std::mt19937_64 rng(2051);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    std::uniform_real_distribution<double> length(0.2, 0.6);
    std::uniform_real_distribution<double> turn(-1.2, 1.2);
    int checked = 0;
    for (int round = 0; round < 300; ++round) {
        Point const p0{coordinate(rng), coordinate(rng)};
        Point const p3{coordinate(rng), coordinate(rng)};
        double const chord = std::hypot(p3[0] - p0[0], p3[1] - p0[1]);
        // Handle lengths and tolerance both scale with the chord, so nearly coinciding ends would
        // leave almost nothing to measure. Such rounds are skipped, not redrawn.
        if (chord < 20) {
            continue;
        }
        // Handles turned away from the chord by up to about 70 degrees and a
        // fifth to three fifths of its length long: smooth cubics without
        // cusps or loops.
        double const base = std::atan2(p3[1] - p0[1], p3[0] - p0[0]);
        double const a1 = base + turn(rng);
        // Adding pi points the second handle from p3 back towards p0, as the first points from p0
        // towards p3.
        double const a2 = base + M_PI + turn(rng);
        double const l1 = chord * length(rng);
        double const l2 = chord * length(rng);
        std::vector<Point> const cubic = pts({p0,
                                              {p0[0] + l1 * std::cos(a1), p0[1] + l1 * std::sin(a1)},
                                              {p3[0] + l2 * std::cos(a2), p3[1] + l2 * std::sin(a2)},
                                              p3});
        GeometrySubpath s = build(p0, {{'C', pts({cubic[1], cubic[2], cubic[3]})}});
        std::vector<Point> const fit = refitCubic(s);
        ASSERT_EQ(fit.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            // The tolerance is relative: a chord of 100 allows an error of 0.0001 in each
            // coordinate.
            ASSERT_NEAR(fit[i][0], cubic[i][0], 1e-6 * chord) << "cubic" << describe(cubic) << " fit" << describe(fit);
            ASSERT_NEAR(fit[i][1], cubic[i][1], 1e-6 * chord) << "cubic" << describe(cubic) << " fit" << describe(fit);
        }
        ++checked;
    }
    // Guards against a test that passes because the short-chord skip left too few cubics to
    // compare.
    EXPECT_GT(checked, 100);
}

// No result is checked. The test passes when each call returns normally, and a build with
// sanitizers also reports reads out of bounds.
TEST(GeometrySegmentDeletion, MalformedSubpathsAreHandledWithoutFaults) {
    std::mt19937_64 rng(93);
    for (int round = 0; round < 3000; ++round) {
        // Since 5 and 7 share no factor, 35 rounds pair each index from 0 to 6 with each action
        // value from 0 to 4, on a fresh subpath every time.
        GeometrySubpath s = malformedSubpath(rng);
        (void)Data::deleteAt(s, GeometrySegmentIndex{static_cast<std::size_t>(round % 7)},
                             static_cast<Delete>(round % 5));
        (void)deleteAndFlatten(malformedSubpath(rng), {});
        (void)deleteAndMerge(malformedSubpath(rng), {});
        (void)deleteAndRefit(malformedSubpath(rng), {});
    }
}

TEST(GeometrySegmentDeletion, EditsOfRandomSubpathsStayWellFormed) {
    std::mt19937_64 rng(205);
    for (int round = 0; round < 1500; ++round) {
        // The closing kind cycles through open, closed with a gap and loop, so each gets 500 of
        // the 1500 rounds.
        GeometrySubpath const original = randomEditableSubpath(rng, round % 3);
        // A failed assertion inside the helper returns from the helper only, so the remaining
        // editors still run. The name passed along tells which one failed.
        expectWellFormedEdit(original, &deleteAndRemove, "remove");
        expectWellFormedEdit(original, &deleteAndFlatten, "flatten");
        expectWellFormedEdit(original, &deleteAndMerge, "merge");
        expectWellFormedEdit(original, &deleteAndRefit, "refit");
        // Walks every element, including the move at 0 and the close if there is one, as these
        // have their own rules for deletion.
        for (std::size_t k = 0; k < original.commands.size(); ++k) {
            for (Delete action : {Delete::Remove, Delete::Flatten, Delete::Merge, Delete::Refit}) {
                // A fresh copy for each action keeps one deletion from changing the input of the
                // next.
                GeometrySubpath s = original;
                std::optional<GeometrySubpath> const cut = Data::deleteAt(s, GeometrySegmentIndex{k}, action);
                ASSERT_TRUE(s.isWellFormed()) << letters(original) << " element " << k;
                if (cut) {
                    ASSERT_TRUE(cut->complete() && cut->isWellFormed()) << letters(original) << " element " << k;
                }
            }
        }
    }
}

} // namespace
