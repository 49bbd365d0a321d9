/*
 * Checks the path that roundedRect builds: its command letters, the points of one arc, and the
 * handling of negative radii and sizes. The path starts on the top edge, runs by the right and
 * bottom edges, and comes back to the top left corner, whose arc is the last piece before closing.
 */
#include "Quenda/RoundedRect.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace Path = TarvoCore::Foundation::Path;

std::string letters(Path::Subpath const& s) {
    std::string text;
    for (char c : s.commands) {
        if (!text.empty()) {
            text += ' ';
        }
        text += c;
    }
    return text;
}

TEST(RoundedRect, CommandsByRadii) {
    struct Case {
        // The first radius is the top left corner, drawn last; the second is the top right, drawn
        // after the first line.
        Quenda::CornerRadii radii;
        char const* expected;
    };
    Case const cases[] = {
        {{0, 0, 0, 0}, "M L L L L Z"},
        {{10, 0, 0, 0}, "M L L L L C Z"},
        {{0, 10, 0, 0}, "M L C L L L Z"},
        {{1, 2, 3, 4}, "M L C L C L C L C Z"},
        {{-2, 0, 0, 0}, "M L L L L Z"},
    };
    // A corner adds a C just when its radius is above zero, so -2 gives the same letters as 0.
    for (auto const& c : cases) {
        EXPECT_EQ(letters(Quenda::roundedRect({{0, 0}, {40, 20}}, c.radii)), c.expected);
    }
}

TEST(RoundedRect, TopLeftArcPoints) {
    // A radius of 10 at (minX, minY) of (0, 0, 40, 20): the last line ends at
    // (0, 10), the cubic runs to (10, 0) with control points 10·(1 − κ) from
    // the corner's edges, κ = 0.5522847498307936.
    Path::Subpath const s = Quenda::roundedRect({{0, 0}, {40, 20}}, {10, 0, 0, 0});
    // One point for M, four for the lines and three for the cubic; Z has none.
    ASSERT_EQ(s.points.size(), 8u);
    double const k = 0.5522847498307936 * 10;
    EXPECT_EQ(s.points[0], (Path::Point{10, 0}));
    EXPECT_EQ(s.points[1], (Path::Point{40, 0}));
    EXPECT_EQ(s.points[2], (Path::Point{40, 20}));
    EXPECT_EQ(s.points[3], (Path::Point{0, 20}));
    EXPECT_EQ(s.points[4], (Path::Point{0, 10}));
    EXPECT_NEAR(s.points[5][0], 0, 1e-12);
    // About 10 - 5.523 = 4.477.
    EXPECT_NEAR(s.points[5][1], 10 - k, 1e-12);
    EXPECT_NEAR(s.points[6][0], 10 - k, 1e-12);
    EXPECT_NEAR(s.points[6][1], 0, 1e-12);
    EXPECT_EQ(s.points[7], (Path::Point{10, 0}));
}

TEST(RoundedRect, NegativeRadiusOffsetsLineEnds) {
    Path::Subpath const s = Quenda::roundedRect({{0, 0}, {40, 20}}, {0, -5, 0, 0});
    // The top edge ends at 40 - (-5) = 45, beyond the rectangle, and no arc follows.
    EXPECT_EQ(s.points[1], (Path::Point{45, 0}));
    EXPECT_EQ(s.commands, "MLLLLZ");
}

TEST(RoundedRect, StandardizesNegativeSizes) {
    // From (40, 20), a size of (-40, -20) reaches back to (0, 0), so the path equals that of a 40
    // by 20 rectangle at the origin.
    Path::Subpath const s = Quenda::roundedRect({{40, 20}, {-40, -20}}, {});
    EXPECT_EQ(s.points[0], (Path::Point{0, 0}));
    EXPECT_EQ(s.points[2], (Path::Point{40, 20}));
}

} // namespace
