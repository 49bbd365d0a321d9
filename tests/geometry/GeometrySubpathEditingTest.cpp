/*
 * Checks how single subpaths change when elements are appended, inserted, replaced, deleted,
 * copied, converted, closed or prepended. A subpath is held in parallel sequences: points with one
 * attribute each, and letters with one span of points each. Most tests build a small subpath,
 * apply one edit and compare these sequences in full, so a wrong index shift shows up even where
 * the outline would look right. Two randomised tests instead hold the bulk forms of deleting and
 * converting to the result of the single-element forms, run from the last index to the first.
 */
#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include "GeometryRandomSubpaths.hpp"
#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
using Data::GeometrySegmentIndex;
using Join = Enum::GeometrySubpathJoinAction;
using Convert = Enum::GeometrySegmentConvertAction;

// Bits of a point's flags as the tests below expect them. On-curve points carry V and X together,
// control points read 0, S is added by selecting, and E marks both ends of an open subpath. An
// open, unselected end therefore reads 1 + 4 + 8 = 13.
constexpr std::uint8_t V = 1, S = 2, X = 4, E = 8;

TEST(GeometrySubpathEditing, AppendingOnePointToAnEmptySubpathOnlyBegins) {
    Data::GeometrySubpath s;
    auto const p = pts({{3, 4}});
    // The requested "L" is not stored: an empty subpath has no current point to draw from, so its
    // single point becomes the "M" and the returned index is 0.
    EXPECT_EQ(s.appendElement('L', p), GeometrySegmentIndex{0});
    EXPECT_EQ(letters(s), "M");
    EXPECT_EQ(s.vertices, p);
    // The only point is first and last at once, and still carries the end flag as one bit.
    EXPECT_EQ(flags(s), (std::vector<std::uint8_t>{V | X | E}));
    EXPECT_EQ(spans(s), (std::vector<std::uint32_t>{0, 1}));
}

TEST(GeometrySubpathEditing, AppendingSeveralPointsToAnEmptySubpathStartsAtTheFirst) {
    Data::GeometrySubpath s;
    // With several points the first one serves twice: as the start for the "M" and again as the
    // first control of the "C". Three points in, four stored, and the returned index 1 is that of
    // the "C", not of the implied "M".
    EXPECT_EQ(s.appendElement('C', pts({{0, 0}, {1, 1}, {2, 0}})), GeometrySegmentIndex{1});
    EXPECT_EQ(letters(s), "MC");
    EXPECT_EQ(s.vertices, pts({{0, 0}, {0, 0}, {1, 1}, {2, 0}}));
    // Spans are pairs of begin and end, the end excluded. An element's span also covers the point
    // it starts from, so the "C" runs from 0 to 4 and shares point 0 with the "M".
    EXPECT_EQ(spans(s), (std::vector<std::uint32_t>{0, 1, 0, 4}));
    EXPECT_EQ(flags(s), (std::vector<std::uint8_t>{V | X | E, 0, 0, V | X | E}));
    EXPECT_TRUE(s.isWellFormed());
}

TEST(GeometrySubpathEditing, RefusedWithoutPoints) {
    Data::GeometrySubpath s;
    // Each refusal must leave the subpath equal to a new one. The close is part of this: on an
    // empty subpath it may not leave a lone "Z" behind.
    EXPECT_FALSE(s.beginElement('M', {}).has_value());
    EXPECT_FALSE(s.appendElement('L', {}).has_value());
    EXPECT_FALSE(s.insertElementAt(GeometrySegmentIndex{0}, 'L', {}).has_value());
    s.closeSubpath(std::nullopt);
    EXPECT_EQ(s, Data::GeometrySubpath{});
}

