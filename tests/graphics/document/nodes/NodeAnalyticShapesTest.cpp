/*
 * Checks which shapes are reported as analytic and which sharp corners their outlines list. The
 * corner tests pass a shape to cornersOf, which builds a node and has it append its corners,
 * mapped by placement() into one fixed box. A corner carries its point and the directions in which
 * the outline enters and leaves it. Angles are in degrees, clockwise from the top, and a pie that
 * is neither empty nor a full turn cuts the shape and can add corners of its own.
 */
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include "graphics/document/nodes/NodeTestSupport.hpp"

#include <cmath>
#include <vector>

namespace TarvoCore::Tests::Nodes {
namespace {

using Corners = std::vector<TarvoCore::Shader::MaterialCorner>;

// The unit square onto a 100 x 100 box at (10, 20).
[[nodiscard]] Math::double4x4 placement() {
    // The diagonal holds the scale and (3, 0) and (3, 1) the translation, so the unit point (1, 0)
    // lands at (110, 20).
    Math::double4x4 m = Math::double4x4::identity();
    m(0, 0) = 100.0;
    m(1, 1) = 100.0;
    m(3, 0) = 10.0;
    m(3, 1) = 20.0;
    return m;
}

// Adds builders for the shapes and a single way to read their corners, so that the expected points
// of all corner tests refer to the same box.
class AnalyticShapesTest : public NodeFixture {
protected:
    template <typename Content>
    [[nodiscard]] Corners cornersOf(Content content) {
        // The node refers back to its layer, so the layer is declared first and destroyed last.
        Data::PageLayer layer = makeLayer(std::move(content));
        Node const node = build(layer);
        Corners corners;
        node.appendOutlineCorners(placement(), 1.0, corners);
        return corners;
    }

    // One radius serves all four corners. The exponent sets their form: 2 is round, 1 a straight
    // chamfer and 0.5 a chamfer that bends inwards.
    [[nodiscard]] static Data::PageRectangleShape rectangle(double start, double end, double radius = 0.0,
                                                            double exponent = 2.0) {
        Data::PageRectangleShape r;
        r.topLeftRadius = Data::makeExpression(radius);
        r.topRightRadius = Data::makeExpression(radius);
        r.bottomLeftRadius = Data::makeExpression(radius);
        r.bottomRightRadius = Data::makeExpression(radius);
        r.cornerExponent = Data::makeExpression(exponent);
        r.startAngle = Data::makeExpression(start);
        r.endAngle = Data::makeExpression(end);
        return r;
    }

