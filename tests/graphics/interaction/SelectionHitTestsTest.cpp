// The box and structure tests of the selection: eligibility, line guides,
// boxes touching leaves and page nodes, selectability, and the page layers
// under a point.

#include "TarvoCore/graphics/interaction/SelectionHitTests.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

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

// ---- The indexed searches against the walk over every node ----------------------

// A fixed linear congruential sequence, the same on every platform.
struct Sequence {
    std::uint64_t state = 0x5eed;
    double next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * 0x1p-53;
    }
    // On a half-unit lattice, so that points fall on edges and corners.
    double lattice(double extent) { return std::floor(next() * extent * 2.0) / 2.0; }
};

// A layer placed by its transform: scaled, turned by `angle` degrees about
// its centre, moved to (x, y).
[[nodiscard]] Data::PageLayer placedLayer(Data::PageLayerContentVariant content, double x, double y, double w, double h,
                                          double angle = 0.0, std::vector<Data::PageLayer> children = {}) {
    Data::PageLayer made = layer(std::move(content), std::move(children));
    made.transform.scale.x = Data::makeExpression(w);
    made.transform.scale.y = Data::makeExpression(h);
    made.transform.centerRotate.angle = Data::makeExpression(angle);
    made.transform.translate.x = Data::makeExpression(x);
    made.transform.translate.y = Data::makeExpression(y);
    return made;
}

[[nodiscard]] Data::PagePathShape pathOf(std::string_view text) {
    Data::PagePathShape shape;
    shape.path.unserialise(text);
    return shape;
}

class IndexedSearches : public HitFixture {
protected:
    // 60 layers on a 200 × 200 page: rectangles, stars, paths (bulging past
    // their unit square, open, mirrored, turned), groups and vector groups
    // with children, line guides, lights, hidden and locked layers.
    void SetUp() override {
        std::vector<Data::PageLayer> layers;
        for (int i = 0; i < 60; ++i) {
            const double x = random.lattice(200.0), y = random.lattice(200.0);
            const double w = 2.0 + random.lattice(30.0), h = 2.0 + random.lattice(30.0);
            const double angle = i % 7 == 3 ? 30.0 : 0.0;
            switch (i % 10) {
            case 0:
                layers.push_back(placedLayer(pathOf("M 0 0 C -0.5 2 1.5 2 1 0 Z"), x, y, w, h, angle));
                break;
            case 1:
                layers.push_back(placedLayer(pathOf("M 0 0 L 1 0 L 0.5 1"), x, y, -w, h));
                break;
            case 2:
                layers.push_back(placedLayer(Data::PageStarShape{}, x, y, w, h, angle));
                break;
            case 3:
                layers.push_back(placedLayer(Data::PageGroup{}, 0.0, 0.0, 1.0, 1.0, 0.0,
                                             {placedLayer(Data::PageRectangleShape{}, x, y, w, h),
                                              placedLayer(pathOf("M 0 0 L 1 1 L 0 1 Z"), x + 5.0, y, w, h, angle)}));
                break;
            case 4:
                layers.push_back(placedLayer(Data::PageVectorGroup{}, 0.0, 0.0, 1.0, 1.0, 0.0,
                                             {placedLayer(Data::PageRectangleShape{}, x, y, w, h),
                                              placedLayer(Data::PageSuperellipseShape{}, x, y + 10.0, w, h)}));
                break;
            case 5:
                layers.push_back(placedLayer(Data::PageLineGuide{}, x, y, 40.0, 1.0, i % 20 == 5 ? 45.0 : 0.0));
                break;
            case 6:
                layers.push_back(placedLayer(Data::PagePointLight{}, x, y, w, h));
                break;
            case 7:
                layers.push_back(placedLayer(Data::PageRectangleShape{}, x, y, w, h, angle));
                layers.back().hidden = i % 20 == 7;
                layers.back().locked = i % 20 == 17;
                break;
            default:
                layers.push_back(placedLayer(Data::PageRectangleShape{}, x, y, w, h, angle));
                break;
            }
        }
        setPage(std::move(layers));
        // The vector groups draw strokes around their shapes.
        for (std::size_t i = 4; i < 60; i += 10) {
            attach({0, i}, strokeOnly({Disc{{1.0, 0.0}, 2.0}}));
        }
    }

