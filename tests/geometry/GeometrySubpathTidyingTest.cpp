/*
 * Checks the tidying of subpaths in place: curves that are really simpler are lowered, elements
 * without length removed, gaps before a close filled with a line, and lone moves cleared. The
 * return value says whether anything changed. Hand-written cases fix the exact results, then
 * seeded random subpaths check that one call reaches a stable state and that malformed input gets
 * through. The path version also drops subpaths left empty.
 */
#include "TarvoCore/geometry/GeometrySubpathTidying.hpp"

#include "GeometryRandomSubpaths.hpp"
#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;

constexpr Data::GeometryTidyOptions all{true, true, true, true};
// The flags are positional. With the first two off, flat curves and zero-length elements stay; the
// last two still close gaps and clear lone moves.
constexpr Data::GeometryTidyOptions editTool{false, false, true, true};

TEST(GeometrySubpathTidying, LowersFlatCurvesAndRemovesZeroLengthElements) {
    struct Case {
        char const* name;
        GeometrySubpath input;
        std::string letters;
        std::vector<Point> points;
    };
    // Lowering can take two steps: controls meeting at (5, 0) give a quadratic with control (5,
    // 0), which lies on the chord and so becomes a line. An element counts as zero-length only if
    // all its points coincide: the cubic with every point at (2, 2) goes, while the quadratic from
    // (3, 0) by way of (3, 4) and back stays.
    Case const cases[] = {
        {"collinear cubic", build({0, 0}, {{'C', pts({{3, 0}, {6, 0}, {10, 0}})}}), "ML", pts({{0, 0}, {10, 0}})},
        {"flat quadratic", build({0, 0}, {{'Q', pts({{4, 2}, {8, 4}})}}), "ML", pts({{0, 0}, {8, 4}})},
        // Coinciding controls off the chord: the least-squares quadratic,
        // (-P0 + 3 C1 + 3 C2 - P3) / 4 = (5, 7.5).
        {"coinciding controls", build({0, 0}, {{'C', pts({{5, 5}, {5, 5}, {10, 0}})}}), "MQ",
         pts({{0, 0}, {5, 7.5}, {10, 0}})},
        // Coinciding controls on the chord: a quadratic that is flat in turn.
        {"coinciding flat controls", build({0, 0}, {{'C', pts({{5, 0}, {5, 0}, {10, 0}})}}), "ML",
         pts({{0, 0}, {10, 0}})},
        {"zero-length line", build({0, 0}, {{'L', pts({{5, 5}})}, {'L', pts({{5, 5}})}, {'L', pts({{9, 5}})}}), "MLL",
         pts({{0, 0}, {5, 5}, {9, 5}})},
        {"zero-length cubic", build({1, 1}, {{'L', pts({{2, 2}})}, {'C', pts({{2, 2}, {2, 2}, {2, 2}})}}), "ML",
         pts({{1, 1}, {2, 2}})},
        {"curved cubic", build({0, 0}, {{'C', pts({{0, 5}, {5, 10}, {10, 10}})}}), "MC",
         pts({{0, 0}, {0, 5}, {5, 10}, {10, 10}})},
        // A curve leaving and returning to one point has no chord: kept.
        {"closed cubic", build({0, 0}, {{'C', pts({{10, 10}, {-10, 10}, {0, 0}})}}, true), "MCZ",
         pts({{0, 0}, {10, 10}, {-10, 10}, {0, 0}})},
        {"closed quadratic spike", build({0, 0}, {{'L', pts({{3, 0}})}, {'Q', pts({{3, 4}, {3, 0}})}}), "MLQ",
         pts({{0, 0}, {3, 0}, {3, 4}, {3, 0}})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        GeometrySubpath s = c.input;
        bool const changed = Data::tidy(s, all);
        // The result must match a real difference in both directions, so an untouched case such as
        // the curved cubic has to return false.
        EXPECT_EQ(changed, !(s == c.input));
        EXPECT_EQ(letters(s), c.letters);
        // This stops the test on a wrong count, since the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(s.vertices.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(s.vertices[i][0], c.points[i][0], 1e-12) << i;
            EXPECT_NEAR(s.vertices[i][1], c.points[i][1], 1e-12) << i;
        }
        EXPECT_TRUE(s.isWellFormed());
    }
}