TEST(GeometrySubpathEditing, AppendingReopensAClosedSubpath) {
    Data::GeometrySubpath s = build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{10, 10}})}}, true);
    // A closed subpath has no open ends, so E is missing from its first and last point.
    EXPECT_EQ(flags(s), (std::vector<std::uint8_t>{V | X, V | X, V | X}));
    // The "Z" is dropped before the line is added, so the new element takes index 3, the place the
    // "Z" had. Both outer points get E back, while the former last point, now inside, stays
    // without it.
    EXPECT_EQ(s.appendElement('L', pts({{0, 10}})), GeometrySegmentIndex{3});
    EXPECT_EQ(letters(s), "MLLL");
    EXPECT_EQ(flags(s), (std::vector<std::uint8_t>{V | X | E, V | X, V | X, V | X | E}));
    EXPECT_TRUE(s.isWellFormed());
}

// On closing, a leading "S" has its first control mirrored from the last control across the shared
// point: (-3, 1) about (0, 0) gives (3, -1). A free "C" keeps its control, and an "R" is changed
// only when a length is passed.
TEST(GeometrySubpathEditing, ClosingRelinksTheLeadingCurveOfALoop) {
    // Starts at (0, 0) with an "S"; the last element ends at (0, 0) with its
    // last control at (-3, 1).
    auto loop = [](char first, std::optional<double> length) {
        Data::GeometrySubpath s = build({0, 0}, {});
        if (first == 'S') {
            s.symmetricCurveTo(pts({{5, 5}, {10, 0}}));
        } else if (first == 'R') {
            // There is no earlier control to follow at the start, so the first control falls on
            // the start point whatever the length. That is why the case without a closing length
            // still expects (0, 0).
            s.asymmetricCurveTo(4.0, pts({{5, 5}, {10, 0}}));
        } else {
            (void)s.appendElement('C', pts({{0, 0}, {5, 5}, {10, 0}}));
        }
        (void)s.appendElement('C', pts({{7, -5}, {-3, 1}, {0, 0}}));
        s.closeSubpath(length);
        return s;
    };
    EXPECT_EQ(loop('S', std::nullopt).vertices[1], (Point{3, -1}));
    EXPECT_EQ(loop('C', std::nullopt).vertices[1], (Point{0, 0}));
    EXPECT_EQ(loop('R', std::nullopt).vertices[1], (Point{0, 0}));
    // A length keeps the mirrored direction (3, -1) but sets the distance to 2. The direction's
    // own length is sqrt(10), so the control becomes (6, -2) / sqrt(10).
    Point const r = loop('R', 2.0).vertices[1];
    EXPECT_NEAR(r[0], 6.0 / std::sqrt(10.0), 1e-12);
    EXPECT_NEAR(r[1], -2.0 / std::sqrt(10.0), 1e-12);

    // A line before the "S": the "S" does not leave the closing vertex.
    Data::GeometrySubpath s = build({0, 0}, {{'L', pts({{1, 0}})}});
    s.symmetricCurveTo(pts({{5, 5}, {10, 0}}));
    (void)s.appendElement('C', pts({{7, -5}, {-3, 1}, {0, 0}}));
    Data::GeometrySubpath before = s;
    before.closeSubpath(std::nullopt);
    // Point 2 is the first control of the "S". It follows a line, which has no control to mirror,
    // so it sits on the line's end (1, 0) and closing must leave it there.
    EXPECT_EQ(before.vertices[2], (Point{1, 0}));
    EXPECT_EQ(letters(before), "MLSCZ");
}

TEST(GeometrySubpathEditing, FillEndLineWithALine) {
    Data::GeometrySubpath s = build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{10, 10}})}}, true);
    select(s, {0});
    // The gap from (10, 10) back to (0, 0) is filled by a real line placed before the "Z", which
    // stays last.
    s.fillEndLine(Join::Line);
    EXPECT_EQ(letters(s), "MLLLZ");
    EXPECT_EQ(s.vertices, pts({{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    // The last pair belongs to the "Z": an empty span that sits at the point count, so it has
    // moved to 4, 4 with the added point.
    EXPECT_EQ(spans(s), (std::vector<std::uint32_t>{0, 1, 0, 2, 1, 3, 2, 4, 4, 4}));
    // The added point lies on the selected start and takes over its selection, so both ends of the
    // loop agree.
    EXPECT_EQ(flags(s), (std::vector<std::uint8_t>{V | S | X, V | X, V | X, V | S | X}));
    EXPECT_TRUE(s.isLoop());

    // Ends already within 2^-8: nothing.
    Data::GeometrySubpath near = build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{0.003, 0}})}}, true);
    Data::GeometrySubpath const unchanged = near;
    // The gap here is 0.003, just under 2^-8 = 0.00390625, so not even the last point is snapped
    // onto the start.
    near.fillEndLine(Join::Line);
    EXPECT_EQ(near, unchanged);
}

