/*
 * Checks how a list of curves is collected into a contour and written out as a subpath with
 * command letters. Lines are merged while they are added, closing is settled when the subpath is
 * made, and the letter of a cubic depends on the curve before it.
 */
#include "TarvoCore/graphics/document/shapes/OutlineContour.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace Nodes = TarvoCore::Graphics::Document::Nodes;
namespace Path = TarvoCore::Foundation::Path;
using Path::Point;

Path::Curve cubic(Point a, Point b, Point c, Point d) {
    Path::Curve k;
    k.points = {a, b, c, d};
    k.degree = 3;
    return k;
}

TEST(OutlineContour, CollinearLinesMergeAndReversalsDoNot) {
    Nodes::OutlineContour c;
    c.lineTo({0, 0}, {1, 0});
    c.lineTo({1, 0}, {3, 0});
    ASSERT_EQ(c.curves.size(), 1u);
    // The second line extends the first, so one curve now runs from (0,0) to (3,0).
    EXPECT_EQ(c.curves[0].end(), (Point{3, 0}));
    // This line is collinear too, but merging it would shorten the curve to (2,0) and lose the
    // spike.
    c.lineTo({3, 0}, {2, 0}); // doubles back
    EXPECT_EQ(c.curves.size(), 2u);
    c.lineTo({2, 0}, {2, 1e-13}); // too short
    EXPECT_EQ(c.curves.size(), 2u);
}

TEST(OutlineContour, SharpRectangleIsMoveThreeLinesAndClose) {
    Nodes::OutlineContour c;
    // The first corner is repeated at the end so that the loop also adds the closing edge.
    Point const corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
        c.lineTo(corners[i], corners[i + 1]);
    }
    Path::Subpath const s = c.subpath();
    // The fourth line has no letter of its own: Z draws it, which leaves four points.
    EXPECT_EQ(s.commands, "MLLLZ");
    ASSERT_EQ(s.points.size(), 4u);
    EXPECT_EQ(s.points[0], (Point{-1, -1}));
    EXPECT_EQ(s.points[1], (Point{1, -1}));
    EXPECT_EQ(s.points[3], (Point{-1, 1}));
}

TEST(OutlineContour, CurveEndedContourSnapsItsLastPointOntoTheFirst) {
    Nodes::OutlineContour c;
    c.lineTo({0, 0}, {1, 0});
    // The end misses the start by 1e-9 in each coordinate.
    c.curves.push_back(cubic({1, 0}, {1, 1}, {0.5, 1}, {1e-9, 1e-9}));
    Path::Subpath const s = c.subpath();
    EXPECT_EQ(s.commands, "MLCZ");
    // Z cannot stand in for a cubic, so the end point stays in the list and must equal the start
    // exactly.
    EXPECT_EQ(s.points.back(), s.points.front());
    EXPECT_EQ(s.points.back(), (Point{0, 0}));
}

TEST(OutlineContour, EmptyContourGivesEmptySubpath) {
    EXPECT_TRUE(Nodes::OutlineContour{}.subpath().commands.empty());
}

TEST(OutlineContour, JointLetters) {
    Path::Curve const line = Path::Curve::line({-1, 0}, {0, 0});
    // It arrives at the origin with the handle (0,0) - (-1,0) = (1,0); the cases below compare the
    // next curve's first handle with this.
    Path::Curve const into = cubic({-3, 0}, {-2, 0}, {-1, 0}, {0, 0});
    struct Case {
        const char* name;
        Path::Curve previous;
        Path::Curve next;
        char letter;
    } const cases[] = {
        {"line after line", line, Path::Curve::line({0, 0}, {1, 1}), 'L'},
        {"curve after line", line, cubic({0, 0}, {1, 0}, {2, 1}, {3, 1}), 'C'},
        {"smooth, equal handles", into, cubic({0, 0}, {1, 0}, {2, 1}, {3, 1}), 'S'},
        {"smooth, other handles", into, cubic({0, 0}, {2, 0}, {2, 1}, {3, 1}), 'R'},
        {"corner", into, cubic({0, 0}, {1, 1}, {2, 1}, {3, 1}), 'C'},
        {"turning back", into, cubic({0, 0}, {-1, 0}, {2, 1}, {3, 1}), 'C'},
        {"zero handle", into, cubic({0, 0}, {0, 0}, {2, 1}, {3, 1}), 'C'},
    };
    // After a cubic, the handle (1,0) repeats the incoming one and gives S; (2,0) has the same
    // direction but another length and gives R. A different, opposite or zero handle falls back to
    // C, as does any cubic after a line.
    for (Case const& c : cases) {
        EXPECT_EQ(Nodes::jointLetter(c.previous, c.next), c.letter) << c.name;
    }
}

} // namespace
