// Snapping leaves to a grid, their bounds and moving a layer onto the grid.

#include "TarvoCore/document/SnapToGrid.hpp"

#include "DocumentTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

namespace Data = TarvoCore::Data;
namespace Detail = TarvoCore::Action::Detail;
namespace Hash = TarvoCore::Foundation::Hash;

double valueOf(const Data::ExpressionVariant& expression) { return std::get<Data::ExpressionValue>(expression).value; }

void place(Data::PageLayer& layer, double sx, double sy, double tx, double ty) {
    layer.transform.scale.x = Data::makeExpression(sx);
    layer.transform.scale.y = Data::makeExpression(sy);
    layer.transform.translate.x = Data::makeExpression(tx);
    layer.transform.translate.y = Data::makeExpression(ty);
}

TEST(SnapToGrid, RoundsEachEdgeToTheGrid) {
    struct Case {
        double sx, sy, tx, ty;
        Detail::Vector2 spacing;
        double ex, ey, etx, ety;  // expected scale and translation
    };
    const Case cases[] = {
        {33, 47, 12, 18, {10, 10}, 40, 50, 10, 20},
        {10, 10, 5, -5, {10, 10}, 10, 20, 10, -10},     // halves go away from zero
        {33, 47, 12, 18, {10, 0}, 40, 47, 10, 18},      // only x
        {20, 30, 10, 40, {10, 10}, 20, 30, 10, 40},     // already on the grid
    };
    for (const Case& c : cases) {
        Data::Document document;
        Data::PageLayer& leaf = document.pageList.append().layerList.append();
        place(leaf, c.sx, c.sy, c.tx, c.ty);
        Detail::snapToGrid(document, {0}, c.spacing, 20);
        EXPECT_EQ(valueOf(leaf.transform.scale.x), c.ex) << c.sx;
        EXPECT_EQ(valueOf(leaf.transform.scale.y), c.ey) << c.sy;
        EXPECT_EQ(valueOf(leaf.transform.translate.x), c.etx) << c.tx;
        EXPECT_EQ(valueOf(leaf.transform.translate.y), c.ety) << c.ty;
    }
}

TEST(SnapToGrid, ALeafOnTheGridAndAZeroSpacingWriteNothing) {
    Data::Document document;
    Data::PageLayer& leaf = document.pageList.append().layerList.append();
    place(leaf, 20, 30, 10, 40);
    Data::PageLayer& off = document.pageList[0]->layerList.append();
    place(off, 3, 3, 1, 1);
    const Data::LayerTransform before = leaf.transform;
    const Hash::Key offKey = off.transform.scale.key;
    Detail::snapToGrid(document, {0}, {0.0, 0.0}, 20);
    EXPECT_EQ(off.transform.scale.key, offKey);
    Detail::snapToGrid(document, {0}, {10.0, 10.0}, 20);
    EXPECT_EQ(leaf.transform.scale.key, before.scale.key);
    EXPECT_EQ(leaf.transform.translate.key, before.translate.key);
}

TEST(SnapToGrid, GroupsStayAndTheirLeavesSnapInPageSpace) {
    Data::Document document;
    Data::PageLayer& group = document.pageList.append().layerList.append();
    place(group, 2, 2, 3, 3);
    Data::PageLayer& leaf = group.layerList.append();
    place(leaf, 10, 10, 1, 1);  // page box (5, 5) to (25, 25)
    Data::PageLayer& identity = group.layerList.append();
    const Hash::Key groupKey = group.transform.key;
    const Hash::Key identityKey = identity.transform.scale.key;
    Detail::snapToGrid(document, {0}, {10.0, 10.0}, 20);
    EXPECT_EQ(group.transform.key, groupKey);
    EXPECT_EQ(identity.transform.scale.key, identityKey);
    // Page box (10, 10) to (30, 30): scale 20 / 2, translation (10 - 3) / 2.
    EXPECT_EQ(valueOf(leaf.transform.scale.x), 10.0);
    EXPECT_EQ(valueOf(leaf.transform.translate.x), 3.5);
    const auto world = TarvoTest::Document::worldMatrices(document).at(leaf.key);
    const Detail::Box3 box = Detail::unitCubeBounds(world);
    EXPECT_NEAR(box.min[0], 10.0, 1e-9);
    EXPECT_NEAR(box.max[1], 30.0, 1e-9);
}

TEST(SnapToGrid, LeafBoundsAndMoveToGrid) {
    Data::Document document;
    Data::PageLayer& group = document.pageList.append().layerList.append();
    place(group.layerList.append(), 10, 10, 12, 17);
    place(group.layerList.append(), 5, 5, 30, 3);
    group.layerList.append();  // identity leaves do not count
    TarvoCore::Action::ExpressionSolver solver;
    Detail::LeafBounds bounds{solver};
    bounds(group, Detail::Matrix4::identity());
    ASSERT_TRUE(bounds.bounds.has_value());
    EXPECT_EQ(bounds.bounds->min[0], 12.0);
    EXPECT_EQ(bounds.bounds->min[1], 3.0);
    EXPECT_EQ(bounds.bounds->max[0], 35.0);

    Detail::moveToGrid(document, {0, 0}, {8.0, 8.0}, 20);
    // The minimum corner (12, 3) goes to (16, 0).
    EXPECT_EQ(valueOf(group.transform.translate.x), 4.0);
    EXPECT_EQ(valueOf(group.transform.translate.y), -3.0);

    Data::PageLayer& empty = document.pageList[0]->layerList.append();
    empty.layerList.append();
    Detail::LeafBounds none{solver};
    none(empty, Detail::Matrix4::identity());
    EXPECT_FALSE(none.bounds.has_value());
    const Hash::Key key = empty.transform.translate.key;
    Detail::moveToGrid(document, {0, 1}, {8.0, 8.0}, 20);
    EXPECT_EQ(empty.transform.translate.key, key);
}

TEST(SnapToGrid, AValuelessVariantThrowsWithNothingChanged) {
    Data::Document document;
    Data::Page& page = document.pageList.append();
    Data::PageLayer& first = page.layerList.append();
    place(first, 33, 47, 12, 18);
    TarvoTest::Document::makeValueless(page.layerList.append().transform.translate.z);
    EXPECT_THROW(Detail::snapToGrid(document, {0}, {10.0, 10.0}, 20), std::bad_variant_access);
    EXPECT_EQ(valueOf(first.transform.scale.x), 33.0);
}

} // namespace
