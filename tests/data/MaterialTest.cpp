/*
 * Checks the defaults of the material records and how they behave when copied. Defaults are
 * compared as modelText output, so a changed value, member name or member order fails the first
 * test. The other two tests tell identity from storage: a copy keeps the keys of its source but
 * lives at another address and can be edited alone.
 */
#include "TarvoCore/data/Material.hpp"

#include "TarvoCore/data/DocumentSearch.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Data;

TEST(MaterialTest, DefaultMaterialLayerPaintsOpaqueBlackOverWithFillMasking) {
    EXPECT_EQ(TarvoTest::modelText(MaterialLayer{}),
              "{name=\"\" hidden=false transformWithLayer=false output=0 transform={scale={x=1 y=1 z=1} "
              "centerShear={xy=0 yx=0 xz=0 zx=0 yz=0 zy=0} centerRotate={x=0 y=0 z=-1 angle=0} "
              "translate={x=0 y=0 z=0}} compositing={alpha=AboveOver color=Default legacy=false opacity=1 "
              "sharpness=0} masking={type=Fill offset=(0, 0, 0) thickness=0 blur=0 overflow=false cap=Round "
              "join=Round} content=MaterialColorGenerator{color=rgba(0, 0, 0, 1) noiseType=Uniform noiseSeed=0 "
              "noiseAmplitude=0 monochromeNoise=false}}");
    // Lists print only their length, so [0] stands for an empty list.
    EXPECT_EQ(TarvoTest::modelText(Material{}), "{name=\"\" shared=false targetList=[0] layerList=[0]}");
    EXPECT_EQ(TarvoTest::modelText(MaterialCategory{}), "{name=\"\" materialList=[0]}");
    EXPECT_EQ(TarvoTest::modelText(LayerTarget{}), "{name=\"\"}");
}

TEST(MaterialTest, CopyKeepsTargetsLayersAndKeysAndStaysIndependent) {
    Material material;
    material.targetList.append().name = "glow";
    MaterialLayer& layer = material.layerList.append();
    layer.content = MaterialBlurFilter{.blur = TarvoCore::Enum::MaterialBlur::Hexagonal};
    Material copy = material;
    EXPECT_EQ(keysOf(copy), keysOf(material));
    // The edit goes through the copy's layer; if both materials shared that layer, the source
    // would read Disc below.
    std::get<MaterialBlurFilter>(copy.layerList[0]->content).blur = TarvoCore::Enum::MaterialBlur::Disc;
    EXPECT_EQ(std::get<MaterialBlurFilter>(material.layerList[0]->content).blur,
              TarvoCore::Enum::MaterialBlur::Hexagonal);
}

TEST(MaterialTest, SelectedItemsAreCopiesInListOrder) {
    Array<TarvoCore::Foundation::Memory::ClonePtr<Material>> list;
    for (const char* name : {"a", "b", "c", "d"}) {
        list.append().name = name;
    }
    // The keys are given as d, then b, then one that no item has. The result is b, d: the list
    // decides the order, and the unmatched key is passed over.
    const auto some = TarvoCore::Action::Detail::selectArrayItems(list, {list[3]->key, list[1]->key, Hash::MakeKey()});
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0]->name, "b");
    EXPECT_EQ(some[1]->name, "d");
    EXPECT_EQ(some[0]->key, list[1]->key);
    EXPECT_NE(some[0].get(), list[1].get());
    // The selected items keep their keys, but the array that holds them has its own.
    EXPECT_NE(some.key, list.key);
    EXPECT_TRUE(TarvoCore::Action::Detail::selectArrayItems(list, {}).empty());
}

} // namespace
