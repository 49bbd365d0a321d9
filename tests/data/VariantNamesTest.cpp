/*
 * Checks that the alternatives of a variant type can be found by name and by index, and built from
 * an index. One template walks a whole type through name, index and emplacement, and the first
 * test runs it over nine types. The other tests pin fixed names and indexes, and what a refused
 * emplacement leaves behind.
 */
#include "TarvoCore/data/VariantNames.hpp"

#include "TarvoCore/data/BuildGroup.hpp"
#include "TarvoCore/data/Document.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Data;

template <typename V>
void expectNamesRoundTrip(const char* variantName) {
    for (std::size_t i = 0; i < std::variant_size_v<V>; ++i) {
        const std::string_view name = alternativeName<V>(i);
        EXPECT_FALSE(name.empty()) << variantName << " " << i;
        EXPECT_EQ(alternativeIndexOf<V>(name), i) << variantName << " " << name;
        V value;
        // A fatal failure here leaves only this helper, so the types listed after this one are
        // still checked.
        ASSERT_TRUE(emplaceAlternative(value, i));
        EXPECT_EQ(value.index(), i);
    }
    // The size is the first index past the end; it gives an empty name instead of throwing.
    EXPECT_EQ(alternativeName<V>(std::variant_size_v<V>), "");
}

TEST(VariantNamesTest, EveryAlternativeOfEveryClosedSetIsFoundByItsName) {
    expectNamesRoundTrip<PageLayerContentVariant>("PageLayerContentVariant");
    expectNamesRoundTrip<MaterialLayerContentVariant>("MaterialLayerContentVariant");
    expectNamesRoundTrip<TransformVariant>("TransformVariant");
    expectNamesRoundTrip<ConstantVariant>("ConstantVariant");
    expectNamesRoundTrip<ExpressionVariant>("ExpressionVariant");
    expectNamesRoundTrip<ImageVariant>("ImageVariant");
    expectNamesRoundTrip<BuildFormatVariant>("BuildFormatVariant");
    expectNamesRoundTrip<BuildExportVariant>("BuildExportVariant");
    expectNamesRoundTrip<TarvoDocumentVariant>("TarvoDocumentVariant");
}

TEST(VariantNamesTest, NamesMatchIgnoringCaseAtEqualLength) {
    EXPECT_EQ(alternativeIndexOf<PageLayerContentVariant>("pagestarshape"), 14u);
    EXPECT_EQ(alternativeIndexOf<PageLayerContentVariant>("PAGEPATHSHAPE"), 16u);
    // Only the whole name matches: neither a leading part nor a qualified form gives an index.
    EXPECT_FALSE(alternativeIndexOf<PageLayerContentVariant>("PageStar").has_value());
    EXPECT_FALSE(alternativeIndexOf<PageLayerContentVariant>("Data.PageStarShape").has_value());
    EXPECT_EQ(alternativeName<MaterialLayerContentVariant>(5), "MaterialBlurFilter");
    EXPECT_EQ(alternativeName<BuildFormatVariant>(3), "BuildFormatWebP");
}

TEST(VariantNamesTest, EmplacingOutOfRangeChangesNothing) {
    BuildExportVariant value = BuildExportSpriteSheet{};
    const Hash::Key before = keyOf(value);
    // Index 2 is the last one accepted, so 3 is the nearest that must be refused, with both index
    // and key kept.
    EXPECT_FALSE(emplaceAlternative(value, 3));
    EXPECT_EQ(value.index(), 2u);
    EXPECT_EQ(keyOf(value), before);
    EXPECT_TRUE(emplaceAlternative(value, 2));
    EXPECT_NE(keyOf(value), before); // a new default alternative with a fresh key
}

} // namespace
