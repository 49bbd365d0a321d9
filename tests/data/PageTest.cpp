/*
 * Compares the text form of a default layer and a default page with expected strings, then checks
 * that copying a layer copies the whole tree below it. The text shows no own keys, so key checks
 * stand apart.
 */
#include "TarvoCore/data/Page.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Data;

// No change of placement: scale 1, shear and translation 0, and a rotation by angle 0, which
// leaves the axis z=-1 without effect.
constexpr const char* identity =
    "transform={scale={x=1 y=1 z=1} centerShear={xy=0 yx=0 xz=0 zx=0 yz=0 zy=0} centerRotate={x=0 y=0 z=-1 "
    "angle=0} translate={x=0 y=0 z=0}}";
constexpr const char* clipping =
    "clipping={type=Crop padding={left=0 right=0 top=0 bottom=0} slicing={left=0 right=0 top=0 bottom=0}}";

TEST(PageTest, DefaultPageLayerIsAChildlessGroupWithIdentityPlacement) {
    const PageLayer layer;
    EXPECT_EQ(TarvoTest::modelText(layer),
              TarvoTest::concat({"{name=\"\" hidden=false locked=false expanded=false ", identity,
                                 " compositing={alpha=AboveOver color=Default legacy=false opacity=1 sharpness=0} "
                                 "building={disabled=false buildGroupKey=0 fileName=\"\"} ",
                                 clipping, " content=PageGroup{} layerList=[0]}"}));
    EXPECT_NE(keyOf(layer.content), layer.key);
}

TEST(PageTest, DefaultPage) {
    EXPECT_EQ(TarvoTest::modelText(Page{}),
              TarvoTest::concat({"{name=\"\" building={disabled=false buildGroupKey=0 fileName=\"\"} ", clipping,
                                 " layerList=[0]}"}));
}

TEST(PageTest, CopyingALayerCopiesItsSubtree) {
    PageLayer layer;
    PageLayer& child = layer.layerList.append();
    child.layerList.append().name = "grandchild";
    PageLayer copy = layer;
    // Same keys but separate objects: the list holds pointers, so a shallow copy would let the
    // rename below reach the source.
    EXPECT_EQ(keysOf(copy), keysOf(layer));
    copy.layerList[0]->layerList[0]->name = "changed";
    EXPECT_EQ(layer.layerList[0]->layerList[0]->name, "grandchild");
    EXPECT_NE(copy.layerList[0].get(), layer.layerList[0].get());
}

} // namespace