    // Builds one subpath of straight lines from at least one point, since the 'M' takes vertex 0.
    // Each command has one segment, a half-open range of vertices, and the range of a line starts
    // at the point before it. Three closed points give {0, 1}, {0, 2}, {1, 3}, {3, 3} with M, L,
    // L, Z.
    [[nodiscard]] static Data::PagePathShape path(std::vector<Data::GeometryPoint> points, bool closed) {
        Data::PagePathShape shape;
        Data::GeometrySubpath& s = shape.path.subpaths.emplace_back();
        s.vertices = std::move(points);
        // Keeps one attribute for each vertex.
        s.attributes.resize(s.vertices.size());
        s.segments.push_back({0, 1});
        s.commands.push_back('M');
        for (std::uint32_t i = 1; i < s.vertices.size(); ++i) {
            s.segments.push_back({i - 1, i + 1});
            s.commands.push_back('L');
        }
        if (closed) {
            auto const end = static_cast<std::uint32_t>(s.vertices.size());
            // Closing adds no vertex, so its range is empty and lies at the end.
            s.segments.push_back({end, end});
            s.commands.push_back('Z');
        }
        return shape;
    }
};

// The span of the pie decides, not where it starts: -30 to 330 is a full turn, 0 to 359 is not.
// The size of the parameters follows the kind of content instead, so a cut rectangle still gives
// 400 bytes, while text, paths and groups give none.
TEST_F(AnalyticShapesTest, OnlyShapesWithAFullPieAreAnalytic) {
    struct Case {
        Data::PageLayerContentVariant content;
        N::RasterShapeKind kind;
        std::size_t bytes;
    };
    Data::PageSuperellipseShape halfSuperellipse;
    halfSuperellipse.endAngle = Data::makeExpression(180.0);
    Data::PageStarShape partialStar;
    partialStar.startAngle = Data::makeExpression(10.0);
    Case const cases[] = {
        {rectangle(0, 360), N::RasterShapeKind::Rectangle, 400},
        {rectangle(0, 359), N::RasterShapeKind::None, 400},
        {rectangle(0, 0), N::RasterShapeKind::None, 400},
        {rectangle(-30, 330), N::RasterShapeKind::Rectangle, 400},
        {Data::PageSuperellipseShape{}, N::RasterShapeKind::Superellipse, 240},
        {halfSuperellipse, N::RasterShapeKind::None, 240},
        {Data::PagePolygonShape{}, N::RasterShapeKind::Polygram, 320},
        {Data::PageStarShape{}, N::RasterShapeKind::Polygram, 320},
        {partialStar, N::RasterShapeKind::None, 320},
        {Data::PageTextShape{}, N::RasterShapeKind::None, 0},
        {Data::PagePathShape{}, N::RasterShapeKind::None, 0},
        {Data::PageGroup{}, N::RasterShapeKind::None, 0},
    };
    for (Case const& c : cases) {
        Data::PageLayer layer = makeLayer();
        // The cases hold the content as a variant, which is put in after makeLayer() has set up
        // the rest of the layer.
        layer.content = c.content;
        Node const node = build(layer);
        EXPECT_EQ(node.analyticShapeKind(), c.kind) << "kind " << node.kind();
        EXPECT_EQ(node.analyticShapeParameters(placement(), 2.0).size(), c.bytes) << "kind " << node.kind();
    }
}

TEST_F(AnalyticShapesTest, SharpRectangleCornersRunClockwiseFromTheTopLeft) {
    Corners const corners = cornersOf(rectangle(0, 360));
    ASSERT_EQ(corners.size(), 4u);
    float const expected[4][2] = {{10, 20}, {110, 20}, {110, 120}, {10, 120}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].point.x, expected[i][0]) << i;
        EXPECT_EQ(corners[i].point.y, expected[i][1]) << i;
        // The outline turns by a right angle at each corner, so the two directions have a dot
        // product of 0.
        float const dot = corners[i].incoming.x * corners[i].outgoing.x + corners[i].incoming.y * corners[i].outgoing.y;
        EXPECT_EQ(dot, 0.0f) << i;
    }
    // The top-left corner is entered going up and left going right.
    EXPECT_EQ(corners[0].incoming.y, -1.0f);
    EXPECT_EQ(corners[0].outgoing.x, 1.0f);
}

TEST_F(AnalyticShapesTest, RectanglePiesAndRoundingsChangeTheCorners) {
    struct Case {
        const char* name;
        Data::PageRectangleShape shape;
        std::size_t corners;
    };
    // The quarter from 0 to 90 keeps the box corner (110, 20), the two ends of the pie edges at
    // (60, 20) and (110, 70), and the centre. The half keeps two box corners and two ends, while
    // its edges run straight through the centre. Round corners join the sides smoothly and so
    // leave no sharp joint.
    Case const cases[] = {
        {"the top-right box corner, two pie edges, the centre", rectangle(0, 90), 4},
        {"an empty pie", rectangle(0, 0), 0},
        {"round corners", rectangle(0, 360, 10, 2.0), 0},
        {"chamfers, two joints each", rectangle(0, 360, 10, 1.0), 8},
        {"inward chamfers, two joints each", rectangle(0, 360, 10, 0.5), 8},
        {"a half: the centre joint is straight", rectangle(0, 180), 4},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(cornersOf(c.shape).size(), c.corners) << c.name;
    }
    Corners const quarter = cornersOf(rectangle(0, 90));
    EXPECT_EQ(quarter[0].point.x, 110.0f); // top right
    EXPECT_EQ(quarter[0].point.y, 20.0f);
    EXPECT_EQ(quarter[3].point.x, 60.0f); // the centre
    EXPECT_EQ(quarter[3].point.y, 70.0f);
}