TEST(GeometrySubpathEditing, FillEndLineActions) {
    auto open = [] { return build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{10, 10}})}}, true); };
    Data::GeometrySubpath moved = open();
    // Move adds no element: the last point (10, 10) is put onto the start.
    moved.fillEndLine(Join::Move);
    EXPECT_EQ(moved.vertices, pts({{0, 0}, {10, 0}, {0, 0}}));

    Data::GeometrySubpath averaged = open();
    // Both ends go to their midpoint, so the first point changes as well: (0, 0) and (10, 10) give
    // (5, 5).
    averaged.fillEndLine(Join::Average);
    EXPECT_EQ(averaged.vertices, pts({{5, 5}, {10, 0}, {5, 5}}));

    Data::GeometrySubpath cubic = open();
    cubic.fillEndLine(Join::Cubic);
    EXPECT_EQ(letters(cubic), "MLLCZ");
    ASSERT_EQ(cubic.vertices.size(), 6u);
    // The filling cubic is a straight line with controls at its thirds. From (10, 10) to (0, 0)
    // these are 20/3 and 10/3 on both axes; a quadratic has its one control at the midpoint (5,
    // 5).
    EXPECT_NEAR(cubic.vertices[3][0], 20.0 / 3.0, 1e-12);
    EXPECT_NEAR(cubic.vertices[4][1], 10.0 / 3.0, 1e-12);
    EXPECT_EQ(cubic.vertices[5], (Point{0, 0}));
    EXPECT_TRUE(cubic.isWellFormed());

    Data::GeometrySubpath quadratic = open();
    quadratic.fillEndLine(Join::Quadratic);
    EXPECT_EQ(letters(quadratic), "MLLQZ");
    EXPECT_EQ(quadratic.vertices[3], (Point{5, 5}));
}

TEST(GeometrySubpathEditing, InsertingInTheMiddle) {
    Point const a{0, 0}, b{1, 0}, c{2, 0}, q{5, 5};
    Data::GeometrySubpath s = build(a, {{'L', pts({b})}, {'L', pts({c})}});
    // The new element goes in front of the one that had the index. The line to c keeps its own end
    // point but now starts from q, which is why its span becomes 2 to 4.
    EXPECT_EQ(s.insertElementAt(GeometrySegmentIndex{2}, 'L', pts({q})), GeometrySegmentIndex{2});
    EXPECT_EQ(letters(s), "MLLL");
    EXPECT_EQ(s.vertices, pts({a, b, q, c}));
    EXPECT_EQ(spans(s), (std::vector<std::uint32_t>{0, 1, 0, 2, 1, 3, 2, 4}));
    EXPECT_EQ(flags(s), (std::vector<std::uint8_t>{V | X | E, V | X, V | X, V | X | E}));
}

