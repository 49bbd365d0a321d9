// The material under the eyedropper: the first covering layer of the page
// and whether a node is over a shown leaf.

#include "TarvoCore/graphics/interaction/EyedropperMaterial.hpp"

#include "graphics/interaction/NavigationTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoTest;
namespace Detail = Graphics::Interaction::Final::Detail;
using Point = Foundation::Math::Vector::vec<double, 2>;

// One page: a vector group over (0, 0) .. (100, 100) with one shape over
// (10, 10) .. (30, 30), then a plain group over (200, 0) .. (300, 100) with
// a shape over its whole box.
class EyedropperMaterialTest : public ::testing::Test {
protected:
    // Builds the document, then the node tree, and only then sets the boxes by hand, because the
    // accessors below reach into nodes that rebuildNodes makes. The arguments of box are x, y,
    // width and height: box(10, 10, 20, 20) spans 10 to 30 on both axes.
    void SetUp() override {
        auto vector = makeLayer<Data::PageVectorGroup>("vector", {makeLayer("shape")});
        std::get<Data::PageVectorGroup>(vector.content).materialKey = Key{0x77};
        auto plain = makeLayer<Data::PageGroup>("plain", {makeLayer("filled")});
        controller.document = makeDocument({{std::move(vector), std::move(plain)}});
        controller.rebuildNodes();
        page().rasterMatrix = box(0, 0, 300, 100);
        group().rasterMatrix = box(0, 0, 100, 100);
        group().modelMatrix = box(0, 0, 100, 100);
        shape().rasterMatrix = box(10, 10, 20, 20);
        shape().modelMatrix = box(10, 10, 20, 20);
        FakeNode& plainNode = page().children[1];
        // Raster and model matrix are given the same box, here and for the other layers, so a
        // point means the same against either.
        plainNode.rasterMatrix = plainNode.modelMatrix = box(200, 0, 100, 100);
        plainNode.children[0].rasterMatrix = plainNode.children[0].modelMatrix = box(200, 0, 100, 100);
    }

    // Looked up on each call instead of being kept, and valid only once the tree has been built.
    FakeNode& page() { return controller.pageTree.roots[0]; }
    FakeNode& group() { return page().children[0]; }
    FakeNode& shape() { return group().children[0]; }

    FakeDocumentController controller;
};

TEST_F(EyedropperMaterialTest, TheFirstCoveringVectorGroupGivesItsMaterial) {
    // The edge belongs to the shape, so its corner (30, 10) counts. Lying in the vector group's
    // box is not enough: (60, 60) is inside it but over no shape.
    const struct {
        const char* name;
        Point point;
        std::uint64_t key;
    } cases[] = {
        {"over the shape", {20, 20}, 0x77},
        {"on the shape's edge", {30, 10}, 0x77},
        {"in the group's box, away from its shape", {60, 60}, 0},
        {"over the plain group's shape", {250, 50}, 0},
        {"outside every box", {150, 50}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::interceptingMaterialKey(controller, IndexPath{0}, c.point).value, c.key) << c.name;
    }
}

TEST_F(EyedropperMaterialTest, HiddenOrTransparentContentGivesNoMaterial) {
    const struct {
        const char* name;
        bool groupVisible;
        float shapeOpacity;
    } cases[] = {
        {"hidden group", false, 1.0f},
        {"transparent shape", true, 0.0f},
        {"shape of opacity 2^-24", true, 0x1p-24f},
    };
    for (const auto& c : cases) {
        // Every case sets both values, so nothing carries over from the one before. An opacity of
        // 2^-24, about 0.00000006, counts as transparent, while the 0.01 used after the loop does
        // not.
        group().compositing.visible = c.groupVisible;
        shape().compositing.opacity = c.shapeOpacity;
        EXPECT_EQ(Detail::interceptingMaterialKey(controller, IndexPath{0}, Point{20, 20}).value, 0u) << c.name;
    }
    // A faint but shown shape still counts.
    group().compositing.visible = true;
    shape().compositing.opacity = 0.01f;
    EXPECT_EQ(Detail::interceptingMaterialKey(controller, IndexPath{0}, Point{20, 20}).value, 0x77u);
}

TEST_F(EyedropperMaterialTest, APathThatNamesNoPageGivesTheZeroKey) {
    // The document has one page, at index 0, so index 3 names none; neither does the empty path
    // below.
    EXPECT_EQ(Detail::interceptingMaterialKey(controller, IndexPath{3}, Point{20, 20}).value, 0u);
    EXPECT_EQ(Detail::interceptingMaterialKey(controller, IndexPath{}, Point{20, 20}).value, 0u);
}

TEST_F(EyedropperMaterialTest, ANodeIsOverAVisibleLeafThroughItsShownChildren) {
    // The shape spans 10 to 30 with its edges included, so the corner (10, 30) is inside and
    // 30.001 is already outside.
    EXPECT_TRUE(Detail::isOverVisibleLeaf(shape(), Point{10, 30}));
    EXPECT_FALSE(Detail::isOverVisibleLeaf(shape(), Point{30.001, 20}));
    EXPECT_TRUE(Detail::isOverVisibleLeaf(group(), Point{20, 20}));
    // The node's own visibility is not read; its children's is.
    group().compositing.visible = false;
    EXPECT_TRUE(Detail::isOverVisibleLeaf(group(), Point{20, 20}));
    shape().compositing.visible = false;
    // A group whose only child is hidden does not count as a leaf itself, though the point lies
    // within its box.
    EXPECT_FALSE(Detail::isOverVisibleLeaf(group(), Point{20, 20}));
}

} // namespace
