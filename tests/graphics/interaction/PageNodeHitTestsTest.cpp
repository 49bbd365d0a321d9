// The point hit tests of page nodes: includes by their raster box, groups
// through their shown children, leaves by their fill and by the rings of
// their holder's material; the pies and corners of the shape kinds.

#include "TarvoCore/graphics/interaction/PageNodeHitTests.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>


namespace {

using namespace HitTest;
namespace Detail = TarvoCore::Graphics::Interaction::Support::Detail;

class PageNodeHitTests : public HitFixture {};

TEST_F(PageNodeHitTests, AnIncludeIsHitInsideItsRasterBoxWhateverTheTolerance) {
    setPage({layer(Data::PageImageInclude{}), layer(Data::PageTarvoInclude{})});
    for (const IndexPath& path : {IndexPath{0, 0}, IndexPath{0, 1}}) {
        Node& include = node(path);
        include.rasterMatrix = frame(10.0, 10.0, 20.0, 10.0);
        include.modelMatrix = frame(-500.0, -500.0, 1.0, 1.0);
        const struct {
            Point point;
            double tolerance;
            bool hit;
        } cases[] = {
            {{20.0, 15.0}, 3.0, true},  {{10.0, 10.0}, 0.0, true},   {{30.0, 20.0}, 0.0, true},
            {{9.99, 15.0}, 3.0, false}, {{30.01, 15.0}, 3.0, false}, {{5.0, 15.0}, 100.0, false},
            {{20.0, 20.5}, 3.0, false},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(Detail::isInsidePageNode(include, &node({0}), c.point, c.tolerance), c.hit)
                << path.back() << ": " << c.point[0] << ", " << c.point[1];
        }
    }
}

// A vector group (0, 0) around a 20 × 20 rectangle at the origin.
class StrokedRectangle : public PageNodeHitTests {
protected:
    void SetUp() override {
        setPage({layer(Data::PageVectorGroup{}, {layer(Data::PageRectangleShape{})})});
        place({0, 0}, 0.0, 0.0, 20.0, 20.0);
        place({0, 0, 0}, 0.0, 0.0, 20.0, 20.0);
    }
    [[nodiscard]] bool hit(Point p, double tolerance = 3.0) {
        return Detail::isInsidePageNode(node({0, 0}), &node({0}), p, tolerance);
    }
};

TEST_F(StrokedRectangle, AStrokeOnlyMaterialIsHitNearTheEdgeOnly) {
    attach({0, 0}, strokeOnly({Disc{{0.0, 0.0}, 1.0}}));
    const struct {
        Point point;
        bool hit;
    } cases[] = {
        {{10.0, 10.0}, false}, // the interior
        {{10.0, 2.5}, true},   // inside, within the tolerance of the edge
        {{10.0, -2.5}, true},  // outside, within the tolerance
        {{10.0, 4.0}, false},  // inside, beyond the tolerance
        {{10.0, -3.5}, false}, // outside, beyond the tolerance
        {{22.5, 10.0}, true},  // the right edge
        {{40.0, 10.0}, false}, // outside the raster box grown by the reach
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hit(c.point), c.hit) << c.point[0] << ", " << c.point[1];
    }
}

TEST_F(StrokedRectangle, AHalfWidthAboveTheToleranceWidensTheBand) {
    attach({0, 0}, strokeOnly({Disc{{0.0, 0.0}, 5.0}}));
    EXPECT_TRUE(hit({10.0, 4.0}));
    EXPECT_TRUE(hit({10.0, -4.5}));
    EXPECT_FALSE(hit({10.0, 10.0}));
    // A negative radius counts as none: the tolerance sets the band.
    attach({0, 0}, strokeOnly({Disc{{0.0, 0.0}, -5.0}}));
    EXPECT_TRUE(hit({10.0, 2.5}));
    EXPECT_FALSE(hit({10.0, 4.0}));
}

TEST_F(StrokedRectangle, AFillingMaterialHitsTheInteriorToo) {
    attach({0, 0}, filling({Disc{{0.0, 0.0}, 1.0}}));
    EXPECT_TRUE(hit({10.0, 10.0}));
    EXPECT_TRUE(hit({10.0, -2.5}));
    EXPECT_FALSE(hit({10.0, -3.5}));
}

TEST_F(StrokedRectangle, ARingOffsetMovesTheBand) {
    attach({0, 0}, strokeOnly({Disc{{10.0, 0.0}, 1.0}}));
    EXPECT_TRUE(hit({30.0, 10.0}));  // the right edge moved 10 to the right
    EXPECT_TRUE(hit({11.0, 10.0}));  // the left edge moved onto x = 10
    EXPECT_FALSE(hit({20.0, 10.0})); // the edge itself is inside the moved copy
}

