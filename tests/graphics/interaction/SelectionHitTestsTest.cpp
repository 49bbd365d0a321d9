// The box and structure tests of the selection: eligibility, line guides,
// boxes touching leaves and page nodes, selectability, and the page layers
// under a point.

#include "TarvoCore/graphics/interaction/SelectionHitTests.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace HitTest;
namespace Detail = TarvoCore::Graphics::Interaction::Support::Detail;
using Box = Detail::HitBox;

[[nodiscard]] Box box(double x0, double y0, double x1, double y1) { return Box{Point{x0, y0}, Point{x1, y1}}; }

class SelectionHitTests : public HitFixture {};

TEST_F(SelectionHitTests, EligibilityLeavesOutHiddenTransparentAndLockedLayers) {
    setPage({layer(Data::PageRectangleShape{}), layer(Data::PageRectangleShape{}, {}, true),
             layer(Data::PageRectangleShape{}, {}, false, true), layer(Data::PageRectangleShape{})});
    const struct {
        float opacity;
        bool eligible;
    } opacities[] = {{1.0f, true}, {0.0f, false}, {1e-7f, false}, {-1e-7f, false}, {2e-7f, true}, {-0.5f, true}};
    for (const auto& c : opacities) {
        node({0, 3}).compositing.opacity = c.opacity;
        EXPECT_EQ(Detail::isEligibleNode(node({0, 3})), c.eligible) << c.opacity;
    }
    EXPECT_TRUE(Detail::isEligibleNode(node({0, 0})));
    EXPECT_FALSE(Detail::isEligibleNode(node({0, 1})));
    EXPECT_FALSE(Detail::isEligibleNode(node({0, 2})));
    EXPECT_TRUE(Detail::isEligibleNode(node({0})));
}

TEST_F(SelectionHitTests, ALineGuideIsPickedAlongItsWholeLine) {
    setPage({layer(Data::PageLineGuide{})});
    // The guide's unit square spans x 0 to 100 at y 50 to 51: its line is y = 50.5.
    place({0, 0}, 0.0, 50.0, 100.0, 1.0);
    const struct {
        Point point;
        double tolerance;
        bool picked;
    } cases[] = {
        {{50.0, 50.5}, 0.0, true},  {{10000.0, 52.0}, 9.0, true}, {{-1e6, 59.5}, 9.0, true},
        {{10000.0, 60.0}, 9.0, false}, {{50.0, 41.0}, 9.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::isNearGuideLine(node({0, 0}), c.point, c.tolerance), c.picked)
            << c.point[0] << ", " << c.point[1];
    }
    // A guide without length is a point: only its centre's distance counts.
    node({0, 0}).modelMatrix = frame(50.0, 50.0, 0.0, 1.0);
    EXPECT_TRUE(Detail::isNearGuideLine(node({0, 0}), {50.0, 53.0}, 3.0));
    EXPECT_FALSE(Detail::isNearGuideLine(node({0, 0}), {54.0, 50.5}, 3.0));
}

// A vector group (0, 0) around a 20 × 20 rectangle at the origin, and a text (0, 1).
class BoxTouch : public SelectionHitTests {
protected:
    void SetUp() override {
        setPage({layer(Data::PageVectorGroup{}, {layer(Data::PageRectangleShape{})}), layer(Data::PageTextShape{})});
        place({0, 0}, 0.0, 0.0, 20.0, 20.0);
        place({0, 0, 0}, 0.0, 0.0, 20.0, 20.0);
    }
    [[nodiscard]] bool touches(const HitShape& shape, const Box& b) {
        return Detail::isTouchingLeafNode(node({0, 0, 0}), &shape, b);
    }
};

TEST_F(BoxTouch, ABoxEnclosingTheUnitSquareTouchesWhateverTheFill) {
    shapeOf<Data::PageRectangleShape>({0, 0, 0}).endAngle = 0.0; // nothing is filled
    EXPECT_TRUE(Detail::isTouchingLeafNode(node({0, 0, 0}), nullptr, box(-1.0, -1.0, 21.0, 21.0)));
    EXPECT_TRUE(Detail::isTouchingLeafNode(node({0, 0, 0}), nullptr, box(0.0, 0.0, 20.0, 20.0)));
    EXPECT_FALSE(Detail::isTouchingLeafNode(node({0, 0, 0}), nullptr, box(1.0, 1.0, 21.0, 21.0)));
}

