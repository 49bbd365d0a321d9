// The change records and their conversion from the core's change lists.

#include "TarvoCore/api/TarvoCoreDataChange.hpp"

#include <gtest/gtest.h>

namespace {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Support = TarvoCore::Graphics::Interaction::Support;
using TarvoCore::Graphics::Message::ChangeAction;

// A fresh record holds no objects, and its index and action both read 0. That 0 is no marker for
// "nothing": the conversion test below gets action 0 from ChangeAction::Insert, so an unfilled
// record reads like an insertion at index 0.
TEST(TarvoCoreDataPageLayerChange, ANewRecordIsEmpty) {
    const auto change = TarvoCoreDataPageLayerChange::init();
    EXPECT_EQ(change->layer(), nullptr);
    EXPECT_EQ(change->key(), nullptr);
    EXPECT_EQ(change->parentKey(), nullptr);
    EXPECT_EQ(change->index(), 0u);
    EXPECT_EQ(change->action(), 0u);
    EXPECT_EQ(change->className(), "TarvoCoreDataPageLayerChange");
    const auto image = TarvoCoreDataImageChange::init();
    EXPECT_EQ(image->imageVariant(), nullptr);
    EXPECT_EQ(TarvoCoreDataMaterialChange::init()->material(), nullptr);
    EXPECT_EQ(TarvoCoreDataPageChange::init()->page(), nullptr);
    EXPECT_EQ(TarvoCoreDataMaterialLayerChange::init()->parentKey(), nullptr);
}

TEST(TarvoCoreDataPageLayerChange, ObjectPropertiesKeepTheGivenObject) {
    const auto change = TarvoCoreDataPageLayerChange::init();
    // The same key object goes in as key and as parent key. The checks below compare shared
    // pointers, so a setter that stored a copy of the key or layer would fail them even if the
    // contents were equal.
    const auto key = TarvoCoreDataKey::initWithImpl(Hash::Key{42});
    const auto layer = TarvoCoreDataPageLayer::init();
    change->setKey(key);
    change->setParentKey(key);
    change->setLayer(layer);
    change->setIndex(7);
    change->setAction(2);
    EXPECT_EQ(change->key(), key);
    EXPECT_EQ(change->parentKey(), key);
    EXPECT_EQ(change->layer(), layer);
    EXPECT_EQ(change->index(), 7u);
    EXPECT_EQ(change->action(), 2u);
}

// One list mixes all five kinds of change that these tests cover, because the record's class must
// follow from the kind held in each entry while the order of the list stays intact.
TEST(TarvoCoreToLayerChangeArray, OneRecordPerChangeInOrder) {
    Data::Page page;
    page.name = "Board";
    Data::PageLayer layer;
    layer.name = "Logo";
    Data::Material material;
    Data::MaterialLayer materialLayer;
    Support::ChangeList changes;
    // A page layer's index is a pair here, and the record carries its second number: {2, 5}
    // arrives as 5. The empty parentKey becomes a null key object, not an object around an empty
    // key.
    changes.emplace_back(Support::PageLayerChange{
        .layer = layer, .index = {2, 5}, .action = ChangeAction::Modify, .key = layer.key, .parentKey = {}});
    changes.emplace_back(Support::PageChange{.page = page, .index = 3, .action = ChangeAction::Insert, .key = page.key});
    // A change without its material still yields a record. The material is null, while index 1 and
    // the action are carried over, so readers must check material() before using it.
    changes.emplace_back(Support::MaterialChange{.material = std::nullopt, .index = 1, .action = ChangeAction::Deleted,
                                                 .key = material.key});
    // The empty index arrives as 0, the same number as a first position. Unlike the first entry
    // this one has a parent key, so the record must return a key object for it.
    changes.emplace_back(Support::MaterialLayerChange{.layer = materialLayer, .index = {},
                                                      .action = ChangeAction::Modify, .key = materialLayer.key,
                                                      .parentKey = material.key});
    changes.emplace_back(Support::ImageChange{.image = Data::ImageVariant{}, .index = 4,
                                              .action = ChangeAction::Modify, .key = Hash::Key{9}});
    const auto records = TarvoCoreToLayerChangeArray(changes);
    // The checks below index records[0] to records[4] directly, so a wrong size has to end the
    // test here.
    ASSERT_EQ(records.size(), 5u);

    // The cast gives null when the record has another class, so the assertion after it checks the
    // class and guards the dereferences that follow. The other records are checked in the same
    // way.
    const auto first = std::dynamic_pointer_cast<TarvoCoreDataPageLayerChange>(records[0]);
    ASSERT_TRUE(first);
    // Actions cross as plain numbers. The records in this test fix three of them: Insert is 0,
    // Modify is 1 and Deleted is 2.
    EXPECT_EQ(first->action(), 1u);
    EXPECT_EQ(first->parentKey(), nullptr);
    EXPECT_EQ(first->index(), 5u);
    ASSERT_TRUE(first->key());
    EXPECT_EQ(first->key()->impl(), layer.key);
    ASSERT_TRUE(first->layer());
    EXPECT_EQ(first->layer()->name(), "Logo");

    const auto second = std::dynamic_pointer_cast<TarvoCoreDataPageChange>(records[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->action(), 0u);
    EXPECT_EQ(second->index(), 3u);
    ASSERT_TRUE(second->page());
    EXPECT_EQ(second->page()->name(), "Board");

    const auto third = std::dynamic_pointer_cast<TarvoCoreDataMaterialChange>(records[2]);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->material(), nullptr);
    EXPECT_EQ(third->action(), 2u);
    EXPECT_EQ(third->index(), 1u);

    const auto fourth = std::dynamic_pointer_cast<TarvoCoreDataMaterialLayerChange>(records[3]);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->index(), 0u);
    ASSERT_TRUE(fourth->parentKey());
    EXPECT_EQ(fourth->parentKey()->impl(), material.key);
    EXPECT_TRUE(fourth->layer());

