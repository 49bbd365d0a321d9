/*
 * Checks the path from corner radii to a finished rectangle outline: a radius becomes a corner
 * centre and radii in centred units, a quarter superellipse becomes cubics, and these are joined
 * by lines and cut by the pie. Outlines have sides at ±1 and y downwards, so a whole rectangle has
 * the area 4 whatever the layer's size.
 */
#include "TarvoCore/graphics/document/shapes/RectangleShape.hpp"

#include "TarvoCore/graphics/document/shapes/UnitCircleMatrix.hpp"

#include "ShapeTestSupport.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace ShapeTest;
namespace Nodes = TarvoCore::Graphics::Document::Nodes;
namespace Utility = TarvoCore::Graphics::Utility;
using Path::Point;
constexpr double pi = std::numbers::pi;

// The matrix of the centred units and its inverse, kept together because the corner calculation
// takes both.
struct Frames {
    Math::double4x4 unit;
    Math::double4x4 inverse;
};

Frames framesOf(double w, double h) {
    Math::double4x4 const u = Utility::makeUnitCircleMatrix(placement(w, h, 5.0, 7.0));
    return {u, Matrix::affineInverse(u)};
}

Nodes::NodePie const full{0.0, 2.0 * pi};

TEST(RectangleCorner, RadiiAsFractionsOfTheHalfSides) {
    Frames const f = framesOf(200.0, 100.0); // half sides 100 and 50
    struct Case {
        double radius;
        int index;
        Point centre;
        Point radius01;
    } const cases[] = {
        {0.0, 1, {1, 1}, {0, 0}},
        {-5.0, 3, {-1, -1}, {0, 0}},
        {10.0, 1, {0.9, 0.8}, {0.1, 0.2}},
        {10.0, 2, {-0.9, 0.8}, {0.1, 0.2}},
        {10.0, 3, {-0.9, -0.8}, {0.1, 0.2}},
        {10.0, 4, {0.9, -0.8}, {0.1, 0.2}},
        {80.0, 1, {0.5, 0.0}, {0.5, 1.0}}, // clamped to the shorter half side, 50
    };
    // On half sides of 100 and 50 a radius of 10 becomes 10/100 = 0.1 and 10/50 = 0.2, with the
    // centre that far in from the corner. The index counts from 1 and sets only the signs of the
    // centre. Negative radii become 0, and 80 is cut to 50, giving 0.5 and 1.
    for (Case const& c : cases) {
        Nodes::Detail::RectangleCorner const k = Nodes::Detail::makeRectangleCorner(c.radius, f.unit, f.inverse, c.index);
        EXPECT_NEAR(k.centre[0], c.centre[0], 1e-12) << c.radius << " " << c.index;
        EXPECT_NEAR(k.centre[1], c.centre[1], 1e-12) << c.radius << " " << c.index;
        EXPECT_NEAR(k.radius[0], c.radius01[0], 1e-12) << c.radius << " " << c.index;
        EXPECT_NEAR(k.radius[1], c.radius01[1], 1e-12) << c.radius << " " << c.index;
    }
}

TEST(RectangleCorner, FullRadiusOnASquareMeetsAtTheCentre) {
    Frames const f = framesOf(60.0, 60.0);
    // The radius equals the half side, so both fractions are 1 and the centre is 1 - 1 = 0 on each
    // axis.
    Nodes::Detail::RectangleCorner const k = Nodes::Detail::makeRectangleCorner(30.0, f.unit, f.inverse, 4);
    EXPECT_NEAR(k.centre[0], 0.0, 1e-12);
    EXPECT_NEAR(k.centre[1], 0.0, 1e-12);
    EXPECT_NEAR(k.radius[0], 1.0, 1e-12);
    EXPECT_NEAR(k.radius[1], 1.0, 1e-12);
}

TEST(SuperellipseQuarter, CircleIsOneArcCubic) {
    // Exponent 2 needs only one cubic, although six pieces are asked for.
    auto const q = Nodes::superellipseQuarter(2.0, 3.0, 2.0, 6);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0][0], (Point{2.0, 0.0}));
    // Each handle is the same fraction of its own radius: about 1.657 along y here and 1.105 along
    // x for the next point.
    EXPECT_EQ(q[0][1], (Point{2.0, 0.5522847498307936 * 3.0}));
    EXPECT_EQ(q[0][2], (Point{0.5522847498307936 * 2.0, 3.0}));
    EXPECT_EQ(q[0][3], (Point{0.0, 3.0}));
}

