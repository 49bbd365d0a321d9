/*
 * Pins the names, order and numbers of the model enumerations and checks that names and numbers
 * convert both ways. The table of expected names is written out by hand; the first test walks the
 * enumeration types, rebuilds each list of names from the conversion functions and looks up its
 * counterpart by type name. The other tests cover how names are matched, how media types differ,
 * reading into an existing value, and use at compile time. Adding, renaming or reordering a case
 * therefore needs the same change in the table.
 */
#include "TarvoCore/data/Enumerations.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace TarvoCore;

// Every model enumeration: its cases' file names in number order.
const std::map<std::string, std::string> expectedNames = {
    {"AlphaCompositing", "Clear AboveOnly BelowOnly AboveOver BelowOver AboveInside BelowInside AboveOutside "
                         "BelowOutside AboveAtop BelowAtop XOR"},
    {"BuildExportMipmapComposition", "TileCompositeChannels TileSeparateChannels SeparateImages"},
    {"BuildExportSpriteSheetAlignment", "Automatic Grid"},
    {"BuildExportSpriteSheetListing", "None XML CSS Text JSON"},
    {"BuildExportSpriteSheetPacking", "Optimal IncreasingSize DecreasingSize"},
    {"BuildExportSpriteSheetSizing", "Manual BestFit PowerOfTwo"},
    {"BuildFormatJPEGSampling", "YCbCr444 YCbCr422 YCbCr420 YCbCr411 YCbCr410"},
    {"BuildFormatPNGCompression", "Level0 Level1 Level2 Level3 Level4 Level5 Level6 Level7 Level8 Level9 None Speed "
                                  "Default Best"},
    {"BuildFormatTGACompression", "None RLE"},
    {"BuildNameTransform", "None CamelCase PascalCase SnakeCase KebabCase"},
    {"ColorAlpha", "Unspecified PremultiplyAlpha FloodTransparent ClearTransparent"},
    {"ColorCompositing", "Default Zero Above Below Addition AdditionMinusOne Subtraction Difference Difference2 "
                         "Difference3 Exclusion Minimum Maximum Multiplication Division Dodge Burn Screen Overlay "
                         "HardLight SoftLight CrossProduct Projection Rejection Reflection"},
    {"ColorDither", "Unspecified Nasik Bayer BlueNoise FloydSteinberg Atkinson Stucky Sierra"},
    {"ColorFormat", "Unspecified A Y YA R RG RGB RGBA D DS S"},
    {"ColorInterpolation", "Nearest Linear Cosine Hermite3 Hermite5 CatmullRom Voronoi Sibson Shepard Gaussian Blobs"},
    {"ColorType", "Unspecified Int8 Int16 Int32 Int64 UInt8 UInt16 UInt32 UInt64 Half Float Double LDouble"},
    {"ConstantVisibility", "Public Private"},
    {"GeometryTopology", "Axial Angular Radial Contour Cellular"},
    {"ImageFilter", "Linear Nearest"},
    {"ImageFit", "Fill Native Contain Cover Custom"},
    {"ImageMagFilter", "Nearest Linear"},
    {"ImageMinFilter", "Nearest Linear NearestMipmapNearest LinearMipmapNearest NearestMipmapLinear LinearMipmapLinear"},
    {"ImageTiling", "Repeat ClampToEdge ClampToBorder MirrorRepeat MirrorClampToEdge MirrorClampToBorder"},
    {"LayerClipping", "Crop Canvas Horizontal Vertical NinePart"},
    {"LayerMasking", "Outset Inset Stroke Fill"},
    {"LayerStrokeCap", "Round Butt Square Triangle"},
    {"LayerStrokeJoin", "Round Miter Bevel"},
    {"MaterialBlur", "Gaussian Disc Hexagonal"},
    {"MaterialNoise", "None Uniform Gaussian Laplace Gumbel Nasik Bayer BlueNoise Pemberwick"},
    {"MediaType", "application/x.none image/jpeg image/png image/tga image/webp text/rtf text/plain;charset=UTF-8 "
                  "text/xml application/x.vcdiff application/zlib application/gzip application/x.bzip2 "
                  "application/x.xz application/zstd"},
    {"PageGuideVisibility", "None Clipped Full"},
    {"PageTextRendering", "System FreeType"},
    {"PageTextVerticalAlignment", "Top Middle Bottom"},
};

