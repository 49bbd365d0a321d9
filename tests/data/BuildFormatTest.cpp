/*
 * Pins the members and defaults of the four image formats through their text form, and settles at
 * compile time which of them carry a colour profile.
 */
#include "TarvoCore/data/BuildFormat.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Data;

TEST(BuildFormatTest, EachFormatHasExactlyItsMembersAndDefaults) {
    struct Case {
        BuildFormatVariant format;
        const char* expected;
    };
    // The formats differ in more than values: WebP has no colour type, JPEG has no alpha filter,
    // and TGA has neither a profile nor a quality.
    const Case cases[] = {
        {BuildFormatPNG{},
         "BuildFormatPNG{colorType=Unspecified colorFormat=Unspecified ditherFilter=BlueNoise alphaFilter=Unspecified "
         "compression=Default colorProfile=unset clampNegatives=false enableProofing=false text=\"\"}"},
        {BuildFormatJPEG{},
         "BuildFormatJPEG{colorSampling=YCbCr420 colorFormat=Unspecified ditherFilter=BlueNoise progressive=false "
         "quality=85 colorProfile=unset clampNegatives=false enableProofing=false text=\"\"}"},
        {BuildFormatTGA{},
         "BuildFormatTGA{colorType=Unspecified colorFormat=Unspecified ditherFilter=BlueNoise alphaFilter=Unspecified "
         "compression=RLE clampNegatives=false enableProofing=false text=\"\"}"},
        {BuildFormatWebP{},
         "BuildFormatWebP{colorFormat=Unspecified ditherFilter=BlueNoise alphaFilter=Unspecified lossless=false "
         "quality=85 colorProfile=unset clampNegatives=false enableProofing=false text=\"\"}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TarvoTest::modelText(c.format), c.expected);
    }
    // A default variant holds its first alternative, so reordering the alternatives would change
    // the default format.
    EXPECT_EQ(BuildFormatVariant{}.index(), 0u);
}

// True if the expression compiles for T. A missing member makes the concept false instead of
// stopping the build.
template <typename T>
concept HasColorProfile = requires(T format) { format.colorProfile; };

TEST(BuildFormatTest, TGAHasNoColourProfile) {
    // A violation stops the build, so at run time nothing is left to check.
    static_assert(!HasColorProfile<BuildFormatTGA>);
    static_assert(HasColorProfile<BuildFormatPNG> && HasColorProfile<BuildFormatJPEG> &&
                  HasColorProfile<BuildFormatWebP>);
    SUCCEED();
}

} // namespace
