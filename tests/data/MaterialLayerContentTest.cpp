/*
 * Checks the contents a material layer can hold: their default members, their file type names and
 * the identity keys they carry. The table drives the first test, which builds an alternative from
 * a row's index, prints it with modelText and compares the text with the row. The other tests call
 * keysOf on single records, where the count shows which members own a key and a set shows that no
 * key repeats.
 */
#include "TarvoCore/data/MaterialLayerContent.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

#include <unordered_set>
#include <utility>

namespace {

using namespace TarvoCore::Data;
using TarvoTest::makeAlternative;

// The index is the alternative's position in MaterialLayerContentVariant, so reordering the
// variant breaks the rows even when no member changes.
struct Case {
    std::size_t index;
    const char* typeName;
    const char* expected;
};

// Two rows splice this text between neighbouring literals, so it has no space at either end and
// the rows supply them. Member order counts: here translate follows scale, while a MaterialLayer
// prints its own transform with translate last.
#define IDENTITY_IMAGE_TRANSFORM                                                                                     \
    "transform={scale={x=1 y=1 z=1} translate={x=0 y=0 z=0} centerShear={xy=0 yx=0 xz=0 zx=0 yz=0 zy=0} "          \
    "centerRotate={x=0 y=0 z=-1 angle=0}}"

constexpr Case cases[] = {
    {0, "Data.MaterialColorGenerator",
     "MaterialColorGenerator{color=rgba(0, 0, 0, 1) noiseType=Uniform noiseSeed=0 noiseAmplitude=0 "
     "monochromeNoise=false}"},
    {1, "Data.MaterialGradientGenerator",
     "MaterialGradientGenerator{interpolation=Nearest topology=Axial legacy=false tiling={x=Repeat y=Repeat z=Repeat} "
     IDENTITY_IMAGE_TRANSFORM " vertexList=[0]}"},
    {2, "Data.MaterialImageGenerator",
     "MaterialImageGenerator{imageKey=0 imageFit=Fill minFilter=LinearMipmapLinear magFilter=Linear "
     "tiling={x=Repeat y=Repeat z=Repeat} " IDENTITY_IMAGE_TRANSFORM "}"},
    {3, "Data.MaterialColorAdjustFilter",
     "MaterialColorAdjustFilter{input=0 hue=0 saturation=0 brightness=0 contrast=0}"},
    {4, "Data.MaterialColorMixerFilter",
     "MaterialColorMixerFilter{input=0 redFromRed=1 redFromGreen=0 redFromBlue=0 redFromAlpha=0 redOffset=0 "
     "greenFromRed=0 greenFromGreen=1 greenFromBlue=0 greenFromAlpha=0 greenOffset=0 blueFromRed=0 blueFromGreen=0 "
     "blueFromBlue=1 blueFromAlpha=0 blueOffset=0 alphaFromRed=0 alphaFromGreen=0 alphaFromBlue=0 alphaFromAlpha=1 "
     "alphaOffset=0}"},
    {5, "Data.MaterialBlurFilter", "MaterialBlurFilter{input=0 blur=Gaussian radius=(0, 0, 0) offset=(0, 0, 0)}"},
    {6, "Data.MaterialGradientMapFilter",
     "MaterialGradientMapFilter{input=0 interpolation=Linear legacy=false vertexList=[0]}"},
    {7, "Data.MaterialLambertModel",
     "MaterialLambertModel{inputAmbient=0 inputDiffuse=0 inputSpecular=0 inputEmission=0 inputBump=0 inputNormal=0 "
     "inputGloss=0}"},
    {8, "Data.MaterialPhongModel",
     "MaterialPhongModel{inputAmbient=0 inputDiffuse=0 inputSpecular=0 inputEmission=0 inputBump=0 inputNormal=0 "
     "inputGloss=0}"},
};

TEST(MaterialLayerContentTest, EveryKindHasItsMembersDefaultsAndFileTypeName) {
    // Stops the test when the variant gains or loses an alternative, because the loop below walks
    // the rows and would not notice a kind without one.
    ASSERT_EQ(std::variant_size_v<MaterialLayerContentVariant>, 9u);
    for (const Case& c : cases) {
        const auto content = makeAlternative<MaterialLayerContentVariant>(
            c.index, std::make_index_sequence<std::variant_size_v<MaterialLayerContentVariant>>{});
        EXPECT_EQ(TarvoTest::modelText(content), c.expected) << "kind " << c.index;
        EXPECT_EQ(materialLayerContentTypeName(c.index), c.typeName);
    }
    // The rows end at 8, so 9 is the first index past the variant.
    EXPECT_EQ(materialLayerContentTypeName(9), "");
}

TEST(MaterialLayerContentTest, MixerMakesTwentyOneDistinctKeys) {
    const auto keys = keysOf(MaterialColorMixerFilter{});
    // One key for the record and one for each of the 20 coefficients: four output channels with
    // four factors and an offset apiece. The input reference adds none.
    ASSERT_EQ(keys.size(), 21u);
    EXPECT_EQ(std::unordered_set<Hash::Key>(keys.begin(), keys.end()).size(), 21u);
}

TEST(MaterialLayerContentTest, BlurVectorsHaveAKeyPerComponent) {
    // The record, then radius and offset with three components each.
    const auto keys = keysOf(MaterialBlurFilter{});
    ASSERT_EQ(keys.size(), 9u);
    EXPECT_EQ(std::unordered_set<Hash::Key>(keys.begin(), keys.end()).size(), 9u);
}

TEST(MaterialLayerContentTest, InputReferencesAreNotIdentityKeys) {
    MaterialLambertModel model;
    // Set to a key of its own, so that it would show up in the list if keysOf counted references.
    model.inputDiffuse = Hash::Key{42};
    const auto keys = keysOf(model);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], model.key);
    // The record gets a new key, but its reference must still name the same input, or the copy
    // would lose its connection to that layer.
    const MaterialLambertModel fresh = withFreshKeys(model);
    EXPECT_NE(fresh.key, model.key);
    EXPECT_EQ(fresh.inputDiffuse, Hash::Key{42});
}

} // namespace