TEST_F(BoxTouch, FilledInteriorsTouchStrokedOnesOnlyAcrossTheBand) {
    const HitShape stroked = strokeOnly({Disc{{0.0, 0.0}, 2.0}});
    const HitShape filled = filling({Disc{{0.0, 0.0}, 2.0}});
    const struct {
        Box b;
        bool filledTouch;
        bool strokedTouch;
    } cases[] = {
        {box(8.0, 8.0, 12.0, 12.0), true, false},     // well inside
        {box(1.0, 8.0, 3.0, 12.0), true, true},       // within the band of the left edge
        {box(-3.0, 8.0, -1.0, 12.0), true, true},     // outside, within the band
        {box(-6.0, 8.0, -4.5, 12.0), false, false},   // beyond the band
        {box(30.0, 30.0, 40.0, 40.0), false, false},  // rejected by the boxes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(touches(filled, c.b), c.filledTouch) << "filled " << c.b.min[0] << ", " << c.b.min[1];
        EXPECT_EQ(touches(stroked, c.b), c.strokedTouch) << "stroked " << c.b.min[0] << ", " << c.b.min[1];
    }
    // Without a hit shape the material fills: only the inside counts.
    EXPECT_TRUE(Detail::isTouchingLeafNode(node({0, 0, 0}), nullptr, box(8.0, 8.0, 12.0, 12.0)));
    EXPECT_FALSE(Detail::isTouchingLeafNode(node({0, 0, 0}), nullptr, box(-3.0, 8.0, -1.0, 12.0)));
    // A stroked material without rings touches nothing but an enclosed unit square.
    EXPECT_FALSE(touches(strokeOnly({}), box(1.0, 8.0, 3.0, 12.0)));
    EXPECT_TRUE(touches(strokeOnly({}), box(-1.0, -1.0, 21.0, 21.0)));
}

TEST_F(BoxTouch, ARingOffsetTouchesNearTheDisplacedCopy) {
    const HitShape moved = strokeOnly({Disc{{10.0, 0.0}, 2.0}});
    EXPECT_TRUE(touches(moved, box(29.0, 9.0, 31.0, 11.0)));  // the copy's right edge at x = 30
    EXPECT_FALSE(touches(moved, box(19.0, 9.0, 21.0, 11.0))); // the layer's own edge lies inside the copy
    EXPECT_FALSE(touches(moved, box(35.0, 9.0, 36.0, 11.0)));
    // A negative radius counts as 0: a box across the copy's rounded corner
    // (centre (25, 5), radius 5) still straddles its outline.
    Nodes::NodeContent<Backend, Data::PageRectangleShape>& shape = shapeOf<Data::PageRectangleShape>({0, 0, 0});
    shape.topLeftRadius = shape.topRightRadius = shape.bottomLeftRadius = shape.bottomRightRadius = 5.0;
    const HitShape thin = strokeOnly({Disc{{10.0, 0.0}, -4.0}});
    EXPECT_TRUE(touches(thin, box(26.0, 1.0, 29.5, 4.0)));
    EXPECT_FALSE(touches(thin, box(30.5, 9.0, 31.5, 11.0)));
}

