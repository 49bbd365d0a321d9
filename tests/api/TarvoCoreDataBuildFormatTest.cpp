// The four build formats: their defaults, their property lists, the
// enumerations and qualities stored unchecked, colour profiles and texts.

#include "TarvoCore/api/TarvoCoreDataBuildFormat.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace TarvoTest::Api;

namespace Enum = TarvoCore::Enum;

// Collects the names in the order of the object's property table, so comparing the result checks
// both content and order. The views do not own their text, which has to outlive the returned
// vector.
[[nodiscard]] std::vector<std::string_view> propertyNames(const TarvoCoreObject& object)
{
    std::vector<std::string_view> names;
    for (const TarvoCoreProperty& property : object.propertyTable()->properties()) {
        names.push_back(property.name);
    }
    return names;
}

TEST(TarvoCoreDataBuildFormatJPEG, ANewJPEGFormatReadsItsDefaults) {
    const auto jpeg = TarvoCoreDataBuildFormatJPEG::init();
    // The numbers here are enumeration values, some of which are named further down: a dither
    // filter of 3 is BlueNoise. The quality is a plain signed number, hence the comparison with 85
    // and not 85u.
    EXPECT_EQ(jpeg->colorSampling(), 2u);
    EXPECT_EQ(jpeg->colorFormat(), 0u);
    EXPECT_EQ(jpeg->ditherFilter(), 3u);
    EXPECT_FALSE(jpeg->isProgressive());
    EXPECT_EQ(jpeg->quality(), 85);
    EXPECT_FALSE(jpeg->colorProfile());
    EXPECT_FALSE(jpeg->clampNegatives());
    EXPECT_FALSE(jpeg->enableProofing());
    EXPECT_EQ(jpeg->text(), "");
}

TEST(TarvoCoreDataBuildFormat, NewPNGTGAAndWebPFormatsReadTheirDefaults) {
    const auto png = TarvoCoreDataBuildFormatPNG::init();
    EXPECT_EQ(png->colorType(), 0u);
    EXPECT_EQ(png->colorFormat(), 0u);
    EXPECT_EQ(png->ditherFilter(), 3u);
    EXPECT_EQ(png->alphaFilter(), 0u);
    // 12 is the value named Default, which is distinct from Level9 (9) and Best (13). The TGA
    // default of 1 below is RLE, so a new TGA format is compressed.
    EXPECT_EQ(png->compression(), 12u);
    EXPECT_FALSE(png->colorProfile());
    EXPECT_EQ(png->text(), "");

    const auto tga = TarvoCoreDataBuildFormatTGA::init();
    EXPECT_EQ(tga->compression(), 1u);
    EXPECT_EQ(tga->ditherFilter(), 3u);
    EXPECT_EQ(tga->colorType(), 0u);
    EXPECT_FALSE(tga->enableProofing());

    const auto webp = TarvoCoreDataBuildFormatWebP::init();
    EXPECT_FALSE(webp->isLossless());
    EXPECT_EQ(webp->quality(), 85);
    EXPECT_EQ(webp->ditherFilter(), 3u);
    EXPECT_EQ(webp->alphaFilter(), 0u);
    EXPECT_FALSE(webp->clampNegatives());
}

TEST(TarvoCoreDataBuildFormat, EachFormatOffersExactlyItsRecordsMembersInOrder) {
    // Holds formats of different classes through their common base, which is enough because the
    // names are read from the property table.
    struct Case {
        std::shared_ptr<TarvoCoreObject> format;
        std::vector<std::string_view> names;
    };
    // The lists differ on purpose of the records: JPEG has no alphaFilter, TGA no colorProfile,
    // and JPEG and WebP have a quality where PNG and TGA have a compression. A flag is listed
    // without its getter's prefix, so isProgressive() appears as "progressive". Adding, removing
    // or moving a property means changing its row here.
    const Case cases[] = {
        {TarvoCoreDataBuildFormatJPEG::init(),
         {"key", "colorSampling", "colorFormat", "ditherFilter", "progressive", "quality", "colorProfile",
          "clampNegatives", "enableProofing", "text"}},
        {TarvoCoreDataBuildFormatPNG::init(),
         {"key", "colorType", "colorFormat", "ditherFilter", "alphaFilter", "compression", "colorProfile",
          "clampNegatives", "enableProofing", "text"}},
        {TarvoCoreDataBuildFormatTGA::init(),
         {"key", "colorType", "colorFormat", "ditherFilter", "alphaFilter", "compression", "clampNegatives",
          "enableProofing", "text"}},
        {TarvoCoreDataBuildFormatWebP::init(),
         {"key", "colorFormat", "ditherFilter", "alphaFilter", "lossless", "quality", "colorProfile", "clampNegatives",
          "enableProofing", "text"}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string(entry.format->className()));
        EXPECT_EQ(propertyNames(*entry.format), entry.names);
    }
}

