/*
 * Builds render nodes from small layer trees and checks what the nodes derive from them: raster
 * boxes, flags, textures, flattening, and which changed trees they can be rebound to. In most
 * tests a layer goes through the fixture's build and the node's fields, or its raster at some
 * scale, are compared with exact values; two tests fill a NodeData matrix by hand instead. A node
 * keeps pointing at its layer, so the tests keep layers alive beside their nodes and can edit a
 * layer and then have the node update.
 */
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include "graphics/document/nodes/NodeTestSupport.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <variant>

namespace TarvoCore::Tests::Nodes {
namespace {

using N::NodeFlag;

// Takes the origin from the (3, i) entries and the extents from the diagonal, which describes the
// box fully only when the matrix has no rotation or shear.
[[nodiscard]] std::array<double, 6> boxOf(Node const& node) {
    Math::double4x4 const& m = node.rasterMatrix;
    return {m(3, 0), m(3, 1), m(3, 2), m(0, 0), m(1, 1), m(2, 2)};
}

TEST_F(NodeFixture, ChildlessLayerBoxHasIntegerCornersAndExtentsOfAtLeastOne) {
    struct Case {
        double scale;
        std::array<double, 6> box; // origin x, y, z, extents x, y, z
    };
    // Corners are rounded outwards. Scale 2 at 0.5 spans 0.5 to 2.5 in x and y, so 0 to 3, but 0
    // to 2 in z, where there is no offset. With scale 0 the z span is empty and its extent is
    // raised to 1.
    Case const cases[] = {
        {0.2, {0, 0, 0, 1, 1, 1}},
        {0.0, {0, 0, 0, 1, 1, 1}},
        {2.0, {0, 0, 0, 3, 3, 2}},
    };
    for (Case const& c : cases) {
        Data::PageLayer layer = makeLayer(Data::PageRectangleShape{}, c.scale, 0.5, 0.5);
        Node const node = build(layer);
        EXPECT_EQ(boxOf(node), c.box) << "scale " << c.scale;
    }
}

TEST_F(NodeFixture, EmptyGroupsDropOutOfUnions) {
    Data::PageLayer group = makeLayer();
    addChild(group, makeLayer(Data::PageRectangleShape{}, 10.0, 5.0, 5.0));
    addChild(group, makeLayer(Data::PageGroup{}, 1.0, 100.0, 100.0)); // empty: left out
    Node const node = build(group);
    // Just the rectangle's 5 to 15 counts; the empty group at 100 would have stretched the box far
    // beyond it.
    EXPECT_EQ(boxOf(node), (std::array<double, 6>{5, 5, 0, 10, 10, 10}));
    // A RasterRect is an origin and a size: 5 to 15 doubled is 10 to 30, so the size is 20.
    EXPECT_EQ(node.rasterAt(2.0), (N::RasterRect{{10, 10}, {20, 20}}));

    // A group of empty groups falls back to its own unit square.
    Data::PageLayer hollow = makeLayer(Data::PageGroup{}, 4.0, 1.0, 1.0);
    addChild(hollow, makeLayer());
    Node const fallback = build(hollow);
    EXPECT_EQ(boxOf(fallback), (std::array<double, 6>{1, 1, 0, 4, 4, 4}));
    EXPECT_EQ(fallback.rasterAt(1.0), (N::RasterRect{{1, 1}, {4, 4}}));
}

TEST_F(NodeFixture, FlagsFollowTheKind) {
    Data::MaterialLayer blur;
    blur.content = Data::MaterialBlurFilter{};
    Node const effect = build(blur, true);
    EXPECT_TRUE(effect.has(NodeFlag::effect));
    EXPECT_TRUE(effect.has(NodeFlag::shown));
    // An effect has no textures by design, so their absence must not be reported as a failure.
    EXPECT_FALSE(effect.has(NodeFlag::textureFailed));
    EXPECT_FALSE(effect.scalarTexture);
    EXPECT_FALSE(effect.colorTexture);
    EXPECT_EQ(effect.textureSize, (std::array<std::int32_t, 3>{0, 0, 0}));

    Data::PageLayer guide = makeLayer(Data::PageGridGuide{});
    EXPECT_TRUE(build(guide).has(NodeFlag::guide));

    Data::PageLayer image = makeLayer(Data::PageImageInclude{});
    Node const include = build(image);
    EXPECT_TRUE(include.has(NodeFlag::emptyInclude));
    EXPECT_FALSE(include.has(NodeFlag::effect));
}

TEST_F(NodeFixture, TexturesAreKeptWhileTheRasterSizeStays) {
    Data::MaterialLayer fill;
    fill.name = "Warm fill";
    fill.transform.scale.x = Data::makeExpression(8.0);
    fill.transform.scale.y = Data::makeExpression(4.0);
    Node node = build(fill, true);
    ASSERT_FALSE(node.has(NodeFlag::textureFailed));
    EXPECT_EQ(node.textureSize, (std::array<std::int32_t, 3>{8, 4, 1}));
    ASSERT_TRUE(node.colorTexture);
    EXPECT_FALSE(node.scalarTexture); // target None
    EXPECT_EQ(node.colorTexture.label(), "Warm fill");
    // Holding the old texture handle lets the comparisons tell a kept texture from a new one of
    // the same size.
    auto const before = node.colorTexture;
    node.reshapeDrawable(*context, *solvers);
    EXPECT_EQ(node.colorTexture, before);

    fill.transform.scale.x = Data::makeExpression(9.0);
    // The node sees the edited scale once its model matrix is computed again, so this must come
    // before the reshape, which compares raster sizes.
    node.initialiseModelMatrix(*solvers, Math::double4x4::identity());
    node.reshapeDrawable(*context, *solvers);
    EXPECT_NE(node.colorTexture, before);
    EXPECT_EQ(node.textureSize, (std::array<std::int32_t, 3>{9, 4, 1}));
}

TEST_F(NodeFixture, UnmakeableTexturesSetTextureFailed) {
    // Past the device's 16384, a division by zero, and an absurd scale: no
    // textures, never undefined behaviour.
    struct Case {
        const char* what;
        Data::ExpressionVariant scale;
    };
    // 16385 is one past the limit. The others check that huge and non-finite sizes are caught
    // before they are turned into integers.
    Case const cases[] = {
        {"16385", Data::makeExpression(16385.0)},
        {"1e300", Data::makeExpression(1e300)},
        {"infinity", Data::makeExpression(std::numeric_limits<double>::infinity())},
        {"NaN", Data::makeExpression(std::numeric_limits<double>::quiet_NaN())},
        {"1/0", Data::makeEquation("1/0")},
    };
    for (Case const& c : cases) {
        Data::MaterialLayer fill;
        fill.transform.scale.x = c.scale;
        Node const node = build(fill, true);
        if (std::string_view(c.what) == "1/0") {
            // The solver gives 0 for a non-finite equation: a 1-pixel texture.
            EXPECT_FALSE(node.has(NodeFlag::textureFailed)) << c.what;
            continue;
        }
        EXPECT_TRUE(node.has(NodeFlag::textureFailed)) << c.what;
        EXPECT_EQ(node.textureSize, (std::array<std::int32_t, 3>{0, 0, 0})) << c.what;
        EXPECT_FALSE(node.colorTexture) << c.what;
        // The results are not compared: these calls check that a node with an unusable matrix can
        // still be asked for its raster and reach.
        static_cast<void>(node.rasterAt(1.0));
        static_cast<void>(node.reachAt(1.0));
    }
}

TEST_F(NodeFixture, CanRebindOnlySameShapeOfTree) {
    Data::PageLayer group = makeLayer();
    Data::PageLayer& inner = addChild(group, makeLayer());
    addChild(inner, makeLayer(Data::PageRectangleShape{}));
    Node const node = build(group, true);

    Data::PageLayer same = group;
    EXPECT_TRUE(node.canRebind(same, true));
    EXPECT_FALSE(node.canRebind(same, false)); // only shown differs

    Data::PageLayer otherKind = group;
    // The tree keeps its shape and just the content kind differs, which is enough to refuse.
    otherKind.content = Data::PageMaskGroup{};
    EXPECT_FALSE(node.canRebind(otherKind, true));

    Data::PageLayer moreGrandchildren = group;
    // The extra layer sits two levels down, so a check that stopped at the direct children would
    // miss it.
    addChild(*moreGrandchildren.layerList[0], makeLayer(Data::PageStarShape{}));
    EXPECT_FALSE(node.canRebind(moreGrandchildren, true));
}

TEST_F(NodeFixture, RebindKeepsNodesAndPointsAtTheNewLayer) {
    Data::PageLayer group = makeLayer();
    addChild(group, makeLayer(Data::PageRectangleShape{}));
    Node node = build(group, true);
    Node const* child = &node.children[0];

    Data::PageLayer changed = group;
    changed.transform.translate.x = Data::makeExpression(7.0);
    // canRebind is asked first because rebindSubtree reuses the existing child nodes and so needs
    // a tree of the same shape.
    ASSERT_TRUE(node.canRebind(changed, true));
    node.rebindSubtree(*context, *solvers, allocator, changed, true, Math::double4x4::identity());
    EXPECT_EQ(&node.children[0], child);
    EXPECT_EQ(node.layer<Data::PageLayer>(), &changed);
    EXPECT_EQ(node.children[0].layer<Data::PageLayer>(), changed.layerList[0].get());
    // The 7 was set on the group, so the rebind also passes new matrices down to the children.
    EXPECT_EQ(node.children[0].modelMatrix(3, 0), 7.0);
}

TEST_F(NodeFixture, FlattensOnlyPlainGroupsWithoutMaskChildren) {
    struct Case {
        const char* what;
        double groupOpacity;
        double childOpacity;
        bool maskChild;
        bool flattens;
    };
    // Opacity of a group applies to its children's combined picture, so even 0.999 rules out
    // drawing them straight into the parent. A mask child rules it out too, unless it is so faint
    // that it is passed over.
    Case const cases[] = {
        {"plain", 1.0, 1.0, false, true},
        {"group opacity 0.999", 0.999, 1.0, false, false},
        {"mask child", 1.0, 1.0, true, false},
        {"mask child of opacity 1e-8 does not count", 1.0, 1e-8, true, true},
    };
    for (Case const& c : cases) {
        Data::PageLayer group = makeLayer();
        group.compositing.opacity = Data::makeExpression(c.groupOpacity);
        Data::PageLayer child = c.maskChild ? makeLayer(Data::PageMaskGroup{}) : makeLayer(Data::PageRectangleShape{});
        child.compositing.opacity = Data::makeExpression(c.childOpacity);
        child.compositing.alpha = Enum::AlphaCompositing::XOR; // shapes flatten with any mode
        // child has been moved from, so the next layer must be added through the reference to the
        // one now in the tree.
        Data::PageLayer& added = addChild(group, std::move(child));
        addChild(added, makeLayer(Data::PageRectangleShape{}));
        EXPECT_EQ(build(group).flattens(), c.flattens) << c.what;
    }
}

TEST_F(NodeFixture, ReachSkipsPassedOverChildren) {
    Data::PageLayer group = makeLayer();
    Data::PageLayer faint = makeLayer(Data::PageRectangleShape{});
    faint.compositing.opacity = Data::makeExpression(1e-8);
    addChild(group, std::move(faint));
    Node const node = build(group);
    EXPECT_TRUE(node.children[0].passedOver());
    // The one child is too faint to be drawn, so nothing is left to extend the reach.
    EXPECT_EQ(node.reachAt(1.0), (Math::int2{0, 0}));
}

TEST_F(NodeFixture, ModelTextTransformTakesTheScaleOut) {
    N::NodeData<Backend> data;
    data.modelMatrix(0, 0) = 2.0;
    data.modelMatrix(1, 1) = 3.0;
    data.modelMatrix(3, 0) = 10.0;
    data.modelMatrix(3, 1) = 20.0;
    N::TextTransform const plain = data.modelTextTransform(false);
    // The z entry was not set and counts as 1. The scale is returned apart, which leaves the
    // matrix with just the translation.
    EXPECT_EQ(plain.scale, (Math::double3{2.0, 3.0, 1.0}));
    Math::double4x4 expected = Math::double4x4::identity();
    expected(3, 0) = 10.0;
    expected(3, 1) = 20.0;
    EXPECT_EQ(plain.matrix, expected);

    N::TextTransform const flipped = data.modelTextTransform(true);
    expected(1, 1) = -1.0;
    // Flipping y would turn the box downwards from 20, so the origin moves by the full height: 20
    // + 3 = 23, and the box still covers 20 to 23.
    expected(3, 1) = 23.0;
    EXPECT_EQ(flipped.matrix, expected);

    // A zero axis keeps its (zero) scale instead of dividing by it.
    data.modelMatrix(2, 2) = 0.0;
    // Dividing here would be 0 / 0 and put NaN into the matrix.
    EXPECT_EQ(data.modelTextTransform(false).matrix(2, 2), 0.0);
}

TEST_F(NodeFixture, LocalAndModelRastersAtAScale) {
    N::NodeData<Backend> data;
    data.modelMatrix(0, 0) = 10.5;
    data.modelMatrix(1, 1) = 4.0;
    data.modelMatrix(3, 0) = 1.25;
    data.modelMatrix(3, 1) = -2.0;
    // In x, 1.25 to 11.75 doubled is 2.5 to 23.5, rounded outwards to 2 and 24, so the size is 22.
    // In y, -2 to 2 becomes -4 to 4, size 8.
    EXPECT_EQ(data.modelRasterAt(2.0), (N::RasterRect{{2, -4}, {22, 8}}));
    Math::double4x4 const local = data.localMatrixAt(2.0, Math::int2{2, -4});
    // The local matrix is scaled first and then shifted by the raster's origin: 2.5 - 2 = 0.5.
    // What remains is the fraction lost by rounding the corner.
    EXPECT_EQ(local(3, 0), 0.5);
    EXPECT_EQ(local(3, 1), 0.0);
    EXPECT_EQ(local(0, 0), 21.0);
}

TEST_F(NodeFixture, AnEmptyAllocatorThrowsOutOfTheConstructor) {
    Data::PageLayer fine = makeLayer();
    // Calling an empty std::function throws std::bad_function_call, and the exception must reach
    // the caller of build.
    allocator = nullptr;
    EXPECT_THROW(static_cast<void>(build(fine)), std::bad_function_call);
}

TEST_F(NodeFixture, MovedFromNodesHoldNothing) {
    Data::Material material;
    material.layerList.append().content = Data::MaterialColorGenerator{};
    Node node = build(material, true);
    ASSERT_EQ(node.children.size(), 1u);
    // Makes sure there is a child with a texture, so the move below has something to carry over.
    ASSERT_TRUE(node.children[0].colorTexture);
    Node moved = std::move(node);
    // The source is read again below on purpose: a moved-from node is expected to be empty, with
    // no children or texture left.
    EXPECT_TRUE(node.children.empty());
    EXPECT_FALSE(node.colorTexture);
    EXPECT_EQ(moved.children.size(), 1u);
    EXPECT_EQ(moved.kind(), N::materialKind);
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