TEST_F(BoxTouch, TextIsTouchedThroughItsOrientedBox) {
    // A diamond: the unit square turned by 45 degrees, corners (0, 0), (10, 10), (0, 20), (-10, 10).
    Matrix4 m = Matrix4::identity();
    m(0, 0) = 10.0, m(0, 1) = 10.0, m(1, 0) = -10.0, m(1, 1) = 10.0;
    node({0, 1}).modelMatrix = m;
    const struct {
        Box b;
        bool touched;
    } cases[] = {
        {box(-1.0, 9.0, 1.0, 11.0), true},
        {box(6.0, 1.0, 8.0, 3.0), false}, // inside the axis-aligned bounds, outside the diamond
        {box(9.0, 9.0, 12.0, 12.0), true},
        {box(11.0, 0.0, 15.0, 5.0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::isTouchingPageNode(node({0, 1}), &node({0}), c.b), c.touched) << c.b.min[0];
    }
    // A text without height: the zero axis leaves a line from (0, 0) to (20, 0).
    node({0, 1}).modelMatrix = frame(0.0, 0.0, 20.0, 0.0);
    EXPECT_TRUE(Detail::isTouchingPageNode(node({0, 1}), &node({0}), box(5.0, -1.0, 6.0, 1.0)));
    EXPECT_FALSE(Detail::isTouchingPageNode(node({0, 1}), &node({0}), box(5.0, 1.0, 6.0, 2.0)));
}

TEST_F(SelectionHitTests, APathIsTouchedByItsOutlineOrWhereItHoldsTheBoxCorner) {
    // A triangle (0, 0), (20, 0), (0, 20), drawn without a closing letter.
    setPage({layer(Data::PageVectorGroup{}, {pathLayer("M 0 0 L 1 0 L 0 1")})});
    place({0, 0}, 0.0, 0.0, 20.0, 20.0);
    Node& path = place({0, 0, 0}, 0.0, 0.0, 20.0, 20.0);
    const HitShape stroked = strokeOnly({Disc{{0.0, 0.0}, 1.0}});
    const HitShape filled = filling();
    const struct {
        Box b;
        bool bare, filledTouch, strokedTouch;
    } cases[] = {
        {box(4.0, 4.0, 5.0, 5.0), true, true, false},       // inside, away from the outline
        {box(15.0, 15.0, 16.0, 16.0), false, false, false}, // inside the unit square, outside the triangle
        {box(9.5, 9.5, 10.5, 10.5), true, true, true},      // across the diagonal, a drawn segment
        {box(-0.5, 9.5, 0.5, 10.5), true, true, false},     // across the closing line, drawn only when filled
        {box(10.0, -0.5, 11.0, 0.5), true, true, true},     // across the bottom edge
        {box(10.0, 1.5, 11.0, 2.0), true, true, false},     // inside, beyond the stroke's radius
        {box(10.0, -1.5, 11.0, -0.5), false, false, true},  // outside, within the stroke's radius
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::isTouchingLeafNode(path, nullptr, c.b), c.bare) << "bare " << c.b.min[0];
        EXPECT_EQ(Detail::isTouchingLeafNode(path, &filled, c.b), c.filledTouch) << "filled " << c.b.min[0];
        EXPECT_EQ(Detail::isTouchingLeafNode(path, &stroked, c.b), c.strokedTouch) << "stroked " << c.b.min[0];
    }
}

TEST_F(SelectionHitTests, EmptyGroupsGuidesAndLightsAreNeverTouched) {
    setPage({layer(Data::PageGroup{}), layer(Data::PageLineGuide{}), layer(Data::PageGridGuide{}),
             layer(Data::PagePointLight{}), layer(Data::PageIrradianceLight{}),
             layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{}, {}, false, true)}),
             layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{}, {}, true)})});
    const Box everything = box(-1e6, -1e6, 1e6, 1e6);
    for (std::size_t i = 0; i < 5; ++i) {
        place({0, i}, 0.0, 0.0, 20.0, 20.0);
        EXPECT_FALSE(Detail::isTouchingPageNode(node({0, i}), &node({0}), everything)) << i;
    }
    // A locked child still makes its group touched; a hidden one does not.
    for (std::size_t i = 5; i < 7; ++i) {
        place({0, i}, 0.0, 0.0, 20.0, 20.0);
        place({0, i, 0}, 0.0, 0.0, 20.0, 20.0);
    }
    EXPECT_TRUE(Detail::isTouchingPageNode(node({0, 5}), &node({0}), box(5.0, 5.0, 6.0, 6.0)));
    EXPECT_FALSE(Detail::isTouchingPageNode(node({0, 6}), &node({0}), box(5.0, 5.0, 6.0, 6.0)));
    // Outside the group's raster box nothing inside it is looked at.
    node({0, 5}).rasterMatrix = frame(100.0, 100.0, 1.0, 1.0);
    EXPECT_FALSE(Detail::isTouchingPageNode(node({0, 5}), &node({0}), box(5.0, 5.0, 6.0, 6.0)));
}

TEST_F(SelectionHitTests, AnIncludeIsTouchedThroughItsRasterBox) {
    setPage({layer(Data::PageImageInclude{})});
    Node& include = node({0, 0});
    include.rasterMatrix = frame(10.0, 10.0, 10.0, 10.0);
    include.modelMatrix = frame(500.0, 500.0, 10.0, 10.0);
    EXPECT_TRUE(Detail::isTouchingPageNode(include, &node({0}), box(19.0, 19.0, 25.0, 25.0)));
    EXPECT_TRUE(Detail::isTouchingPageNode(include, &node({0}), box(20.0, 20.0, 25.0, 25.0)));
    EXPECT_FALSE(Detail::isTouchingPageNode(include, &node({0}), box(500.0, 500.0, 510.0, 510.0)));
}

