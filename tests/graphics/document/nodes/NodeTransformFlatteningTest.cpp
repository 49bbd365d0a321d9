/*
 * Checks that flattening a group moves its transform down into its leaves without moving anything
 * on the page. Each test edits the document first, builds a tree from it, flattens at a path whose
 * first index picks the page, and then reads the results back through references into the same
 * document, because flattening rewrites the layers' expressions as well as the nodes' matrices.
 * Keys and matrices are therefore saved before the call. Keys tell which parts were rewritten,
 * literals tell what was written.
 */
#include "TarvoCore/graphics/document/nodes/NodeTree.hpp"

#include "TarvoCore/data/LayerMatrix.hpp"
#include "graphics/document/nodes/NodeTestSupport.hpp"

#include <limits>
#include <vector>

namespace TarvoCore::Tests::Nodes {
namespace {

using Tree = N::NodeTree<Backend>;

// An expression that is no literal fails the test here, and the odd fallback value lets it run on
// to further checks instead of reading an empty optional.
[[nodiscard]] double literal(Data::ExpressionVariant const& e) {
    std::optional<double> const value = Data::literalValue(e);
    EXPECT_TRUE(value.has_value());
    return value.value_or(-12345.0);
}

// The keys of a transform, its parts and every component, in order.
[[nodiscard]] std::vector<std::uint64_t> keysOf(Data::LayerTransform const& t) {
    // The result has 21 entries: five for the transform and its parts, then sixteen for the
    // components. Comparing two such lists shows whether anything at all was rewritten.
    std::vector<std::uint64_t> keys{t.key.value, t.scale.key.value, t.centerShear.key.value,
                                    t.centerRotate.key.value, t.translate.key.value};
    for (Data::ExpressionVariant const* e :
         {&t.scale.x, &t.scale.y, &t.scale.z, &t.centerShear.xy, &t.centerShear.yx, &t.centerShear.xz,
          &t.centerShear.zx, &t.centerShear.yz, &t.centerShear.zy, &t.centerRotate.x, &t.centerRotate.y,
          &t.centerRotate.z, &t.centerRotate.angle, &t.translate.x, &t.translate.y, &t.translate.z}) {
        keys.push_back(std::visit([](auto const& v) { return v.key.value; }, *e));
    }
    return keys;
}

class FlatteningFixture : public NodeFixture {
protected:
    Data::Document document;

    // The tree is built from the document as it stands, so edits to layers belong before this
    // call.
    [[nodiscard]] Tree makeTree() {
        Tree tree(context, solvers, allocator);
        tree.insertNodes(document.pageList, Math::double4x4::identity());
        return tree;
    }
};

TEST_F(FlatteningFixture, ARotatedGroupHandsItsRotationToItsLeaf) {
    Data::PageLayer& group = addChild(document.pageList.append(), makeLayer(Data::PageGroup{}, 1.0));
    group.transform.centerRotate.angle = Data::makeExpression(30.0);
    Data::PageLayer& leaf = addChild(group, makeLayer(Data::PageRectangleShape{}));
    Foundation::Hash::Key const scaleKey = leaf.transform.scale.key;
    Foundation::Hash::Key const rotateKey = leaf.transform.centerRotate.key;
    Tree tree = makeTree();
    // This has to be a copy: flattening updates the node's matrix in place, and a reference would
    // compare the new matrix with itself.
    Math::double4x4 const before = tree.roots[0].children[0].children[0].modelMatrix;

    tree.flattenTransformSubtree({0, 0});

    EXPECT_TRUE(Data::literalValues(group.transform).has_value());
    EXPECT_EQ(literal(group.transform.centerRotate.angle), 0.0);
    EXPECT_EQ(literal(group.transform.scale.x), 1.0);
    // The rotation arrives as constants, exactly 30 (within 1e-6 of an integer).
    EXPECT_NE(leaf.transform.centerRotate.key, rotateKey);
    Math::double3 const axis{literal(leaf.transform.centerRotate.x), literal(leaf.transform.centerRotate.y),
                             literal(leaf.transform.centerRotate.z)};
    // An axis and angle can be written two ways, (axis, 30) or (-axis, -30). The size of the angle
    // and the sign of axis z times angle are checked apart, so either form passes but a turn the
    // other way does not.
    double const angle = literal(leaf.transform.centerRotate.angle);
    EXPECT_EQ(std::fabs(angle), 30.0);
    EXPECT_EQ(axis[2] * angle, -30.0);
    // The scale did not change: same key, same expressions.
    EXPECT_EQ(leaf.transform.scale.key, scaleKey);

    Node const& groupNode = tree.roots[0].children[0];
    // With the page at identity and the group's own transform reset, nothing is left in the
    // group's matrix.
    EXPECT_EQ(groupNode.modelMatrix, Math::double4x4::identity());
    Math::double4x4 const& after = groupNode.children[0].modelMatrix;
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(after.elements[i], before.elements[i], 1e-12) << i;
    }
    // Rebuilt from the document, the leaf lands where it was.
    Tree rebuilt = makeTree();
    // The wider tolerance is for matrices worked out afresh from the constants written into the
    // document.
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(rebuilt.roots[0].children[0].children[0].modelMatrix.elements[i], before.elements[i], 1e-9);
    }
}

