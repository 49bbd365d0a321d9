/*
 * Checks that an export area starts with no layer key and an all-zero box, and that it gives back
 * what was set, with null clearing the key.
 */
#include "TarvoCore/api/TarvoCoreActionExportArea.hpp"

#include <gtest/gtest.h>

namespace {

namespace Hash = TarvoCore::Foundation::Hash;

TEST(TarvoCoreActionExportArea, StartsWithoutAKeyAndWithTheZeroBox)
{
    const auto area = TarvoCoreActionExportArea::init();
    EXPECT_EQ(area->className(), "TarvoCoreActionExportArea");
    EXPECT_EQ(area->layerKey(), nullptr);
    EXPECT_EQ(area->box(), (TarvoCoreRect{{0, 0}, {0, 0}}));
}

TEST(TarvoCoreActionExportArea, StoresACopyOfTheKeyAndTheBox)
{
    const auto area = TarvoCoreActionExportArea::init();
    const auto key = TarvoCoreDataKey::initWithImpl(Hash::Key{0x5A});
    area->setLayerKey(key);
    area->setBox({{16, 8}, {32, 4}});
    ASSERT_NE(area->layerKey(), nullptr);
    // A different object with the same value comes back, so the area does not share the caller's
    // key object.
    EXPECT_NE(area->layerKey(), key);
    EXPECT_EQ(area->layerKey()->impl().value, 0x5Au);
    EXPECT_EQ(area->box(), (TarvoCoreRect{{16, 8}, {32, 4}}));
    area->setLayerKey(nullptr);
    EXPECT_EQ(area->layerKey(), nullptr);
}

} // namespace