TEST_F(SelectionHitTests, LeafSidesSampleTheBoxInsideTheUnitBounds) {
    setPage({layer(Data::PageRectangleShape{})});
    place({0, 0}, 0.0, 0.0, 20.0, 20.0);
    const struct {
        Box b;
        double tolerance;
        Detail::LeafSides sides;
    } cases[] = {
        {box(5.0, 5.0, 15.0, 15.0), 0.0, {true, false}},
        {box(-5.0, 5.0, 5.0, 15.0), 0.0, {true, false}},  // clipped to the unit bounds
        {box(-5.0, 5.0, 5.0, 15.0), 2.0, {true, true}},   // the grown bounds reach outside
        {box(30.0, 5.0, 40.0, 15.0), 2.0, {false, false}}, // nothing left after clipping
        {box(21.0, 5.0, 22.0, 15.0), 2.0, {false, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::leafSidesIn(node({0, 0}), c.b, c.tolerance), c.sides) << c.b.min[0] << " " << c.tolerance;
    }
}

TEST_F(SelectionHitTests, GroupsOfLightsAreNotSelectable) {
    std::vector<Data::PageLayer> lights;
    for (int i = 0; i < 5; ++i) {
        lights.push_back(layer(Data::PagePointLight{}));
    }
    std::vector<Data::PageLayer> mixed = lights;
    mixed.insert(mixed.begin() + 3, layer(Data::PageStarShape{}));
    setPage({layer(Data::PageGroup{}, lights), layer(Data::PageGroup{}, mixed),
             layer(Data::PageGroup{}, {layer(Data::PageVectorGroup{}, {layer(Data::PageDistantLight{})})}),
             layer(Data::PageGroup{}), layer(Data::PageIrradianceLight{}), layer(Data::PageLineGuide{})});
    const bool selectable[] = {false, true, false, false, false, true};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Detail::isSelectable(node({0, i})), selectable[i]) << i;
        EXPECT_EQ(Detail::isSelectable(node({0, i}), true), selectable[i]) << i;
    }
}

TEST_F(SelectionHitTests, TheLayersUnderAPointAtEveryDepth) {
    setPage({layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{}), layer(Data::PageRectangleShape{})}),
             layer(Data::PageRectangleShape{}, {}, false, true),
             layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{})}, true),
             layer(Data::PageLineGuide{}), layer(Data::PageGroup{}), layer(Data::PageRectangleShape{})});
    place({0, 0}, 0.0, 0.0, 20.0, 20.0);
    place({0, 0, 0}, 0.0, 0.0, 10.0, 20.0);
    place({0, 0, 1}, 5.0, 0.0, 15.0, 20.0);
    place({0, 1}, 0.0, 0.0, 20.0, 20.0); // locked
    place({0, 2}, 0.0, 0.0, 20.0, 20.0); // hidden
    place({0, 2, 0}, 0.0, 0.0, 20.0, 20.0);
    place({0, 3}, 0.0, 100.0, 20.0, 1.0); // the line y = 100.5
    place({0, 4}, 0.0, 0.0, 20.0, 20.0);
    place({0, 5}, 40.0, 0.0, 20.0, 20.0);
    const struct {
        Point point;
        IndexPathList found;
    } cases[] = {
        {{7.0, 10.0}, {{0, 0}, {0, 0, 0}, {0, 0, 1}}},
        {{2.0, 10.0}, {{0, 0}, {0, 0, 0}}},
        {{50.0, 10.0}, {{0, 5}}},
        {{5000.0, 105.0}, {{0, 3}}}, // the guide's line, far beyond its ends
        {{30.0, 10.0}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::findInterceptingPageLayers(controller, c.point, 9.0, 3.0), c.found)
            << c.point[0] << ", " << c.point[1];
    }
    // Nothing on a page that is not shown.
    controller.shownPagePaths.clear();
    EXPECT_EQ(Detail::findInterceptingPageLayers(controller, {7.0, 10.0}, 9.0, 3.0), IndexPathList{});
}

} // namespace