TEST(TarvoCoreDataBuildFormat, QualitiesKeepTheirLow32BitsUnclamped) {
    struct Case {
        NSInteger given;
        NSInteger read;
    };
    // The value is cut to 32 bits and read as signed: 0x1'0000'0064 leaves 0x64, which is 100, and
    // 0xFFFF'FFFF becomes -1. 0x7FFF'FFFF is the largest value that survives unchanged. 150 and -1
    // show that there is no limit to a percentage range.
    const Case cases[] = {{150, 150}, {-1, -1}, {0, 0}, {0x1'0000'0064, 100}, {0xFFFF'FFFF, -1}, {0x7FFF'FFFF, 0x7FFF'FFFF}};
    const auto jpeg = TarvoCoreDataBuildFormatJPEG::init();
    const auto webp = TarvoCoreDataBuildFormatWebP::init();
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.given);
        jpeg->setQuality(entry.given);
        webp->setQuality(entry.given);
        EXPECT_EQ(jpeg->quality(), entry.read);
        EXPECT_EQ(webp->quality(), entry.read);
    }
    // Setting by property name follows the same rule as the setter: 150 is not clamped, and it
    // reads back as a signed value.
    jpeg->setValueForKey(NSInteger{150}, "quality");
    EXPECT_EQ(jpeg->valueForKey("quality"), TarvoCoreValue(NSInteger{150}));
}