TEST_F(StrokedRectangle, WithoutAHitShapeTheFillDecides) {
    EXPECT_TRUE(hit({10.0, 10.0}));
    EXPECT_TRUE(hit({20.0, 20.0}));
    EXPECT_FALSE(hit({20.5, 10.0}));
    // Without a parent node there is no hit shape either.
    attach({0, 0}, strokeOnly({Disc{{0.0, 0.0}, 1.0}}));
    EXPECT_TRUE(Detail::isInsidePageNode(node({0, 0, 0}), nullptr, {10.0, 10.0}, 3.0));
    EXPECT_FALSE(Detail::isInsidePageNode(node({0, 0, 0}), &node({0, 0}), {10.0, 10.0}, 3.0));
}

TEST_F(StrokedRectangle, HiddenOrTransparentChildrenAreNeverHit) {
    node({0, 0, 0}).compositing.visible = false;
    EXPECT_FALSE(hit({10.0, 10.0}));
    node({0, 0, 0}).compositing.visible = true;
    node({0, 0, 0}).compositing.opacity = 1e-8f;
    EXPECT_FALSE(hit({10.0, 10.0}));
    node({0, 0, 0}).compositing.opacity = 0.01f;
    EXPECT_TRUE(hit({10.0, 10.0}));
}

TEST_F(PageNodeHitTests, GroupsGuidesAndLightsWithoutChildrenAreNeverHit) {
    setPage({layer(Data::PageGroup{}), layer(Data::PageLineGuide{}), layer(Data::PagePointLight{}),
             layer(Data::PageRectangleGuide{}), layer(Data::PageDistantLight{})});
    for (std::size_t i = 0; i < 5; ++i) {
        place({0, i}, 0.0, 0.0, 20.0, 20.0);
        EXPECT_FALSE(Detail::isInsidePageNode(node({0, i}), &node({0}), {10.0, 10.0}, 3.0)) << i;
    }
}

