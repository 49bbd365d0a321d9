/*
 * Fixes the defaults of the transform kinds and of the whole layer transform, and the way their
 * keys behave. A layer transform combines a scale, a centre shear, a centre rotation and a
 * translation, each with a key of its own besides those of its expressions. Fresh objects get new
 * keys, whereas copies keep the old ones.
 */
#include "TarvoCore/data/LayerTransform.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Data;

TEST(LayerTransformTest, SevenKindsWithTheirDefaults) {
    struct Case {
        TransformVariant kind;
        const char* expected;
    };
    const Case cases[] = {
        {TransformScale{}, "TransformScale{x=1 y=1 z=1}"},
        {TransformCenterScale{}, "TransformCenterScale{x=1 y=1 z=1}"},
        {TransformShear{}, "TransformShear{xy=0 yx=0 xz=0 zx=0 yz=0 zy=0}"},
        {TransformCenterShear{}, "TransformCenterShear{xy=0 yx=0 xz=0 zx=0 yz=0 zy=0}"},
        {TransformRotate{}, "TransformRotate{x=0 y=0 z=-1 angle=0}"},
        {TransformCenterRotate{}, "TransformCenterRotate{x=0 y=0 z=-1 angle=0}"},
        {TransformTranslate{}, "TransformTranslate{x=0 y=0 z=0}"},
    };
    // The cases stand in the order of the variant's alternatives, so that i doubles as the
    // expected index.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].kind.index(), i);
        EXPECT_EQ(TarvoTest::modelText(cases[i].kind), cases[i].expected);
    }
}

TEST(LayerTransformTest, DefaultLayerTransformIsTheIdentityPlacement) {
    const LayerTransform transform;
    EXPECT_EQ(TarvoTest::modelText(transform),
              "{scale={x=1 y=1 z=1} centerShear={xy=0 yx=0 xz=0 zx=0 yz=0 zy=0} centerRotate={x=0 y=0 z=-1 angle=0} "
              "translate={x=0 y=0 z=0}}");
    const auto keys = keysOf(transform);
    // 1 for the transform, 1 + 3 for scale, 1 + 6 for shear, 1 + 4 for rotation and 1 + 3 for
    // translation make 21; each index below is the sum of what comes before, such as 1 + 4 = 5 for
    // shear.
    ASSERT_EQ(keys.size(), 21u);
    EXPECT_EQ(keys[0], transform.key);
    EXPECT_EQ(keys[5], transform.centerShear.key);
    EXPECT_EQ(keys[12], transform.centerRotate.key);
    EXPECT_EQ(keys[17], transform.translate.key);
}

TEST(LayerTransformTest, DefaultVariantIsAUnitScaleWhoseKeyIsTheVariants) {
    const TransformVariant variant;
    const auto& scale = std::get<TransformScale>(variant);
    EXPECT_TRUE(isValue(scale.x, 1.0) && isValue(scale.y, 1.0) && isValue(scale.z, 1.0));
    // The variant adds no key of its own: it answers with that of the alternative it holds.
    EXPECT_EQ(keyOf(variant), scale.key);
}

TEST(LayerTransformTest, CopiesKeepAllKeysAndDefaultsShareNone) {
    const LayerTransform a;
    const LayerTransform b;
    const LayerTransform copy = a;
    EXPECT_EQ(keysOf(copy), keysOf(a));
    const auto ka = keysOf(a);
    const auto kb = keysOf(b);
    const std::unordered_set<Hash::Key> set(ka.begin(), ka.end());
    for (const Hash::Key key : kb) {
        EXPECT_FALSE(set.contains(key));
    }
}

} // namespace