TEST(SuperellipseQuarter, PiecesFollowTheCurve) {
    for (double n : {0.5, 1.0, 3.0, 4.0, 10.0}) {
        auto const q = Nodes::superellipseQuarter(1.0, 1.0, n, 6);
        ASSERT_EQ(q.size(), 6u) << n;
        EXPECT_NEAR(q.front()[0][0], 1.0, 1e-12) << n;
        EXPECT_NEAR(q.back()[3][1], 1.0, 1e-12) << n;
        for (std::size_t i = 0; i + 1 < q.size(); ++i) {
            // Neighbouring pieces must share their end point exactly, or the outline would have
            // gaps.
            EXPECT_EQ(q[i][3], q[i + 1][0]) << n;
        }
        // The middle of every piece lies close to the curve |x|ⁿ + |y|ⁿ = 1.
        for (auto const& piece : q) {
            Path::Curve c;
            c.points = piece;
            c.degree = 3;
            Point const m = c.evaluate(0.5);
            double const level = std::pow(std::fabs(m[0]), n) + std::pow(std::fabs(m[1]), n);
            // The root turns the level into a scale factor, so the tolerance means the same for
            // every exponent. A point 0.5 % too far out gives 1.005 here, while its bare level for
            // n = 10 would be 1.051.
            EXPECT_NEAR(std::pow(level, 1.0 / n), 1.0, 5e-3) << n;
        }
    }
}

TEST(RectangleOutline, SharpRectangleStartsTopLeftAndRunsClockwise) {
    auto const o = Nodes::rectangleOutline({0, 0, 0, 0}, 2.0, full, placement(100.0, 50.0));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].commands, "MLLLZ");
    // With y downwards, (-1,-1) is the top left, and going to (1,-1) next is clockwise on screen.
    std::vector<Point> const expected{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    ASSERT_EQ(o[0].points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(o[0].points[i][0], expected[i][0], 1e-12);
        EXPECT_NEAR(o[0].points[i][1], expected[i][1], 1e-12);
    }
}

TEST(RectangleOutline, RoundedCornersStartAtTheTopLeftArcEnd) {
    auto const o = Nodes::rectangleOutline({10, 10, 10, 10}, 2.0, full, placement(100.0, 50.0));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].commands, "MLCLCLCLCZ");
    // The half sides are 50 and 25, so the radius 10 is 0.2 across and 0.4 down. The top edge
    // therefore begins at x = -1 + 0.2.
    EXPECT_NEAR(o[0].points[0][0], -0.8, 1e-12);
    EXPECT_NEAR(o[0].points[0][1], -1.0, 1e-12);
    // The last curve is the top left corner itself and ends where the contour began.
    EXPECT_EQ(o[0].points.front(), o[0].points.back());
    // In centred units the area is w·h − (4 − π)r² scaled by 4 / (w·h).
    double const expected = (100.0 * 50.0 - (4.0 - pi) * 100.0) * 4.0 / (100.0 * 50.0);
    EXPECT_NEAR(areaOf(o), expected, 1e-4);
}

TEST(RectangleOutline, LargeCornersUseSixPieces) {
    // Half sides 500 and 500; radius 100 is 0.2 of a half side: 100 ≥ 32.
    auto const o = Nodes::rectangleOutline({100, 0, 0, 0}, 4.0, full, placement(1000.0, 1000.0));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(std::count(o[0].commands.begin(), o[0].commands.end(), 'M'), 1);
    std::size_t curves = 0;
    for (char l : o[0].commands) {
        // The letter of a cubic depends on how it joins the one before, so all three cubic letters
        // are counted.
        curves += (l == 'C' || l == 'S' || l == 'R') ? 1 : 0;
    }
    // The other three corners are sharp and add no curves, so all six belong to the rounded one.
    EXPECT_EQ(curves, 6u);
}

TEST(RectangleOutline, HalfPieKeepsTheRightHalf) {
    // The offset of -90 degrees turns the start to the top; a half turn clockwise then passes the
    // right side and ends at the bottom.
    auto const o = Nodes::rectangleOutline({0, 0, 0, 0}, 2.0, Nodes::nodePieFromAngles(0.0, 180.0, -90.0),
                                           placement(100.0, 50.0));
    EXPECT_NEAR(areaOf(o), 2.0, 1e-9);
    for (auto const& s : o) {
        for (Point const& p : s.points) {
            // Nothing may lie left of the vertical cut through the centre, apart from rounding.
            EXPECT_GE(p[0], -1e-9);
        }
    }
}

} // namespace