TEST_F(PageNodeHitTests, TextIsHitInsideItsFramePathsByTheEvenOddRule) {
    // Two nested squares: the ring between them is inside, the inner square is a hole.
    setPage({layer(Data::PageTextShape{}),
             pathLayer("M 0 0 L 1 0 L 1 1 L 0 1 Z M 0.25 0.25 L 0.75 0.25 L 0.75 0.75 L 0.25 0.75 Z")});
    place({0, 0}, 0.0, 0.0, 20.0, 10.0);
    place({0, 1}, 0.0, 0.0, 20.0, 20.0);
    const struct {
        std::size_t index;
        Point point;
        bool hit;
    } cases[] = {
        {0, {19.0, 9.0}, true}, {0, {0.0, 0.0}, true}, {0, {21.0, 5.0}, false}, {0, {10.0, 11.0}, false},
        {1, {2.0, 10.0}, true}, {1, {10.0, 10.0}, false}, {1, {25.0, 10.0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::isInsidePageNode(node({0, c.index}), &node({0}), c.point, 3.0), c.hit)
            << c.index << ": " << c.point[0] << ", " << c.point[1];
    }
    EXPECT_EQ(Detail::isInsideLeafFill(node({0, 0}), {10.0, 5.0}), std::nullopt);
}

TEST_F(PageNodeHitTests, AClosedSubpathIsHitNearItsClosingLine) {
    // An open-ended "Z" subpath whose ends differ: (0, 0) to (1, 0) to (1, 1), closed back to (0, 0);
    // the closing line is the diagonal.
    setPage({layer(Data::PageVectorGroup{}, {pathLayer("M 0 0 L 1 0 L 1 1 Z")}),
             layer(Data::PageVectorGroup{}, {pathLayer("M 0 0 L 1 0 L 1 1")})});
    for (std::size_t i = 0; i < 2; ++i) {
        place({0, i}, 0.0, 0.0, 20.0, 20.0);
        place({0, i, 0}, 0.0, 0.0, 20.0, 20.0);
        attach({0, i}, strokeOnly({Disc{{0.0, 0.0}, 0.5}}));
    }
    // Near the diagonal, away from the two drawn segments.
    EXPECT_TRUE(Detail::isInsidePageNode(node({0, 0}), &node({0}), {6.0, 7.0}, 1.0));
    EXPECT_FALSE(Detail::isInsidePageNode(node({0, 1}), &node({0}), {6.0, 7.0}, 1.0));
    // Near a drawn segment both are hit; far from every line neither.
    EXPECT_TRUE(Detail::isInsidePageNode(node({0, 1}), &node({0}), {10.0, 0.5}, 1.0));
    EXPECT_FALSE(Detail::isInsidePageNode(node({0, 0}), &node({0}), {15.0, 5.0}, 1.0));
}

// One 20 × 20 rectangle at the origin: its centre is (10, 10), up is −y.
class RectanglePie : public PageNodeHitTests {
protected:
    void SetUp() override {
        setPage({layer(Data::PageRectangleShape{}), layer(Data::PageSuperellipseShape{})});
        place({0, 0}, 0.0, 0.0, 20.0, 20.0);
        place({0, 1}, 0.0, 0.0, 20.0, 20.0);
    }
};

TEST_F(RectanglePie, TheAnglesCutThePie) {
    // Quadrant points: upper right, lower right, lower left, upper left; then the centre.
    const Point points[] = {{15.0, 5.0}, {15.0, 15.0}, {5.0, 15.0}, {5.0, 5.0}, {10.0, 10.0}};
    const struct {
        double start, end;
        bool inside[5];
    } cases[] = {
        {0.0, 0.0, {false, false, false, false, false}},
        {0.0, 360.0, {true, true, true, true, true}},
        {0.0, -360.0, {true, true, true, true, true}},
        {0.0, 720.0, {true, true, true, true, true}},
        {90.0, 450.0, {true, true, true, true, true}},
        {0.0, -90.0, {true, true, true, false, false}}, // a 270-degree sweep clockwise from up
        {0.0, 90.0, {true, false, false, false, false}},
        {90.0, 180.0, {false, true, false, false, false}},
    };
    for (std::size_t kind = 0; kind < 2; ++kind) {
        for (const auto& c : cases) {
            if (kind == 0) {
                shapeOf<Data::PageRectangleShape>({0, 0}).startAngle = c.start;
                shapeOf<Data::PageRectangleShape>({0, 0}).endAngle = c.end;
            } else {
                shapeOf<Data::PageSuperellipseShape>({0, 1}).exponent = 8.0;
                shapeOf<Data::PageSuperellipseShape>({0, 1}).startAngle = c.start;
                shapeOf<Data::PageSuperellipseShape>({0, 1}).endAngle = c.end;
            }
            for (std::size_t i = 0; i < 5; ++i) {
                EXPECT_EQ(Detail::isInsideLeafFill(node({0, kind}), points[i]), std::optional<bool>(c.inside[i]))
                    << "kind " << kind << ", angles " << c.start << " to " << c.end << ", point " << i;
            }
        }
    }
}

TEST_F(RectanglePie, RoundedCornersAndTheSquareBound) {
    Nodes::NodeContent<Backend, Data::PageRectangleShape>& shape = shapeOf<Data::PageRectangleShape>({0, 0});
    shape.topLeftRadius = shape.topRightRadius = shape.bottomLeftRadius = shape.bottomRightRadius = 5.0;
    const struct {
        Point point;
        bool inside;
    } cases[] = {
        {{0.5, 0.5}, false},   // cut off by the corner arc
        {{19.5, 19.5}, false}, // each corner
        {{19.5, 0.5}, false},  {{0.5, 19.5}, false},
        {{2.0, 2.0}, true},    // inside the arc of radius 5 centred at (5, 5)
        {{0.5, 10.0}, true},   // the straight edge
        {{20.5, 10.0}, false}, // beyond the square
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::isInsideLeafFill(node({0, 0}), c.point), std::optional<bool>(c.inside))
            << c.point[0] << ", " << c.point[1];
    }
}

TEST_F(PageNodeHitTests, ATurnedShapeIsTestedInItsOwnSpace) {
    // A square turned by 45 degrees: corners (0, 0), (10, 10), (0, 20), (-10, 10).
    setPage({layer(Data::PageRectangleShape{}), layer(Data::PageStarShape{})});
    for (std::size_t i = 0; i < 2; ++i) {
        Matrix4 m = Matrix4::identity();
        m(0, 0) = 10.0, m(0, 1) = 10.0, m(1, 0) = -10.0, m(1, 1) = 10.0;
        node({0, i}).modelMatrix = m;
    }
    const struct {
        Point point;
        bool inside;
    } cases[] = {
        {{0.0, 10.0}, true}, {{0.0, 1.0}, true}, {{9.0, 10.0}, true}, {{-9.5, 10.0}, true},
        {{8.0, 1.0}, false}, // inside the axis-aligned bounds, outside the square
        {{10.5, 10.0}, false}, {{0.0, -0.5}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::isInsideLeafFill(node({0, 0}), c.point), std::optional<bool>(c.inside))
            << c.point[0] << ", " << c.point[1];
    }
    // Outside the bounds of the turned frame a star is never inside; at its centre it is.
    EXPECT_EQ(Detail::isInsideLeafFill(node({0, 1}), {30.0, 10.0}), std::optional<bool>(false));
    EXPECT_EQ(Detail::isInsideLeafFill(node({0, 1}), {0.0, 10.0}), std::optional<bool>(true));
}