TEST_F(FlatteningFixture, OnlyChangedPartsGetNewKeys) {
    Data::PageLayer& group = addChild(document.pageList.append(), makeLayer(Data::PageGroup{}, 2.0));
    // The group now scales by (2, 2, 1), so the leaf's x scale has to become 2 while its z scale
    // stays 1.
    group.transform.scale.z = Data::makeExpression(1.0);
    Data::PageLayer& scaled = addChild(group, makeLayer(Data::PageRectangleShape{}));
    // The equation comes to 0, which scaling by 2 leaves at 0. The translation thus needs no
    // rewrite, and a needless one would show as a literal in place of the equation.
    scaled.transform.translate.y = Data::makeEquation("0 * 5");
    Data::LayerTransform const old = scaled.transform;
    std::vector<std::uint64_t> const oldKeys = keysOf(old);

    // A second page whose group has the identity: its leaf keeps everything.
    Data::PageLayer& plain = addChild(document.pageList.append(), makeLayer(Data::PageGroup{}));
    Data::PageLayer& kept = addChild(plain, makeLayer(Data::PageStarShape{}, 3.0, 4.0, 5.0));
    // This replaces the literal 4 with an equation of the same value, so a rewrite could not hide
    // behind equal numbers.
    kept.transform.translate.x = Data::makeEquation("2 + 2");
    std::vector<std::uint64_t> const keptBefore = keysOf(kept.transform);

    Tree tree = makeTree();
    tree.flattenTransformSubtree({0, 0});
    tree.flattenTransformSubtree({1, 0});

    EXPECT_NE(scaled.transform.scale.key, old.scale.key);
    EXPECT_EQ(literal(scaled.transform.scale.x), 2.0);
    EXPECT_EQ(literal(scaled.transform.scale.z), 1.0);
    EXPECT_EQ(scaled.transform.translate.key, old.translate.key);
    ASSERT_TRUE(std::holds_alternative<Data::ExpressionEquation>(scaled.transform.translate.y)); // the equation stays
    EXPECT_EQ(keysOf(scaled.transform)[14], oldKeys[14]);
    EXPECT_EQ(scaled.transform.centerRotate.key, old.centerRotate.key);
    EXPECT_EQ(scaled.transform.centerShear.key, old.centerShear.key);

    EXPECT_EQ(keysOf(kept.transform), keptBefore);
    EXPECT_TRUE(std::holds_alternative<Data::ExpressionEquation>(kept.transform.translate.x));
}

TEST_F(FlatteningFixture, PagesPassTheMatrixThroughAndEmptyGroupsAreLeaves) {
    Data::Page& page = document.pageList.append();
    Data::PageLayer& group = addChild(page, makeLayer(Data::PageGroup{}, 2.0, 1.0, 0.0));
    addChild(group, makeLayer(Data::PageGroup{}));
    Tree tree = makeTree();
    Math::double4x4 accumulated = Math::double4x4::identity();
    // The offset makes the accumulated matrix differ from the identity passed beside it, so the
    // check tells which of the two the page hands back.
    accumulated(3, 0) = 9.0;
    EXPECT_EQ(tree.roots[0].flattenTransform(*solvers, Math::double4x4::identity(), accumulated), accumulated);

    tree.flattenTransformSubtree({0, 0});
    // With no children to pass the transform to, the inner group takes it itself: scale 1 * 2 = 2
    // and x translation 0 * 2 + 1 = 1.
    Data::PageLayer const& empty = *group.layerList[0];
    EXPECT_EQ(literal(empty.transform.scale.x), 2.0);
    EXPECT_EQ(literal(empty.transform.translate.x), 1.0);
    EXPECT_TRUE(Data::literalValues(group.transform).has_value());
    EXPECT_EQ(literal(group.transform.scale.x), 1.0);
}

TEST_F(FlatteningFixture, NonFiniteTransformsWriteNoConstants) {
    // A group scaled by a NaN: no transform can put the leaf back, and the
    // leaf keeps its own instead of receiving NaN constants.
    Data::PageLayer& group = addChild(document.pageList.append(), makeLayer(Data::PageGroup{}, 2.0));
    group.transform.scale.x = Data::makeExpression(std::numeric_limits<double>::quiet_NaN());
    Data::PageLayer& leaf = addChild(group, makeLayer(Data::PageRectangleShape{}, 1.0, 3.0, 4.0));
    std::vector<std::uint64_t> const before = keysOf(leaf.transform);
    Tree tree = makeTree();
    tree.flattenTransformSubtree({0, 0});
    // Equal keys throughout mean that no part was touched, not even those a NaN in x would leave
    // finite.
    EXPECT_EQ(keysOf(leaf.transform), before);
    EXPECT_EQ(literal(leaf.transform.translate.x), 3.0);
    EXPECT_TRUE(Data::literalValues(group.transform).has_value());
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