TEST(TarvoCoreDataBuildFormat, EnumerationsAreStoredUncheckedAndKeepTheModelsNumbers) {
    // Each row ties a public constant to the model's number and to a literal, so the two
    // numberings cannot drift apart unnoticed.
    expectEnumNumbers({
        {TarvoCoreEnumBuildFormatJPEGSamplingYCbCr410, Enum::toNumber(Enum::BuildFormatJPEGSampling::YCbCr410), 4},
        {TarvoCoreEnumColorTypeUInt8, Enum::toNumber(Enum::ColorType::UInt8), 5},
        {TarvoCoreEnumColorTypeLDouble, Enum::toNumber(Enum::ColorType::LDouble), 12},
        {TarvoCoreEnumColorFormatRGBA, Enum::toNumber(Enum::ColorFormat::RGBA), 7},
        {TarvoCoreEnumColorFormatS, Enum::toNumber(Enum::ColorFormat::S), 10},
        {TarvoCoreEnumColorDitherBlueNoise, Enum::toNumber(Enum::ColorDither::BlueNoise), 3},
        {TarvoCoreEnumColorDitherSierra, Enum::toNumber(Enum::ColorDither::Sierra), 7},
        {TarvoCoreEnumColorAlphaClearTransparent, Enum::toNumber(Enum::ColorAlpha::ClearTransparent), 3},
        {TarvoCoreEnumBuildFormatPNGCompressionLevel9, Enum::toNumber(Enum::BuildFormatPNGCompression::Level9), 9},
        {TarvoCoreEnumBuildFormatPNGCompressionDefault, Enum::toNumber(Enum::BuildFormatPNGCompression::Default), 12},
        {TarvoCoreEnumBuildFormatPNGCompressionBest, Enum::toNumber(Enum::BuildFormatPNGCompression::Best), 13},
        {TarvoCoreEnumBuildFormatTGACompressionRLE, Enum::toNumber(Enum::BuildFormatTGACompression::RLE), 1},
    });

    const auto png = TarvoCoreDataBuildFormatPNG::init();
    // 77 is far beyond the named colour types and is still stored. Code reading these properties
    // must be ready for numbers without a name.
    png->setColorType(77);
    png->setColorFormat(TarvoCoreEnumColorFormatRGBA);
    // Only the low 32 bits remain, so this reads back as 4.
    png->setDitherFilter(0x1'0000'0004);
    png->setAlphaFilter(TarvoCoreEnumColorAlphaPremultiplyAlpha);
    png->setCompression(99);
    EXPECT_EQ(png->colorType(), 77u);
    EXPECT_EQ(png->colorFormat(), 7u);
    EXPECT_EQ(png->ditherFilter(), 4u);
    EXPECT_EQ(png->alphaFilter(), 1u);
    EXPECT_EQ(png->compression(), 99u);
    // The record holds the typed value that belongs to the public number 1.
    EXPECT_EQ(png->impl()->alphaFilter, Enum::ColorAlpha::PremultiplyAlpha);

    const auto tga = TarvoCoreDataBuildFormatTGA::init();
    tga->setCompression(TarvoCoreEnumBuildFormatTGACompressionNone);
    EXPECT_EQ(tga->impl()->compression, Enum::BuildFormatTGACompression::None);
    // All 32 low bits set is -1 in the signed record value. Widening that for the getter fills the
    // upper half with ones too, so it reads back as the largest NSUInteger and not as 0xFFFF'FFFF.
    tga->setCompression(0xFFFF'FFFF);
    EXPECT_EQ(tga->compression(), ~NSUInteger{0});

    const auto jpeg = TarvoCoreDataBuildFormatJPEG::init();
    jpeg->setColorSampling(TarvoCoreEnumBuildFormatJPEGSamplingYCbCr444);
    EXPECT_EQ(jpeg->impl()->colorSampling, Enum::BuildFormatJPEGSampling::YCbCr444);
    jpeg->setColorSampling(12);
    EXPECT_EQ(jpeg->colorSampling(), 12u);
}

TEST(TarvoCoreDataBuildFormat, ColorProfilesTextsAndFlagsReadBackAsGiven) {
    // The file name contains a space on purpose of the path check below: path() must give it back
    // as a space, whatever form the URL uses inside.
    const auto profile = TarvoCoreURL::fileURLWithPath("/usr/share/color/icc/Display P3.icc");
    const auto jpeg = TarvoCoreDataBuildFormatJPEG::init();
    const auto png = TarvoCoreDataBuildFormatPNG::init();
    const auto webp = TarvoCoreDataBuildFormatWebP::init();
    jpeg->setColorProfile(profile);
    png->setColorProfile(profile);
    webp->setColorProfile(profile);
    EXPECT_EQ(jpeg->colorProfile(), profile);
    EXPECT_EQ(png->colorProfile(), profile);
    EXPECT_EQ(webp->colorProfile(), profile);
    EXPECT_EQ(jpeg->colorProfile().path(), "/usr/share/color/icc/Display P3.icc");
    // An empty URL removes the profile, and the record's own value becomes empty as well.
    png->setColorProfile(TarvoCoreURL{});
    EXPECT_FALSE(png->colorProfile());
    EXPECT_TRUE(png->impl()->colorProfile.empty());

    // A copy keeps its own profile.
    const auto copy = jpeg->copy();
    // The copy was made before this change, so it goes on reading the file URL while the original
    // moves to the new one.
    jpeg->setColorProfile(TarvoCoreURL::URLWithString("https://a.example/p.icc"));
    EXPECT_EQ(copy->colorProfile(), profile);

    // Text outside ASCII has to come back byte for byte. Passing no text afterwards leaves an
    // empty string.
    webp->setText("Aufnahme – 写真");
    EXPECT_EQ(webp->text(), "Aufnahme – 写真");
    webp->setText(std::nullopt);
    EXPECT_EQ(webp->text(), "");

    jpeg->setProgressive(true);
    webp->setLossless(true);
    png->setClampNegatives(true);
    png->setEnableProofing(true);
    EXPECT_TRUE(jpeg->isProgressive());
    EXPECT_TRUE(webp->isLossless());
    EXPECT_TRUE(png->clampNegatives());
    EXPECT_TRUE(png->enableProofing());
    // The flag is checked in the record too, so the setter and getter cannot agree merely through
    // a value kept in the wrapper.
    EXPECT_TRUE(png->impl()->enableProofing);
}

} // namespace
