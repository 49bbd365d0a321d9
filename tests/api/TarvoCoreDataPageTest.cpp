// Pages: the defaults of a new page, the building and clipping attributes
// read live and written by copy, and the layer list shared with its layers.

#include "TarvoCore/api/TarvoCoreDataPage.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using TarvoTest::Api::literal;

TEST(TarvoCoreDataPage, ANewPageReadsItsDefaults) {
    const auto page = TarvoCoreDataPage::init();
    EXPECT_EQ(page->name(), "");
    EXPECT_FALSE(page->building()->isDisabled());
    EXPECT_FALSE(page->building()->buildGroupKey());
    EXPECT_EQ(page->building()->fileName(), "");
    const auto clipping = page->clipping();
    EXPECT_EQ(clipping->type(), TarvoCoreEnumLayerClippingCrop);
    // Walks two edge sets with four sides each, so eight expressions must all read zero.
    for (const auto& edge : {clipping->padding(), clipping->slicing()}) {
        for (const auto& side : {edge->left(), edge->right(), edge->top(), edge->bottom()}) {
            EXPECT_EQ(literal(side), 0.0);
        }
    }
    EXPECT_TRUE(page->layers().empty());
    // The handle from the start of the test is compared by identity, so reading the clipping must
    // not create a new object each time.
    EXPECT_EQ(page->clipping(), clipping);
}

TEST(TarvoCoreDataPage, BuildingAndClippingAreCopiedFromAnotherPageAndStayApart) {
    const auto page = TarvoCoreDataPage::init();
    const auto other = TarvoCoreDataPage::init();
    const auto group = TarvoCoreDataKey::uniqueKey();
    other->building()->setBuildGroupKey(group);
    other->building()->setFileName("board");
    other->clipping()->setType(TarvoCoreEnumLayerClippingHorizontal);
    // Taken before the setter so the later checks prove that the copy is written into the object
    // callers already hold.
    const auto building = page->building();
    page->setBuilding(other->building());
    page->setClipping(other->clipping());
    EXPECT_TRUE(building->buildGroupKey()->isEqualToKey(group.get()));
    EXPECT_EQ(building->fileName(), "board");
    // The key travels with the copied attributes, so page and source show equal keys although they
    // are separate data.
    EXPECT_TRUE(building->key()->isEqualToKey(other->building()->key().get()));
    // Compares with the bare number, which pins the numeric value of the horizontal constant as
    // well as the copy.
    EXPECT_EQ(page->clipping()->type(), 2u);
    EXPECT_TRUE(page->clipping()->key()->isEqualToKey(other->clipping()->key().get()));
    // From here the source changes. The page must keep the file name and type it was given, which
    // fails if the setter shares the data.
    other->building()->setFileName("other");
    other->clipping()->setType(TarvoCoreEnumLayerClippingVertical);
    EXPECT_EQ(page->building()->fileName(), "board");
    EXPECT_EQ(page->clipping()->type(), 2u);
    EXPECT_THROW(page->setClipping(nullptr), std::invalid_argument);
    // A refused null leaves the horizontal type from the earlier copy in place.
    EXPECT_EQ(page->clipping()->type(), 2u);
}

TEST(TarvoCoreDataPage, SettingLayersGivesTheListANewKey) {
    const auto page = TarvoCoreDataPage::init();
    const auto layer = TarvoCoreDataPageLayer::layerWithTextShape();
    page->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{layer});
    EXPECT_EQ(page->layers().front(), layer);
    // Holds the key by value, because a reference into the list would follow the change and make
    // the comparison pointless.
    const auto key = page->impl()->layerList.key;
    // Setting the very list that was just read still counts as a new list: the key changes while
    // the one layer stays.
    page->setLayers(page->layers());
    EXPECT_NE(page->impl()->layerList.key, key);
    EXPECT_EQ(page->layers().size(), 1u);
    const auto kept = page->impl()->layerList.key;
    // An empty array is a real assignment here and clears the layers under a new key. On a snippet
    // content, the same argument changes nothing.
    page->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{});
    EXPECT_TRUE(page->layers().empty());
    EXPECT_NE(page->impl()->layerList.key, kept);
}

} // namespace
