/*
 * Checks how start and end angles become a pie in radians, how a pie becomes a wedge polygon, and
 * how that pie cuts an outline. The tests build on each other: angle conversion first, then the
 * wedge, then areas of a cut square.
 */
#include "TarvoCore/graphics/document/shapes/NodePie.hpp"

#include "ShapeTestSupport.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace ShapeTest;
namespace Nodes = TarvoCore::Graphics::Document::Nodes;
constexpr double pi = std::numbers::pi;

// The sides are 2 long and the origin is the centre, so the area is 4 and each quadrant holds
// exactly 1.
Path::Subpath unitSquare() {
    Path::Subpath s;
    s.moveTo({-1, -1});
    s.lineTo({1, -1});
    s.lineTo({1, 1});
    s.lineTo({-1, 1});
    s.close();
    return s;
}

TEST(NodePie, SweepAndKindOfAngles) {
    struct Case {
        double start;
        double end;
        double sweep;
        Nodes::ShapePieKind kind;
    } const cases[] = {
        {0, 360, 360, Nodes::ShapePieKind::Full},   {90, 90, 0, Nodes::ShapePieKind::Empty},
        {0, 180, 180, Nodes::ShapePieKind::Convex}, {0, 270, 270, Nodes::ShapePieKind::Reflex},
        {350, 10, 20, Nodes::ShapePieKind::Convex}, {0, 720, 360, Nodes::ShapePieKind::Full},
        {10, -80, 270, Nodes::ShapePieKind::Reflex}, {0, -360, 360, Nodes::ShapePieKind::Full},
    };
    // The sweep is the end minus the start, wrapped: 350 to 10 gives 20, and 10 to -80 gives -90 +
    // 360 = 270. A difference of a full turn or more stays 360 instead of wrapping to 0, which
    // only equal angles give.
    for (Case const& c : cases) {
        EXPECT_DOUBLE_EQ(Nodes::pieSweepDegrees(c.start, c.end), c.sweep) << c.start << " " << c.end;
        EXPECT_EQ(Nodes::shapePieKind(Nodes::nodePieFromAngles(c.start, c.end, 0.0)), c.kind)
            << c.start << " " << c.end;
    }
}

TEST(NodePie, StartTakesTheOffset) {
    Nodes::NodePie const pie = Nodes::nodePieFromAngles(0.0, 180.0, -90.0);
    // The offset is in degrees like the angles and moves only the start; the sweep stays a half
    // turn.
    EXPECT_DOUBLE_EQ(pie.start, -pi / 2.0);
    EXPECT_DOUBLE_EQ(pie.sweep, pi);
}

TEST(NodePie, WedgeChords) {
    // 45 degrees: one chord; 100 degrees: three.
    EXPECT_EQ(Nodes::pieWedge({0.0, pi / 4.0}).commands, "MLLZ");
    // The letters are the centre, one more rim point than there are chords, and the close. The
    // counts fit chords of at most 45 degrees: 100 / 45 rounds up to 3.
    EXPECT_EQ(Nodes::pieWedge({0.0, 100.0 * pi / 180.0}).commands, "MLLLLZ");
    Path::Subpath const w = Nodes::pieWedge({0.0, pi / 2.0}); // two chords
    ASSERT_EQ(w.points.size(), 4u);
    // The rim lies at 4, so even a chord's middle, 4 · cos(22.5°) ≈ 3.7, stays outside the
    // square's corners at √2.
    EXPECT_NEAR(w.points[1][0], 4.0, 1e-12);
    EXPECT_NEAR(w.points[2][0], 4.0 * std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(w.points[3][1], 4.0, 1e-12);
}

TEST(NodePie, FullPieKeepsTheOutlineAndEmptyPieRemovesIt) {
    std::vector<Path::Subpath> const square{unitSquare()};
    // Exact equality: a full pie must hand back the points without any clipping arithmetic.
    EXPECT_EQ(Nodes::outlineInPie(square, Nodes::nodePieFromAngles(0.0, 360.0, 0.0)), square);
    EXPECT_TRUE(Nodes::outlineInPie(square, Nodes::nodePieFromAngles(30.0, 30.0, 0.0)).empty());
    EXPECT_TRUE(Nodes::outlineInPie({}, Nodes::nodePieFromAngles(0.0, 90.0, 0.0)).empty());
}

TEST(NodePie, PartialPieCutsTheArea) {
    std::vector<Path::Subpath> const square{unitSquare()};
    struct Case {
        double sweepDegrees;
        double area;
    } const cases[] = {{90, 1.0}, {180, 2.0}, {270, 3.0}, {45, 0.5}};
    // A 45 degree pie from the x axis cuts the triangle (0,0), (1,0), (1,1), hence 0.5.
    for (Case const& c : cases) {
        auto const cut = Nodes::outlineInPie(square, Nodes::nodePieFromAngles(0.0, c.sweepDegrees, 0.0));
        EXPECT_NEAR(areaOf(cut), c.area, 1e-9) << c.sweepDegrees;
    }
}

} // namespace