TEST(GeometrySubpathEditing, InsertionsThatWouldLoseOrBreakElementsAreRefused) {
    Data::GeometrySubpath s = build({0, 0}, {{'L', pts({{1, 0}})}}, true);
    Data::GeometrySubpath const original = s;
    // Index 0 is held by the "M", and a line in front of it would have no start point. The subpath
    // has three elements, "M", "L" and "Z", so 3 and 99 are past the end.
    EXPECT_FALSE(s.insertElementAt(GeometrySegmentIndex{0}, 'L', pts({{5, 5}})).has_value());
    EXPECT_FALSE(s.insertElementAt(GeometrySegmentIndex{3}, 'L', pts({{5, 5}})).has_value()); // after the "Z"
    EXPECT_FALSE(s.insertElementAt(GeometrySegmentIndex{99}, 'L', pts({{5, 5}})).has_value());
    EXPECT_FALSE(s.replaceElementAt(GeometrySegmentIndex{0}, 'M', pts({{5, 5}})).has_value());
    EXPECT_FALSE(s.deleteElementAt(GeometrySegmentIndex{3}).has_value());
    // Compares everything after all refusals together, so none of them may have left a partial
    // change.
    EXPECT_EQ(s, original);
    // Before the "Z" is the end of the outline.
    EXPECT_EQ(s.insertElementAt(GeometrySegmentIndex{2}, 'L', pts({{5, 5}})), GeometrySegmentIndex{2});
    EXPECT_EQ(letters(s), "MLLZ");
    EXPECT_TRUE(s.isWellFormed());
}

TEST(GeometrySubpathEditing, DeletingACurveJoinsItsNeighbours) {
    Point const a{0, 0}, c1{1, 1}, c2{2, 1}, b{3, 0}, c{4, 4};
    Data::GeometrySubpath s = build(a, {{'C', pts({c1, c2, b})}, {'L', pts({c})}});
    // Only the points the curve added go away: c1, c2 and b. Its start a belongs to the element
    // before, and the following line now starts there, its span going from 3 to 5 down to 0 to 2.
    EXPECT_EQ(s.deleteElementAt(GeometrySegmentIndex{1}), GeometrySegmentIndex{1});
    EXPECT_EQ(letters(s), "ML");
    EXPECT_EQ(s.vertices, pts({a, c}));
    EXPECT_EQ(spans(s), (std::vector<std::uint32_t>{0, 1, 0, 2}));
    EXPECT_TRUE(s.isWellFormed());
}

TEST(GeometrySubpathEditing, DeletingTheMoveKeepsItsPoint) {
    Point const a{0, 0}, b{1, 0}, c{2, 0};
    Data::GeometrySubpath s = build(a, {{'L', pts({b})}, {'L', pts({c})}});
    // Removing the "M" takes away the letter and its span but not the point, because the next
    // line's span still starts at it. The result is a subpath whose first letter is not "M", a
    // state other code has to accept.
    EXPECT_EQ(s.deleteElementAt(GeometrySegmentIndex{0}), GeometrySegmentIndex{0});
    EXPECT_EQ(letters(s), "LL");
    EXPECT_EQ(s.vertices, pts({a, b, c}));
    EXPECT_EQ(spans(s), (std::vector<std::uint32_t>{0, 2, 1, 3}));
    EXPECT_EQ(*s.firstVertex(), a);
}

TEST(GeometrySubpathEditing, DeletingTheEndsKeepsTheEndpointFlags) {
    Data::GeometrySubpath s = build({0, 0}, {{'L', pts({{1, 0}})}, {'L', pts({{2, 0}})}}, true);
    // Deleting the "Z" removes no point but opens the subpath, so E must return at both ends.
    EXPECT_EQ(s.deleteElementAt(GeometrySegmentIndex{3}), GeometrySegmentIndex{3}); // the "Z": open again
    EXPECT_EQ(flags(s), (std::vector<std::uint8_t>{V | X | E, V | X, V | X | E}));
    EXPECT_EQ(s.deleteElementAt(GeometrySegmentIndex{2}), GeometrySegmentIndex{2}); // the last line
    EXPECT_EQ(flags(s), (std::vector<std::uint8_t>{V | X | E, V | X | E}));
    // From here one "M" with one point is left. Deleting that too must also remove the point,
    // since no element uses it any longer.
    EXPECT_EQ(s.deleteElementAt(GeometrySegmentIndex{1}), GeometrySegmentIndex{1});
    EXPECT_EQ(s.deleteElementAt(GeometrySegmentIndex{0}), GeometrySegmentIndex{0});
    EXPECT_EQ(s, Data::GeometrySubpath{}); // nothing left: empty, not half-empty
}