    // Points and boxes at random; every answer through the index is the walk's.
    void expectSameAnswers(const std::string& stage, std::size_t atLeast = 300) {
        std::size_t found = 0;
        for (int k = 0; k < 300; ++k) {
            const Point p = k % 3 == 0 ? Point{random.lattice(200.0), random.lattice(200.0)}
                                       : Point{random.next() * 220.0 - 10.0, random.next() * 220.0 - 10.0};
            const double tolerance = k % 4 == 0 ? 0.0 : (k % 4 == 1 ? 3.0 : 9.0);
            const IndexPathList walked = Detail::findInterceptingPageLayersByWalk(controller, p, 9.0, tolerance);
            EXPECT_EQ(Detail::findInterceptingPageLayers(controller, p, 9.0, tolerance), walked)
                << stage << " point " << p[0] << ", " << p[1] << " within " << tolerance;
            found += walked.size();
        }
        for (int k = 0; k < 100; ++k) {
            const Point a{random.next() * 220.0 - 10.0, random.next() * 220.0 - 10.0};
            const double w = random.lattice(60.0), h = random.lattice(60.0);
            const Box b = box(a[0], a[1], a[0] + w, a[1] + h);
            const IndexPathList walked = Detail::findTouchedPageLayersByWalk(controller, b);
            EXPECT_EQ(Detail::findTouchedPageLayers(controller, b), walked)
                << stage << " box " << a[0] << ", " << a[1] << " size " << w << " × " << h;
            found += walked.size();
        }
        // The table is worth its name: the searches find plenty.
        EXPECT_GE(found, atLeast) << stage;
    }

    Sequence random;
};

TEST_F(IndexedSearches, RandomPagesAnswerAsTheWalk) {
    expectSameAnswers("placed");

    // Shown paths other than the page: a group alone, the page and a group,
    // nothing.
    controller.shownPagePaths = IndexPathList{{0, 3}};
    expectSameAnswers("a group shown", 10);
    controller.shownPagePaths = IndexPathList{{0, 13}, {0}};
    expectSameAnswers("the page and a group shown");
    controller.shownPagePaths.clear();
    for (int k = 0; k < 20; ++k) {
        const Point p{random.next() * 200.0, random.next() * 200.0};
        EXPECT_EQ(Detail::findInterceptingPageLayers(controller, p, 9.0, 3.0), IndexPathList{});
    }
    controller.shownPagePaths = IndexPathList{{0}};
}

TEST_F(IndexedSearches, MovedHiddenLockedAndDeletedLayersAnswerAsTheWalk) {
    expectSameAnswers("placed");
    // Moving through the controller: leaves, a group's child, a group.
    for (const IndexPath& path : {IndexPath{0, 2}, IndexPath{0, 8}, IndexPath{0, 3, 1}, IndexPath{0, 13}, IndexPath{0, 10}}) {
        controller.setModelMatrixAt(path, frame(random.lattice(200.0), random.lattice(200.0), 15.0, 12.0));
    }
    expectSameAnswers("moved");
    // Hiding and locking; a hidden group and a locked vector group hide what
    // they hold.
    const auto flag = [&](const IndexPath& path, bool hidden, bool locked) {
        controller.modifyPageLayerAt(path, Controller::PageLayerFunction([&](Data::PageLayer& made) {
                                         made.hidden = made.hidden || hidden;
                                         made.locked = made.locked || locked;
                                         return true;
                                     }));
    };
    flag({0, 9}, true, false);
    flag({0, 19}, false, true);
    flag({0, 23, 0}, true, false);
    flag({0, 43}, true, false);
    flag({0, 24}, false, true);
    expectSameAnswers("hidden and locked");
    // Deleting: the paths after them move up.
    controller.deletePageLayersAt(IndexPathList{{0, 1}, {0, 14}, {0, 33, 0}});
    expectSameAnswers("deleted");
    // Written by hand and announced.
    place({0, 0}, 100.0, 100.0, 30.0, 30.0);
    attach({0, 22}, strokeOnly({Disc{{0.0, 0.0}, 6.0}}));
    expectSameAnswers("placed by hand");
}

TEST_F(SelectionHitTests, AnnouncedWritesByHandReachTheIndex) {
    setPage({layer(Data::PageRectangleShape{}), layer(Data::PageRectangleShape{})});
    place({0, 0}, 0.0, 0.0, 10.0, 10.0);
    place({0, 1}, 50.0, 0.0, 10.0, 10.0);
    EXPECT_EQ(Detail::findInterceptingPageLayers(controller, {5.0, 5.0}, 9.0, 0.0), (IndexPathList{{0, 0}}));
    place({0, 1}, 0.0, 0.0, 10.0, 10.0);
    EXPECT_EQ(Detail::findInterceptingPageLayers(controller, {5.0, 5.0}, 9.0, 0.0), (IndexPathList{{0, 0}, {0, 1}}));
    EXPECT_EQ(Detail::findTouchedPageLayers(controller, box(55.0, 5.0, 56.0, 6.0)), IndexPathList{});
    // A point or tolerance that is not finite takes the walk.
    EXPECT_EQ(Detail::findInterceptingPageLayers(controller, {5.0, 5.0}, 9.0, std::numeric_limits<double>::quiet_NaN()),
              (IndexPathList{{0, 0}, {0, 1}}));
    EXPECT_EQ(Detail::findTouchedPageLayers(controller, box(-std::numeric_limits<double>::infinity(), 0.0, 1.0, 1.0)),
              (IndexPathList{{0, 0}, {0, 1}}));
}

} // namespace