TEST(EnumerationsTest, EveryEnumerationHasItsNamesInNumberOrderAndRoundTrips) {
    // The lookup below catches an enumeration missing from the table; this count catches a table
    // entry that no enumeration answers to.
    std::size_t seen = 0;
    // The lambda is a template without ordinary parameters: it is instantiated once per
    // enumeration type, so the static_assert inside is checked for each of them at compile time.
    Enum::forEachModelEnumeration([&]<typename E>() {
        ++seen;
        static_assert(sizeof(E) == 4 && std::is_unsigned_v<std::underlying_type_t<E>>);
        const std::string type(Enum::typeName<E>());
        const auto expected = expectedNames.find(type);
        // A failed ASSERT returns from the lambda only, so the walk goes on with the next
        // enumeration. The counter was raised before this point and stays right.
        ASSERT_NE(expected, expectedNames.end()) << type;
        std::string names;
        for (std::uint32_t number = 0; number < Enum::caseCount<E>; ++number) {
            // Numbers run from 0 to caseCount - 1 without gaps, which the dereference relies on.
            const E value = *Enum::fromNumber<E>(number);
            const std::string_view name = Enum::toName(value);
            // A blank goes before each name but the first, giving for example "Round Miter Bevel"
            // for LayerStrokeJoin.
            names += number ? " " : "";
            names += name;
            // number -> name -> number
            const std::optional<E> back = Enum::fromName<E>(name);
            ASSERT_TRUE(back.has_value()) << type << " " << name;
            // Names within one enumeration must differ by more than letter case, since a shared
            // name could lead back to one number only.
            EXPECT_EQ(Enum::toNumber(*back), number) << type << " " << name;
        }
        EXPECT_EQ(names, expected->second) << type;
        // caseCount is the first number past the end, 2 for ImageFilter. Reading it gives no
        // value, and naming it gives an empty text.
        EXPECT_FALSE(Enum::fromNumber<E>(Enum::caseCount<E>).has_value()) << type;
        EXPECT_EQ(Enum::toName(static_cast<E>(Enum::caseCount<E>)), "") << type;
    });
    EXPECT_EQ(seen, expectedNames.size());
}

TEST(EnumerationsTest, NamesAreReadIgnoringCaseAtEqualLengthOnly) {
    EXPECT_EQ(Enum::fromName<Enum::AlphaCompositing>("aboveover"), Enum::AlphaCompositing::AboveOver);
    // Counting from 0, Clear, AboveOnly and BelowOnly come first, so AboveOver is 3.
    EXPECT_EQ(Enum::toNumber(*Enum::fromName<Enum::AlphaCompositing>("ABOVEOVER")), 3u);
    // Blanks are not trimmed on either side, and a mere beginning such as "Above" does not select
    // one of the cases that start with it.
    EXPECT_FALSE(Enum::fromName<Enum::AlphaCompositing>("AboveOver ").has_value());
    EXPECT_FALSE(Enum::fromName<Enum::AlphaCompositing>(" AboveOver").has_value());
    EXPECT_FALSE(Enum::fromName<Enum::AlphaCompositing>("Above").has_value());
    EXPECT_FALSE(Enum::fromName<Enum::AlphaCompositing>("").has_value());
}

TEST(EnumerationsTest, MediaTypesAreReadByTheirMediaTypeTextNotTheirIdentifier) {
    EXPECT_EQ(Enum::fromName<Enum::MediaType>("IMAGE/PNG"), Enum::MediaType::PNG);
    EXPECT_EQ(Enum::toNumber(Enum::MediaType::PNG), 2u);
    // The identifier is no substitute for the media type text, although for other enumerations
    // name and identifier can be the same, as with Cover below.
    EXPECT_FALSE(Enum::fromName<Enum::MediaType>("PNG").has_value());
    // The charset parameter belongs to the name and has to be given too; its letter case is
    // ignored like the rest.
    EXPECT_EQ(Enum::fromName<Enum::MediaType>("text/plain;charset=utf-8"), Enum::MediaType::UTF8);
    EXPECT_EQ(Enum::toIdentifier(Enum::MediaType::UTF8), "UTF8");
    EXPECT_EQ(Enum::toIdentifier(Enum::ImageFit::Cover), "Cover");
}

TEST(EnumerationsTest, ReadNameKeepsTheValueWhenNothingMatches) {
    Enum::ImageFit fit = Enum::ImageFit::Native;
    // The return value tells whether a name matched, and the target is written only then. A caller
    // can thus preset a default and read over it.
    EXPECT_FALSE(Enum::readName("Stretch", fit));
    EXPECT_EQ(fit, Enum::ImageFit::Native);
    EXPECT_TRUE(Enum::readName("cover", fit));
    EXPECT_EQ(fit, Enum::ImageFit::Cover);
}

TEST(EnumerationsTest, NamesAreUsableAtCompileTime) {
    static_assert(Enum::toName(Enum::LayerStrokeJoin::Bevel) == "Bevel");
    static_assert(Enum::fromName<Enum::ColorDither>("bluenoise") == Enum::ColorDither::BlueNoise);
    // This number equals the entries in the table of expected names, so both have to change when
    // an enumeration is added or removed.
    static_assert(Enum::ModelEnumerations::size == 33);
    // The checks above are done by the compiler; at run time there is nothing left to test.
    SUCCEED();
}

} // namespace