TEST(GeometrySubpathEditing, DeletingSeveralElementsAtOnce) {
    Point const a{0, 0}, b{1, 0}, c1{1, 1}, c{2, 0}, d{3, 0};
    Data::GeometrySubpath s = build(a, {{'L', pts({b})}, {'Q', pts({c1, c})}, {'L', pts({d})}});
    // Both indices refer to the subpath before any deletion. Points b and d go; the "Q" then
    // starts at a, so its span moves from 1 to 4 to 0 to 3.
    std::size_t const both[] = {1, 3}; // the first and the last line
    s.deleteElementsAt(both);
    EXPECT_EQ(letters(s), "MQ");
    EXPECT_EQ(s.vertices, pts({a, c1, c}));
    EXPECT_EQ(spans(s), (std::vector<std::uint32_t>{0, 1, 0, 3}));
    // Point c has become the last one and must have gained the end flag. The mask leaves the other
    // bits out of the comparison.
    EXPECT_EQ(flags(s).back() & E, E);
    EXPECT_TRUE(s.isWellFormed());
}

TEST(GeometrySubpathEditing, DeletingSeveralElementsMatchesDeletingThemOneByOne) {
    std::mt19937_64 rng(2024);
    std::bernoulli_distribution pick(0.4);
    for (int trial = 0; trial < 600; ++trial) {
        // One trial in four starts from a malformed subpath, so both forms must agree on broken
        // input too.
        Data::GeometrySubpath const original =
            trial % 4 == 3 ? malformedSubpath(rng) : randomEditableSubpath(rng, trial % 3);
        std::vector<std::size_t> indices;
        // Every fifth trial also offers one index past the last element, which both forms have to
        // treat alike.
        for (std::size_t k = 0; k < original.commands.size() + (trial % 5 == 0 ? 1 : 0); ++k) {
            if (pick(rng)) {
                indices.push_back(k);
            }
        }
        Data::GeometrySubpath one = original;
        // Runs from the highest index down, so a deletion does not shift the indices still to
        // come. The test i-- > 0 lets the unsigned counter stop at zero without wrapping inside
        // the loop.
        for (std::size_t i = indices.size(); i-- > 0;) {
            (void)one.deleteElementAt(GeometrySegmentIndex{indices[i]});
        }
        Data::GeometrySubpath all = original;
        all.deleteElementsAt(indices);
        ASSERT_EQ(all, one) << "trial " << trial << ": " << letters(original);
    }
}

TEST(GeometrySubpathEditing, ConvertingSeveralElementsMatchesConvertingThemOneByOne) {
    std::mt19937_64 rng(2025);
    std::bernoulli_distribution pick(0.5);
    std::uniform_int_distribution<int> action(0, 7);
    for (int trial = 0; trial < 900; ++trial) {
        Data::GeometrySubpath original = trial % 5 == 4 ? malformedSubpath(rng) : randomEditableSubpath(rng, trial % 3);
        if (trial % 7 == 1 && original.vertices.size() > 2) {
            // Points sharing one position, so that restored selections meet
            // other vertices at it.
            original.vertices[1] = original.vertices[0];
            original.vertices[original.vertices.size() - 1] = original.vertices[0];
        }
        // Pairs of element index and target kind, gathered in rising index order.
        std::vector<std::pair<std::size_t, Convert>> conversions;
        for (std::size_t k = 0; k < original.commands.size() + (trial % 6 == 0 ? 1 : 0); ++k) {
            if (pick(rng)) {
                // Mostly lowering; sometimes raising (one at a time then) or unknown.
                int const a = action(rng);
                // Of eight equally likely draws four ask for a line, two for a quadratic, one for
                // a cubic and one for the value 9.
                Convert const c = a < 4 ? Convert::Line : a < 6 ? Convert::Quadratic
                                                      : a < 7 ? Convert::Cubic
                                                              : static_cast<Convert>(9);
                conversions.emplace_back(k, c);
            }
        }
        if (trial % 2 == 0) {
            // Only conversions that lower or keep the degree.
            std::erase_if(conversions, [&](auto const& c) {
                // A span counts the start point, so a cubic's has 4 points and a shorter one would
                // have to gain some. The bounds test comes first because an index may lie past the
                // end, and a malformed subpath may have fewer spans than letters.
                return c.second == Convert::Cubic && c.first < original.segments.size() &&
                       original.segments[c.first].size() < 4;
            });
        }
        Data::GeometrySubpath one = original;
        // Applies the pairs from back to front, so the point shifts of one conversion stay behind
        // the elements still to be converted.
        for (std::size_t i = conversions.size(); i-- > 0;) {
            one.convertAt(GeometrySegmentIndex{conversions[i].first}, conversions[i].second);
        }
        Data::GeometrySubpath all = original;
        all.convertElementsAt(conversions);
        ASSERT_EQ(all, one) << "trial " << trial << ": " << letters(original);
    }
}