TEST_F(AnalyticShapesTest, SuperellipsesHaveCornersOnlyWhereAPieCutsThem) {
    // An uncut superellipse is smooth all the way round.
    EXPECT_TRUE(cornersOf(Data::PageSuperellipseShape{}).empty());
    Data::PageSuperellipseShape half;
    half.endAngle = Data::makeExpression(180.0);
    Corners const corners = cornersOf(half);
    ASSERT_EQ(corners.size(), 2u); // the straight centre joint is left out
    EXPECT_NEAR(corners[0].point.x, 60.0f, 1e-4f); // the top
    EXPECT_NEAR(corners[0].point.y, 20.0f, 1e-4f);
    EXPECT_NEAR(corners[1].point.y, 120.0f, 1e-4f); // the bottom
    Data::PageSuperellipseShape quarter;
    quarter.exponent = Data::makeExpression(4.0);
    quarter.endAngle = Data::makeExpression(90.0);
    // The two pie edges meet at a right angle here, so the centre counts as well as the two ends.
    EXPECT_EQ(cornersOf(quarter).size(), 3u);
}

TEST_F(AnalyticShapesTest, PolygonsAndStarsListTheirVerticesAndPieCorners) {
    // The default polygon has five vertices. Asking for two points still lists three corners.
    EXPECT_EQ(cornersOf(Data::PagePolygonShape{}).size(), 5u);
    Data::PagePolygonShape two;
    two.points = Data::makeExpression(2.0);
    EXPECT_EQ(cornersOf(two).size(), 3u);
    Data::PageStarShape star;
    star.incircleRadius = Data::makeExpression(0.5);
    // Five outer and five inner vertices. With a wedge radius, five of the ten are no longer
    // sharp.
    EXPECT_EQ(cornersOf(star).size(), 10u);
    star.wedgeRadius = Data::makeExpression(3.0);
    EXPECT_EQ(cornersOf(star).size(), 5u);
    star.endAngle = Data::makeExpression(0.0);
    // An empty pie leaves no outline, whatever the number of points.
    EXPECT_TRUE(cornersOf(star).empty());
}

TEST_F(AnalyticShapesTest, PathCornersAreTheSharpJointsOfTheSegments) {
    struct Case {
        const char* name;
        Data::PagePathShape shape;
        std::size_t corners;
    };
    // The triangle that repeats its first point closes with an edge of length 0, which must not
    // count as a fourth joint. The two ends of an open path are no joints, so the open right angle
    // has its middle point only.
    Case const cases[] = {
        {"closed triangle repeating its first point", path({{0, 0}, {1, 0}, {1, 1}, {0, 0}}, true), 3},
        {"closed triangle", path({{0, 0}, {1, 0}, {1, 1}}, true), 3},
        {"open right angle", path({{0, 0}, {1, 0}, {1, 1}}, false), 1},
        {"open straight run", path({{0, 0}, {0.5, 0}, {1, 0}}, false), 0},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(cornersOf(c.shape).size(), c.corners) << c.name;
    }
    Corners const open = cornersOf(path({{0, 0}, {1, 0}, {1, 1}}, false));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].point.x, 110.0f);
    EXPECT_EQ(open[0].point.y, 20.0f);
    // The path runs right along the top of the box, then turns down at (110, 20).
    EXPECT_EQ(open[0].incoming.x, 1.0f);
    EXPECT_EQ(open[0].outgoing.y, 1.0f);
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