    const auto fifth = std::dynamic_pointer_cast<TarvoCoreDataImageChange>(records[4]);
    ASSERT_TRUE(fifth);
    EXPECT_EQ(fifth->index(), 4u);
    EXPECT_EQ(fifth->key()->impl(), Hash::Key{9});
    EXPECT_TRUE(fifth->imageVariant());

    EXPECT_TRUE(TarvoCoreToLayerChangeArray({}).empty());
}

// Neither side may see the other's later edits: renaming the record's layer leaves the document's
// "Original", and renaming the document's layer afterwards leaves the record's "Edited".
TEST(TarvoCoreToLayerChangeArray, RecordsHoldDetachedCopies) {
    Data::Document document;
    Data::PageLayer& layer = document.pageList.append().layerList.append();
    layer.name = "Original";
    Support::ChangeList changes;
    changes.emplace_back(Support::PageLayerChange{
        .layer = layer, .index = {0, 0}, .action = ChangeAction::Modify, .key = layer.key, .parentKey = {}});
    const auto records = TarvoCoreToLayerChangeArray(changes);
    const auto change = std::dynamic_pointer_cast<TarvoCoreDataPageLayerChange>(records.at(0));
    ASSERT_TRUE(change && change->layer());
    change->layer()->setName("Edited");
    EXPECT_EQ(layer.name, "Original");
    layer.name = "Later";
    EXPECT_EQ(change->layer()->name(), "Edited");
    // Converting the same list again gives new objects.
    const auto again = std::dynamic_pointer_cast<TarvoCoreDataPageLayerChange>(TarvoCoreToLayerChangeArray(changes).at(0));
    // The comparison is between pointers, so records from two conversions cannot be matched by
    // object identity.
    EXPECT_NE(again->layer(), change->layer());
}

} // namespace
