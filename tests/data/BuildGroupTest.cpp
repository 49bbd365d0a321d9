/*
 * Checks the defaults of a build task and group, and how the keys of their parts behave. Copying a
 * group keeps the chosen kinds and keys, while assigning another format to a task brings in that
 * format's key.
 */
#include "TarvoCore/data/BuildGroup.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Data;

TEST(BuildGroupTest, DefaultTaskExportsAnImageWithNoOutputsAsBlueNoisePNG) {
    EXPECT_EQ(TarvoTest::modelText(BuildTask{}),
              "{name=\"\" path=unset nameTransform=None exportOptions=BuildExportImage{outputList=[0]} "
              "formatOptions=BuildFormatPNG{colorType=Unspecified colorFormat=Unspecified ditherFilter=BlueNoise "
              "alphaFilter=Unspecified compression=Default colorProfile=unset clampNegatives=false "
              "enableProofing=false text=\"\"}}");
    EXPECT_EQ(TarvoTest::modelText(BuildGroup{}), "{name=\"\" taskList=[0]}");
}

TEST(BuildGroupTest, CopyingATaskKeepsItsKindsAndKeys) {
    BuildGroup group;
    BuildTask& task = group.taskList.append();
    task.exportOptions = BuildExportSpriteSheet{};
    task.formatOptions = BuildFormatWebP{.lossless = true};
    const BuildGroup copy = group;
    EXPECT_EQ(keysOf(copy), keysOf(group));
    const BuildTask& copied = *copy.taskList[0];
    // The index is that of the sprite sheet, so the copy has kept the kind and not fallen back to
    // the default image export.
    EXPECT_EQ(copied.exportOptions.index(), 2u);
    EXPECT_TRUE(std::get<BuildFormatWebP>(copied.formatOptions).lossless);
    EXPECT_EQ(keyOf(copied.formatOptions), keyOf(task.formatOptions));
}

TEST(BuildGroupTest, ReplacingTheFormatGivesTheNewKindsOwnKey) {
    BuildTask task;
    // The key is taken by value, because the assignment below destroys the PNG format it belongs
    // to.
    const Hash::Key png = keyOf(task.formatOptions);
    const BuildFormatJPEG jpeg;
    task.formatOptions = jpeg;
    EXPECT_EQ(keyOf(task.formatOptions), jpeg.key);
    EXPECT_NE(keyOf(task.formatOptions), png);
}

} // namespace
