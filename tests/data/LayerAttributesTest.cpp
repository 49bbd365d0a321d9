/*
 * Fixes the default texts of the building, clipping and masking attributes and the order of the
 * keys within a clipping.
 */
#include "TarvoCore/data/LayerAttributes.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Data;

TEST(LayerAttributesTest, Defaults) {
    EXPECT_EQ(TarvoTest::modelText(LayerBuilding{}), "{disabled=false buildGroupKey=0 fileName=\"\"}");
    EXPECT_EQ(TarvoTest::modelText(LayerClipping{}),
              "{type=Crop padding={left=0 right=0 top=0 bottom=0} slicing={left=0 right=0 top=0 bottom=0}}");
    EXPECT_EQ(TarvoTest::modelText(LayerMasking{}),
              "{type=Fill offset=(0, 0, 0) thickness=0 blur=0 overflow=false cap=Round join=Round}");
}

TEST(LayerAttributesTest, ClippingInsetsAreSeparateNodes) {
    const LayerClipping clipping;
    const auto keys = keysOf(clipping);
    // Keys are listed parent first: the clipping at 0, padding at 1 with its four insets at 2 to
    // 5, slicing at 6 with 7 to 10, which makes 11.
    ASSERT_EQ(keys.size(), 11u);
    EXPECT_EQ(keys[1], clipping.padding.key);
    EXPECT_EQ(keys[6], clipping.slicing.key);
    EXPECT_EQ(std::unordered_set<Hash::Key>(keys.begin(), keys.end()).size(), 11u);
}

} // namespace
