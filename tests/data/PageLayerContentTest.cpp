/*
 * Makes every alternative of the layer content variant from a run-time index and compares its text
 * form with a table of expected defaults. The table, the include test and the variant share one
 * numbering, so moving a kind within the variant breaks the tests. The remaining ones look at what
 * the text form leaves out: own keys, and the profile and format of a colour.
 */
#include "TarvoCore/data/PageLayerContent.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace TarvoCore::Data;
using TarvoTest::makeAlternative;

// index is the position in PageLayerContentVariant, which makeAlternative needs to pick the type.
struct Case {
    std::size_t index;
    const char* expected;
};

// Every member of every kind, in declaration order, with its default.
constexpr Case cases[] = {
    {0, "PageGroup{}"},
    {1, "PageMaskGroup{}"},
    {2, "PageVectorGroup{materialKey=0}"},
    {3, "PageLineGuide{color=rgba(0.47, 0.28, 0.93, 1)}"},
    {4, "PageRectangleGuide{color=rgba(0.47, 0.28, 0.93, 1)}"},
    {5, "PageGridGuide{color=rgba(0.47, 0.28, 0.93, 1)}"},
    {6, "PageTarvoInclude{path=unset constantList=[0] imageFit=Native guideVisibility=None pageKey=0}"},
    {7, "PageImageInclude{path=unset imageFit=Fill imageFilter=Linear}"},
    {8, "PageDistantLight{direction=(0, 0, -1) intensity=1 specularColor=rgba(1, 1, 1, 1) "
        "diffuseColor=rgba(1, 1, 1, 1) ambientColor=rgba(0, 0, 0, 1)}"},
    {9, "PagePointLight{position=(0, 0, 0) intensity=1 specularColor=rgba(1, 1, 1, 1) diffuseColor=rgba(1, 1, 1, 1) "
        "ambientColor=rgba(0, 0, 0, 1) constantAttenuation=0 linearAttenuation=0 quadraticAttenuation=1}"},
    {10, "PageIrradianceLight{intensity=1 imageKey=0}"},
    {11, "PageRectangleShape{topLeftRadius=0 topRightRadius=0 bottomLeftRadius=0 bottomRightRadius=0 "
         "cornerExponent=2 startAngle=0 endAngle=360}"},
    {12, "PageSuperellipseShape{exponent=2 startAngle=0 endAngle=360}"},
    {13, "PagePolygonShape{points=5 cornerRadius=0 startAngle=0 endAngle=360}"},
    {14, "PageStarShape{points=5 incircleRadius=0.618034 cornerRadius=0 wedgeRadius=0 startAngle=0 endAngle=360}"},
    {15, "PageTextShape{rendering=System padding={left=0 right=0 top=0 bottom=0} verticalAlignment=Top "
         "mediaType=application/x.none text=\"\"}"},
    {16, "PagePathShape{path=path(0)}"},
};

TEST(PageLayerContentTest, EveryKindHasItsMembersAndDefaultsInOrder) {
    // Ties the size to the rows 0 to 16, so a kind added without a row is noticed.
    ASSERT_EQ(std::variant_size_v<PageLayerContentVariant>, 17u);
    for (const Case& c : cases) {
        // Alternatives are chosen by compile-time indices, so the sequence 0 to 16 is passed along
        // to let a run-time index select one.
        const auto content = makeAlternative<PageLayerContentVariant>(
            c.index, std::make_index_sequence<std::variant_size_v<PageLayerContentVariant>>{});
        EXPECT_EQ(content.index(), c.index);
        EXPECT_EQ(TarvoTest::modelText(content), c.expected) << "kind " << c.index;
    }
}

TEST(PageLayerContentTest, DefaultVariantIsAGroupWithItsOwnKey) {
    // A default variant holds its first alternative, and each construction must make a new key, or
    // two untouched layers would count as the same node.
    const PageLayerContentVariant a;
    const PageLayerContentVariant b;
    ASSERT_TRUE(std::holds_alternative<PageGroup>(a));
    EXPECT_NE(keyOf(a), Hash::Key{});
    EXPECT_NE(keyOf(a), keyOf(b));
}

TEST(PageLayerContentTest, OnlyDocumentAndImageIncludesRefuseChildren) {
    for (std::size_t index = 0; index < std::variant_size_v<PageLayerContentVariant>; ++index) {
        const auto content = makeAlternative<PageLayerContentVariant>(
            index, std::make_index_sequence<std::variant_size_v<PageLayerContentVariant>>{});
        // 6 is PageTarvoInclude and 7 is PageImageInclude; the other fifteen must give false.
        EXPECT_EQ(isInclude(content), index == 6 || index == 7) << "kind " << index;
    }
}

TEST(PageLayerContentTest, KeyedMembersOfAKindAllDiffer) {
    // A star: its own key and one per expression.
    const PageStarShape star;
    const auto keys = keysOf(star);
    // Six expressions, namely points, three radii and two angles, plus the star's own key.
    ASSERT_EQ(keys.size(), 7u);
    const std::unordered_set<Hash::Key> distinct(keys.begin(), keys.end());
    EXPECT_EQ(distinct.size(), keys.size());
    // A text shape: its key, the padding's and its four sides'.
    EXPECT_EQ(keysOf(PageTextShape{}).size(), 6u);
}

TEST(PageLayerContentTest, GuideColourIsALiteralColourInExtendedSRGB) {
    const PageLineGuide guide;
    // get_if gives null when the variant holds another alternative, and the assertion then stops
    // before the reads below.
    const Color* color = std::get_if<Color>(&guide.color);
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(color->profile == TarvoCore::Foundation::Colorimetry::Profile::ExtendedSRGB());
    EXPECT_TRUE(color->format.empty());
}

} // namespace