TEST(GeometrySubpathEditing, CopyingARangeBeginsAtItsFirstPoint) {
    Point const a{0, 0}, b{1, 0}, c{2, 0}, d{3, 0};
    Data::GeometrySubpath s = build(a, {{'L', pts({b})}, {'L', pts({c})}, {'L', pts({d})}});
    select(s, {1});
    // The range excludes its end, so elements 1 and 2 are copied. They need a start, so the copy
    // gets its own "M" at a, where element 1 began.
    Data::GeometrySubpath const copy = s.copyElementsAt({GeometrySegmentIndex{1}, GeometrySegmentIndex{3}});
    EXPECT_EQ(letters(copy), "MLL");
    EXPECT_EQ(copy.vertices, pts({a, b, c}));
    // Point 1 was selected in the source, but the copy carries no S, and its new last point c has
    // the end flag.
    EXPECT_EQ(flags(copy), (std::vector<std::uint8_t>{V | X | E, V | X, V | X | E}));

    // An end beyond the last element is cut to the element count: 99 acts as 4, which leaves
    // elements 2 and 3. A range that is empty or starts past the end gives an empty subpath.
    Data::GeometrySubpath const middle = s.copyElementsAt({GeometrySegmentIndex{2}, GeometrySegmentIndex{99}});
    EXPECT_EQ(letters(middle), "MLL");
    EXPECT_EQ(middle.vertices, pts({b, c, d}));
    EXPECT_TRUE(s.copyElementsAt({GeometrySegmentIndex{3}, GeometrySegmentIndex{3}}).vertices.empty());
    EXPECT_TRUE(s.copyElementsAt({GeometrySegmentIndex{7}, GeometrySegmentIndex{9}}).vertices.empty());
}

TEST(GeometrySubpathEditing, ConvertingALineToACubicPutsControlsAtThirds) {
    Data::GeometrySubpath s = build({0, 0}, {{'L', pts({{3, 6}})}});
    select(s, {1});
    // Raising adds two points before the end: (0, 0) to (3, 6) gets (1, 2) and (2, 4). The end's
    // index moves from 1 to 3, so a selection kept by index would land on a control.
    s.convertAt(GeometrySegmentIndex{1}, Convert::Cubic);
    EXPECT_EQ(letters(s), "MC");
    EXPECT_EQ(s.vertices, pts({{0, 0}, {1, 2}, {2, 4}, {3, 6}}));
    // The selected end vertex stays selected, by position.
    EXPECT_EQ(selected(s), (std::vector<std::size_t>{3}));
    EXPECT_TRUE(s.isWellFormed());
    s.convertAt(GeometrySegmentIndex{1}, Convert::Line);
    EXPECT_EQ(letters(s), "ML");
    EXPECT_EQ(s.vertices, pts({{0, 0}, {3, 6}}));
}