TEST(GeometrySubpathTidying, ClosesGapsAndClearsLoneMoves) {
    GeometrySubpath gap = build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{10, 10}})}}, true);
    EXPECT_TRUE(Data::tidy(gap, editTool));
    // The gap from (10, 10) back to (0, 0) is filled by a third line before the close, ending
    // exactly on the first vertex. A second call then finds nothing to do.
    EXPECT_EQ(letters(gap), "MLLLZ");
    EXPECT_EQ(gap.vertices.back(), (Point{0, 0}));
    EXPECT_FALSE(Data::tidy(gap, editTool));

    GeometrySubpath move = build({3, 3}, {});
    EXPECT_TRUE(Data::tidy(move, editTool));
    EXPECT_FALSE(move.complete());
    // A close does not rescue a move that draws nothing; this subpath is emptied as well.
    GeometrySubpath moveClose = build({3, 3}, {}, true);
    EXPECT_TRUE(Data::tidy(moveClose, editTool));
    EXPECT_FALSE(moveClose.complete());

    // Without their options nothing happens.
    GeometrySubpath flat = build({0, 0}, {{'C', pts({{3, 0}, {6, 0}, {10, 0}})}, {'L', pts({{10, 0}})}});
    GeometrySubpath const original = flat;
    // The input has both a collinear cubic and a zero-length line, and neither may be touched
    // under these options.
    EXPECT_FALSE(Data::tidy(flat, editTool));
    EXPECT_EQ(flat, original);
}

TEST(GeometrySubpathTidying, PathTidyRemovesSubpathsThatEndUpEmpty) {
    Data::GeometryPath path;
    path.subpaths = {build({0, 0}, {{'L', pts({{0, 0}})}}), build({1, 1}, {{'L', pts({{2, 2}})}})};
    auto const key = path.key;
    // The first subpath goes in stages within one call: its zero-length line is removed, the lone
    // move left over is cleared, and the empty subpath is dropped. The path keeps its key
    // throughout.
    EXPECT_TRUE(Data::tidy(path, all));
    ASSERT_EQ(path.subpaths.size(), 1u);
    EXPECT_EQ(path.subpaths[0].vertices, pts({{1, 1}, {2, 2}}));
    EXPECT_EQ(path.key, key);
    // Removing an incomplete subpath alone does not count as a change.
    path.subpaths.push_back(GeometrySubpath{});
    // False does not mean the list kept its size: here it shrinks from two subpaths to one.
    EXPECT_FALSE(Data::tidy(path, all));
    EXPECT_EQ(path.subpaths.size(), 1u);
}

// Small integer coordinates make repeated, collinear and coinciding points
// common, so every step of tidying has work to do.
GeometrySubpath randomSubpath(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> coordinate(0, 3);
    std::uniform_int_distribution<int> kind(0, 4);
    // Zero elements is a wanted outcome, as it yields a lone move.
    std::uniform_int_distribution<int> elements(0, 6);
    // Braces evaluate their entries from left to right, so x is drawn before y and a seed repeats
    // the same points.
    auto point = [&] { return Point{double(coordinate(rng)), double(coordinate(rng))}; };
    GeometrySubpath s;
    Point const start[1] = {point()};
    (void)s.beginElement('M', start);
    int const n = elements(rng);
    for (int i = 0; i < n; ++i) {
        switch (kind(rng)) {
        case 0: (void)s.appendElement('L', pts({point()})); break;
        case 1: (void)s.appendElement('Q', pts({point(), point()})); break;
        case 2: (void)s.appendElement('C', pts({point(), point(), point()})); break;
        // Two points make a cubic and one makes a quadratic; the missing first control is derived
        // from the element before.
        case 3: s.symmetricCurveTo(pts({point(), point()})); break;
        default: s.symmetricCurveTo(pts({point()})); break;
        }
    }
    if (rng() % 2 == 0) {
        s.closeSubpath(std::nullopt);
    }
    return s;
}

TEST(GeometrySubpathTidying, TidyingTwiceChangesNothingTheSecondTime) {
    // The fixed seed makes a failing round repeatable, and the messages print the subpath that
    // caused it.
    std::mt19937_64 rng(42);
    for (int round = 0; round < 2000; ++round) {
        GeometrySubpath const original = randomSubpath(rng);
        // Both option sets start from a copy of the same original, so the second run does not see
        // input already tidied by the first.
        for (Data::GeometryTidyOptions const& options : {all, editTool}) {
            GeometrySubpath s = original;
            (void)Data::tidy(s, options);
            ASSERT_TRUE(s.isWellFormed()) << lettersAndPoints(original);
            GeometrySubpath const once = s;
            // One step can make work for another, as when removing a line leaves a lone move, so a
            // single call must settle all of it. The comparison after this also catches points
            // that move while the call reports no change.
            ASSERT_FALSE(Data::tidy(s, options)) << lettersAndPoints(original) << " -> " << lettersAndPoints(once);
            ASSERT_EQ(s, once) << lettersAndPoints(original);
        }
    }
}

TEST(GeometrySubpathTidying, MalformedSubpathsAreHandledWithoutFaults) {
    std::mt19937_64 rng(98);
    for (int round = 0; round < 3000; ++round) {
        Data::GeometryPath path;
        // No result is compared: getting through all rounds is the check. Two subpaths in a path
        // also take the removal of empty ones through damaged data.
        path.subpaths = {malformedSubpath(rng), malformedSubpath(rng)};
        (void)Data::tidy(path, all);
    }
}

} // namespace