TEST_F(PageNodeHitTests, ASuperellipseExponentBelowFiveHundredthsActsAsFiveHundredths) {
    // Centred on the origin, so the unit space is the canvas itself; the
    // point lies inside the shape of exponent 0.05 and outside that of 0.04.
    setPage({layer(Data::PageSuperellipseShape{})});
    place({0, 0}, -1.0, -1.0, 2.0, 2.0);
    const struct {
        double exponent;
        Point point;
        bool inside;
    } cases[] = {
        {0.04, {1e-3, 1e-13}, true}, {0.05, {1e-3, 1e-13}, true}, {0.01, {1e-3, 1e-13}, true},
        {0.04, {0.5, 0.5}, false},   {2.0, {0.5, 0.5}, true},     {2.0, {0.75, 0.75}, false},
        {0.04, {1.01, 0.0}, false},
    };
    for (const auto& c : cases) {
        shapeOf<Data::PageSuperellipseShape>({0, 0}).exponent = c.exponent;
        EXPECT_EQ(Detail::isInsideLeafFill(node({0, 0}), c.point), std::optional<bool>(c.inside))
            << c.exponent << " at " << c.point[0] << ", " << c.point[1];
    }
}

TEST_F(PageNodeHitTests, PolygonsAndStarsAnswerThroughTheirPolygrams) {
    // A square (four points) and a five-pointed star, both in 20 × 20 at the origin.
    setPage({layer(Data::PagePolygonShape{}), layer(Data::PageStarShape{})});
    place({0, 0}, 0.0, 0.0, 20.0, 20.0);
    place({0, 1}, 0.0, 0.0, 20.0, 20.0);
    shapeOf<Data::PagePolygonShape>({0, 0}).points = 4;
    shapeOf<Data::PageStarShape>({0, 1}).incircleRadius = 0.3;
    const struct {
        std::size_t index;
        Point point;
        bool inside;
    } cases[] = {
        {0, {10.0, 10.0}, true},  {0, {10.0, 1.0}, true},  // towards the top vertex
        {0, {1.5, 1.5}, false},                             // the square stands on a vertex
        {1, {10.0, 10.0}, true},  {1, {10.0, 1.0}, true},  // the top point of the star
        {1, {10.0, 18.0}, false},                           // between the two lower points
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::isInsideLeafFill(node({0, c.index}), c.point), std::optional<bool>(c.inside))
            << c.index << ": " << c.point[0] << ", " << c.point[1];
    }
}

TEST_F(PageNodeHitTests, OnlyAShapeInAVectorOrMaskGroupIsAShapeOfAHolder) {
    setPage({layer(Data::PageVectorGroup{}, {layer(Data::PageRectangleShape{}), layer(Data::PageGroup{})}),
             layer(Data::PageMaskGroup{}, {layer(Data::PageTextShape{})}),
             layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{})}), layer(Data::PagePathShape{})});
    EXPECT_TRUE(Detail::isShapeOfHolder(node({0, 0, 0}), &node({0, 0})));
    EXPECT_FALSE(Detail::isShapeOfHolder(node({0, 0, 1}), &node({0, 0})));
    EXPECT_TRUE(Detail::isShapeOfHolder(node({0, 1, 0}), &node({0, 1})));
    EXPECT_FALSE(Detail::isShapeOfHolder(node({0, 2, 0}), &node({0, 2})));
    EXPECT_FALSE(Detail::isShapeOfHolder(node({0, 3}), &node({0})));
    EXPECT_FALSE(Detail::isShapeOfHolder(node({0, 0, 0}), nullptr));
}

TEST(HitShapeReach, TheFarthestRingWithTheToleranceAsItsLeastHalfWidth) {
    const HitShape shape = strokeOnly({Disc{{3.0, 4.0}, 1.0}, Disc{{0.0, 0.0}, -2.0}, Disc{{-1.0, 0.0}, 6.5}});
    EXPECT_DOUBLE_EQ(Detail::hitShapeReach(&shape), 7.5);
    EXPECT_DOUBLE_EQ(Detail::hitShapeReach(&shape, 3.0), 8.0);
    const HitShape negative = strokeOnly({Disc{{0.0, 0.0}, -2.0}});
    EXPECT_DOUBLE_EQ(Detail::hitShapeReach(&negative), 0.0);
    EXPECT_DOUBLE_EQ(Detail::hitShapeReach(&negative, -5.0), 0.0);
    EXPECT_DOUBLE_EQ(Detail::hitShapeReach(static_cast<const HitShape*>(nullptr), 3.0), 0.0);
    const HitShape none = filling();
    EXPECT_DOUBLE_EQ(Detail::hitShapeReach(&none, 3.0), 0.0);
}

} // namespace