TEST(GeometrySubpathEditing, ConvertingKeepsTheKindOfLink) {
    Data::GeometrySubpath s = build({0, 0}, {{'C', pts({{0, 1}, {1, 2}, {2, 2}})}});
    s.symmetricCurveTo(pts({{4, 1}, {4, 0}}));
    ASSERT_EQ(letters(s), "MCS");
    // A linked curve changes to the linked letter of the other degree: "S" to "T" and back, not to
    // the free "Q" or "C".
    s.convertAt(GeometrySegmentIndex{2}, Convert::Quadratic);
    EXPECT_EQ(letters(s), "MCT");
    // The mirrored control is stored like other points, so a "T" spans three: start, control and
    // end.
    EXPECT_EQ(s.segmentSpanAt(GeometrySegmentIndex{2}).size(), 3u);
    s.convertAt(GeometrySegmentIndex{2}, Convert::Cubic);
    EXPECT_EQ(letters(s), "MCS");
    // Same point count: only the letter changes.
    s.asymmetricCurveTo(1.0, pts({{5, 5}, {6, 6}}));
    s.convertAt(GeometrySegmentIndex{3}, Convert::Cubic);
    EXPECT_EQ(letters(s), "MCSR");
    EXPECT_TRUE(s.isWellFormed());
}

TEST(GeometrySubpathEditing, PrependingAndAppendingSubpaths) {
    Data::GeometrySubpath s = build({5, 0}, {{'L', pts({{6, 0}})}});
    // Two points are given: the new start and the end of the new line. The end equals the old
    // first point (5, 0) and is not stored twice.
    s.prependElement('L', pts({{0, 0}, {5, 0}}));
    EXPECT_EQ(letters(s), "MLL");
    EXPECT_EQ(s.vertices, pts({{0, 0}, {5, 0}, {6, 0}}));
    EXPECT_TRUE(s.isWellFormed());

    Data::GeometrySubpath tail = build({6, 0}, {{'Q', pts({{7, 1}, {8, 0}})}});
    select(tail, {2});
    // The tail begins where this subpath ends, at (6, 0), so its "M" is dropped and only the "Q"
    // is added. The tail's selected end arrives unselected, and the tail itself is left empty.
    s.appendElements(std::move(tail));
    EXPECT_EQ(letters(s), "MLLQ");
    EXPECT_EQ(s.vertices.back(), (Point{8, 0}));
    EXPECT_TRUE(selected(s).empty()); // fresh attributes
    EXPECT_TRUE(tail.vertices.empty());
    EXPECT_TRUE(s.isWellFormed());

    Data::GeometrySubpath empty;
    empty.appendElements(build({1, 1}, {{'L', pts({{2, 2}})}}));
    EXPECT_EQ(letters(empty), "ML");
}

TEST(GeometrySubpathEditing, SymmetricAndAsymmetricCurvesFollowThePreviousControl) {
    Data::GeometrySubpath s = build({0, 0}, {{'Q', pts({{1, 1}, {2, 0}})}});
    // Only the end point is given. The control is the previous one (1, 1) mirrored about (2, 0),
    // which gives (3, -1).
    s.symmetricCurveTo(pts({{4, 0}}));
    EXPECT_EQ(letters(s), "MQT");
    EXPECT_EQ(s.vertices[3], (Point{3, -1}));
    // Here the length sets how far the control lies. The direction from (3, -1) through (4, 0) is
    // (1, 1), of length sqrt(2), so that length puts it at (5, 1).
    s.asymmetricCurveTo(std::sqrt(2.0), pts({{6, 1}, {6, 0}}));
    EXPECT_EQ(letters(s), "MQTR");
    EXPECT_NEAR(s.vertices[5][0], 5.0, 1e-12);
    EXPECT_NEAR(s.vertices[5][1], 1.0, 1e-12);
    // With the first control derived, one point makes a quadratic and two a cubic. Three fit
    // neither, so the call leaves the subpath as it was.
    s.symmetricCurveTo(pts({{1, 1}, {2, 2}, {3, 3}})); // three points: nothing
    EXPECT_EQ(letters(s), "MQTR");
}

} // namespace
