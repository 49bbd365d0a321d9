/*
 * Pins the defaults of the three export kinds through their text form, and checks that outputs in
 * a list are items with separate keys that a copy preserves.
 */
#include "TarvoCore/data/BuildExport.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Data;

TEST(BuildExportTest, EachExportKindHasItsMembersAndDefaults) {
    struct Case {
        BuildExportVariant exportOptions;
        const char* expected;
    };
    // A member that is added, renamed or given another default changes the text and fails its
    // case.
    const Case cases[] = {
        {BuildExportImage{}, "BuildExportImage{outputList=[0]}"},
        {BuildExportMipmap{},
         "BuildExportMipmap{output={scale=1 prefix=\"\" suffix=\"\"} composition=TileSeparateChannels}"},
        {BuildExportSpriteSheet{},
         "BuildExportSpriteSheet{output={scale=1 prefix=\"\" suffix=\"\"} size=(512, 512) padding=0 sizing=Manual "
         "alignment=Automatic packing=Optimal listing=None}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TarvoTest::modelText(c.exportOptions), c.expected);
    }
}

TEST(BuildExportTest, OutputsAreItemsWithTheirOwnKeys) {
    BuildExportImage image;
    // The reference is still used after the next append. That works because the list holds
    // pointers, so growing it does not move the items.
    BuildOutput& retina = image.outputList.append();
    retina.scale = 2.0;
    retina.suffix = "@2x";
    image.outputList.append(BuildOutput{.scale = 3.0, .prefix = "big/", .suffix = ""});
    const BuildExportImage copy = image;
    // The check stops the test here if the size is wrong, before the items are accessed by index.
    ASSERT_EQ(copy.outputList.size(), 2u);
    EXPECT_EQ(copy.outputList[0]->key, retina.key);
    EXPECT_NE(copy.outputList[0]->key, copy.outputList[1]->key);
    EXPECT_EQ(TarvoTest::modelText(*copy.outputList[1]), "{scale=3 prefix=\"big/\" suffix=\"\"}");
}

} // namespace
