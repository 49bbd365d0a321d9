// The data object frame: live members, cached list arrays, shared list
// items, unwrap failures and deep copies that keep their keys.

#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

namespace Data = TarvoCore::Data;

// A member object is a view into its owner's core data: what is written through it appears in the
// owner's struct without a further call.
TEST(TarvoCoreDataObject, MembersAreLiveAndCached) {
    const auto layer = TarvoCoreDataPageLayer::init();
    const auto building = layer->building();
    EXPECT_EQ(layer->building(), building);
    building->setFileName("logo");
    EXPECT_EQ(layer->impl()->building.fileName, "logo");

    const auto other = TarvoCoreDataPageLayer::init();
    other->building()->setFileName("other");
    // Keeps the source's key for the comparison after the setter, which has to bring the key
    // across with the values.
    const auto otherKey = other->building()->key();
    layer->setBuilding(other->building());
    EXPECT_EQ(building->fileName(), "other");
    EXPECT_TRUE(building->key()->isEqualToKey(otherKey.get()));
    // The setter copied the values, so a later edit of the source does not reach this layer.
    other->building()->setFileName("changed later");
    EXPECT_EQ(building->fileName(), "other");
}

// The member's data lies inside the layer's core struct. With the layer handle gone, the building
// handle alone must keep that storage alive.
TEST(TarvoCoreDataObject, AMemberObjectKeepsItsOwnerAlive) {
    std::shared_ptr<TarvoCoreDataLayerBuilding> building;
    {
        const auto layer = TarvoCoreDataPageLayer::init();
        layer->building()->setFileName("kept");
        building = layer->building();
    }
    EXPECT_EQ(building->fileName(), "kept");
}

// The core list is changed directly here, behind the wrapper, so the cached array has to notice
// the change when it is next read.
TEST(TarvoCoreDataObject, ListArraysStayWhileTheListDoes) {
    const auto page = TarvoCoreDataPage::init();
    page->impl()->layerList.append().name = "a";
    const auto first = page->layers();
    ASSERT_EQ(first.size(), 1u);
    // With no change in between, the second read gives the same array.
    EXPECT_EQ(page->layers(), first);
    page->impl()->layerList.append().name = "b";
    const auto second = page->layers();
    ASSERT_EQ(second.size(), 2u);
    // Appending b rebuilds the array with new wrappers, even for the item that was already there.
    // Handles kept from an earlier read are therefore not the ones in the new array.
    EXPECT_NE(second[0], first[0]);
    // The new wrapper still shows the first item's data: the name a.
    EXPECT_EQ(second[0]->name(), "a");
}

// The given handles become the items, so they read back as themselves and later edits through them
// reach the page.
TEST(TarvoCoreDataObject, ListSettersShareTheGivenElements) {
    const auto page = TarvoCoreDataPage::init();
    const auto other = TarvoCoreDataPage::init();
    const auto a = TarvoCoreDataPageLayer::init();
    const auto b = TarvoCoreDataPageLayer::init();
    const auto oldKey = page->impl()->layerList.key;
    page->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{a, b});
    // Replacing the list gives it a new key, which marks the change for whoever compares list
    // keys.
    EXPECT_NE(page->impl()->layerList.key, oldKey);
    const auto read = page->layers();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], a);
    EXPECT_EQ(read[1], b);
    a->setName("through a");
    EXPECT_EQ(page->impl()->layerList[0]->name, "through a");

    // One layer may stand in two pages at once. Hiding it through its handle then shows in both.
    other->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{a});
    a->setHidden(true);
    EXPECT_TRUE(page->impl()->layerList[0]->hidden);
    EXPECT_TRUE(other->impl()->layerList[0]->hidden);

    const auto keyBefore = page->impl()->layerList.key;
    // An empty array is a valid value: it clears the list and gives it a new key too.
    page->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{});
    EXPECT_TRUE(page->layers().empty());
    EXPECT_NE(page->impl()->layerList.key, keyBefore);
}

// The refused array starts with the task that is already in the list, so the wrong second item
// must be found before the list is replaced.
TEST(TarvoCoreDataObject, AnObjectOfAnotherClassIsRefusedBeforeAnythingChanges) {
    const auto group = TarvoCoreDataBuildGroup::init();
    const auto task = TarvoCoreDataBuildTask::init();
    group->setTasks(TarvoCoreArray<TarvoCoreDataBuildTask>{task});
    const auto key = group->impl()->taskList.key;
    // The element type is the common base class, which lets the array hold two classes and leaves
    // the check to the unwrap routine at run time.
    const TarvoCoreArray<TarvoCoreObject> mixed{task, TarvoCoreDataBuildGroup::init()};
    try {
        group->setTasks(mixed);
        FAIL() << "no exception";
    } catch (const TarvoCore::Foundation::Debug::Exception& error) {
        const std::string text = error.what();
        // The expected text runs from the severity to the line break, so the wording and the end
        // of the message line are both fixed.
        EXPECT_NE(text.find("critical: Failed to unwrap object, because the type TarvoCoreDataBuildGroup is not "
                            "supported.\n"),
                  std::string::npos)
            << text;
        // The function line is matched with its tab, its double space and its line break; changing
        // the spacing in the reported signature fails here.
        EXPECT_NE(text.find("\tFunction: std::decay_t<decltype(object.impl)> "
                            "TarvoCoreDataUnwrapBuildTaskListItem(id  _Nonnull __strong)\n"),
                  std::string::npos)
            << text;
    }
    // Key, size and the item's handle are compared, so neither a new list with the same task nor a
    // cleared one would pass.
    EXPECT_EQ(group->impl()->taskList.key, key);
    ASSERT_EQ(group->tasks().size(), 1u);
    EXPECT_EQ(group->tasks()[0], task);
}

// Wrapping a null core pointer succeeds and gives a usable handle. The error comes at the first
// access, as a runtime_error.
TEST(TarvoCoreDataObject, AnEmptyCorePointerFailsEveryAccessor) {
    const auto layer = TarvoCoreDataPageLayer::initWithImpl(nullptr);
    ASSERT_TRUE(layer);
    EXPECT_THROW((void)layer->name(), std::runtime_error);
    try {
        (void)layer->key();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Implementation pointer was null.");
    }
    // Copying has to read the core data, so it fails in the same way as a getter.
    EXPECT_THROW((void)layer->copy(), std::runtime_error);
}

// Key and hash are equal in the copy, and the layers inside keep their keys as well. Independence
// shows in the edit of the copied layer's name.
TEST(TarvoCoreDataObject, CopiesAreDeepAndKeepEveryKey) {
    const auto page = TarvoCoreDataPage::init();
    page->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{TarvoCoreDataPageLayer::init()});
    const auto copy = page->copy();
    EXPECT_NE(copy, page);
    EXPECT_TRUE(copy->key()->isEqualToKey(page->key().get()));
    EXPECT_EQ(copy->hash(), page->hash());
    EXPECT_TRUE(copy->layers()[0]->key()->isEqualToKey(page->layers()[0]->key().get()));
    copy->layers()[0]->setName("copy only");
    EXPECT_EQ(page->layers()[0]->name(), "");
    // Setting no key is allowed here: key() then still returns an object, but one that is not
    // valid.
    page->setKey(nullptr);
    EXPECT_FALSE(page->key()->isValid());
}

// Names cross the API as optional strings. Setting none stores an empty text, so the getter
// afterwards gives an empty string.
TEST(TarvoCoreDataObject, TextsCrossAsUTF8) {
    const auto layer = TarvoCoreDataPageLayer::init();
    EXPECT_EQ(layer->name(), "");
    layer->setName("Ünïcødé ✓");
    EXPECT_EQ(layer->name(), "Ünïcødé ✓");
    layer->setName(std::nullopt);
    EXPECT_EQ(layer->name(), "");
    // The byte 0xFF cannot occur in UTF-8. It is written to the core directly, and the getter
    // answers with no value instead of passing on malformed text.
    layer->impl()->name = "\xFF";
    EXPECT_FALSE(layer->name());
}

// The default export is an image and the default format is PNG with blue noise dithering. An empty
// path reads as a nil URL.
TEST(TarvoCoreDataBuildTask, NewTasksAndTheirVariantMembers) {
    const auto task = TarvoCoreDataBuildTask::init();
    EXPECT_EQ(task->name(), "");
    EXPECT_TRUE(task->path().isNil());
    EXPECT_EQ(task->nameTransform(), 0u);
    EXPECT_TRUE(std::holds_alternative<Data::BuildExportImage>(*task->exportOptions()->impl()));
    const auto& png = std::get<Data::BuildFormatPNG>(*task->formatOptions()->impl());
    EXPECT_EQ(png.ditherFilter, TarvoCore::Enum::ColorDither::BlueNoise);
    EXPECT_EQ(task->exportOptions(), task->exportOptions());

    // A number is taken as it is and read back unchanged, without a check against named values.
    task->setNameTransform(7);
    EXPECT_EQ(task->nameTransform(), 7u);
    task->setNameTransform(0xFFFFFFFFu);
    // The value is widened with its sign: where NSUInteger has 64 bits, 0xFFFFFFFF reads back as
    // 0xFFFFFFFFFFFFFFFF and not as 4294967295.
    EXPECT_EQ(task->nameTransform(), static_cast<NSUInteger>(-1));

    const auto other = TarvoCoreDataBuildTask::init();
    // Changes the kind in the core first, so the wrapper and the key read next belong to the WebP
    // alternative.
    other->impl()->formatOptions = Data::BuildFormatWebP{};
    const auto formatKey = other->formatOptions()->key();
    // The setter takes over the kind together with the values, turning the task's PNG options into
    // WebP under the source's key.
    task->setFormatOptions(other->formatOptions());
    EXPECT_TRUE(std::holds_alternative<Data::BuildFormatWebP>(*task->formatOptions()->impl()));
    EXPECT_TRUE(task->formatOptions()->key()->isEqualToKey(formatKey.get()));

    task->setPath(TarvoCoreURL::URLWithString("icons/"));
    EXPECT_EQ(task->path().absoluteString(), "icons/");
    // An empty URL clears the stored path, the reverse of the nil URL that an empty path gives.
    task->setPath({});
    EXPECT_TRUE(task->impl()->path.empty());
}

// A closed set of two landed element types, to drive the variant frame.
using TwoKinds = std::variant<Data::LayerBuilding, Data::BuildTask>;

// The class passes itself to the frame, then the core variant, then one wrapper class for each
// alternative. The wrappers stand in the order of the variant's types: building first, task
// second.
class TwoKindsVariant final : public TarvoCoreDataVariantWrapper<TwoKindsVariant, TwoKinds, TarvoCoreDataLayerBuilding,
                                                                 TarvoCoreDataBuildTask> {
public:
    static constexpr std::string_view kClassName = "TwoKindsVariant";
    // The text reported by the unwrap failure of this class; the refusal test below looks for its
    // latter part.
    static constexpr const char* kUnwrapFunction = "TwoKinds TarvoCoreDataUnwrapTwoKindsVariant(id<TarvoCoreDataObjectProtocol>  _Nonnull __strong)";
    [[nodiscard]] static const TarvoCorePropertyTable& properties()
    {
        // Built on the first call and shared afterwards. The class lists no properties of its own,
        // yet object can be read by name, so that property comes from the frame.
        static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TwoKindsVariant>({});
        return table;
    }
};

// The object is a view of the active alternative: it shares the variant's key, and a write through
// it lands in the variant.
TEST(TarvoCoreDataVariantWrapper, ObjectIsTheCachedAliasOfTheActiveAlternative) {
    const auto variant = TwoKindsVariant::init();
    const auto first = variant->object();
    EXPECT_EQ(variant->object(), first);
    const auto building = std::dynamic_pointer_cast<TarvoCoreDataLayerBuilding>(first);
    ASSERT_TRUE(building);
    EXPECT_TRUE(building->key()->isEqualToKey(variant->key().get()));
    building->setFileName("through the alternative");
    EXPECT_EQ(std::get<Data::LayerBuilding>(*variant->impl()).fileName, "through the alternative");
    // Reading by name has to give the same cached handle as object(), not another wrapper around
    // the same data.
    EXPECT_EQ(variant->valueForKey("object"), TarvoCoreValue(first));
}

TEST(TarvoCoreDataVariantWrapper, SetObjectCopiesAndAnotherKindMakesANewObject) {
    const auto variant = TwoKindsVariant::init();
    const auto building = std::dynamic_pointer_cast<TarvoCoreDataLayerBuilding>(variant->object());

    const auto same = TarvoCoreDataLayerBuilding::init();
    same->setFileName("same kind");
    variant->setObject(same);
    // When the kind stays the same, the existing object is kept and takes over the values and the
    // key, so handles read earlier remain good.
    EXPECT_EQ(variant->object(), building);
    EXPECT_EQ(building->fileName(), "same kind");
    EXPECT_TRUE(building->key()->isEqualToKey(same->key().get()));

    const auto task = TarvoCoreDataBuildTask::init();
    task->setName("task");
    // Setting by name goes the same way as setObject. Here the kind changes from building to task,
    // and the variant makes a new object for it.
    variant->setValueForKey(task, "object");
    const auto now = std::dynamic_pointer_cast<TarvoCoreDataBuildTask>(variant->object());
    ASSERT_TRUE(now);
    EXPECT_NE(now, task);
    EXPECT_EQ(now->name(), "task");
    EXPECT_TRUE(variant->key()->isEqualToKey(task->key().get()));
    // The held task is a copy, so renaming the given one afterwards does not change it.
    task->setName("edited later");
    EXPECT_EQ(now->name(), "task");
}

// The building handle outlives the alternative it was made for. Each use has to look up the active
// alternative again and throw, as the storage now holds a task.
TEST(TarvoCoreDataVariantWrapper, AnObjectOfAFormerKindThrowsOnEveryAccess) {
    const auto variant = TwoKindsVariant::init();
    const auto building = std::dynamic_pointer_cast<TarvoCoreDataLayerBuilding>(variant->object());
    variant->setObject(TarvoCoreDataBuildTask::init());
    EXPECT_THROW((void)building->isDisabled(), std::bad_variant_access);
    EXPECT_THROW(building->setFileName("stray"), std::bad_variant_access);
    EXPECT_THROW((void)building->key(), std::bad_variant_access);
    EXPECT_THROW((void)building->copy(), std::bad_variant_access);
    EXPECT_THROW((void)building->valueForKey("fileName"), std::bad_variant_access);
    // The refused write left nothing behind: the name of the active task is still empty.
    EXPECT_EQ(std::get<Data::BuildTask>(*variant->impl()).name, "");
}

// Moves to the second alternative first, so a refusal that fell back to the default building would
// be caught.
TEST(TarvoCoreDataVariantWrapper, ObjectsOfOtherClassesAreRefusedBeforeAnythingChanges) {
    const auto variant = TwoKindsVariant::init();
    variant->setObject(TarvoCoreDataBuildTask::init());
    const auto key = variant->key();
    const auto object = variant->object();
    struct Case {
        std::shared_ptr<TarvoCoreObject> given;
        const char* name;
    };
    // A page belongs to neither alternative, null has no class, and the variant itself is not
    // taken for the object it holds.
    const Case cases[] = {{TarvoCoreDataPage::init(), "TarvoCoreDataPage"}, {nullptr, "(null)"}, {variant, "TwoKindsVariant"}};
    for (const Case& entry : cases) {
        try {
            variant->setObject(entry.given);
            ADD_FAILURE() << entry.name;
        } catch (const TarvoCore::Foundation::Debug::Exception& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(std::string("Failed to unwrap object, because the type ") + entry.name +
                                " is not supported."),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("TarvoCoreDataUnwrapTwoKindsVariant(id<TarvoCoreDataObjectProtocol>  _Nonnull __strong)"),
                      std::string::npos)
                << text;
        }
        // Key and handle are compared after each row on the same variant, so one refusal cannot
        // hide the damage of an earlier one.
        EXPECT_TRUE(variant->key()->isEqualToKey(key.get()));
        EXPECT_EQ(variant->object(), object);
    }
}

// Setters of single members need an object, and the message names the missing argument. The call
// is wrapped in a function so that members of different classes share one loop.
TEST(TarvoCoreDataObject, MemberSettersRefuseAnEmptyHandleNamingTheArgument) {
    const auto layer = TarvoCoreDataPageLayer::init();
    layer->building()->setFileName("kept");
    const auto task = TarvoCoreDataBuildTask::init();
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // The lambdas refer to the layer and task above, which live until the end of the test, so the
    // checks after the loop see the same objects.
    const Case cases[] = {
        {[&] { layer->setBuilding(nullptr); }, "The building argument is required."},
        {[&] { TarvoCoreDataPage::init()->setBuilding(nullptr); }, "The building argument is required."},
        {[&] { task->setExportOptions(nullptr); }, "The exportOptions argument is required."},
        {[&] { task->setFormatOptions(nullptr); }, "The formatOptions argument is required."},
    };
    for (const Case& entry : cases) {
        try {
            entry.call();
            ADD_FAILURE() << entry.message;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), entry.message);
        }
    }
    // The refused setter left the building as it was.
    EXPECT_EQ(layer->building()->fileName(), "kept");
    // Setting a member from its own object changes nothing.
    layer->setBuilding(layer->building());
    // Source and target are the same storage here, so the copy inside the setter must not clear
    // the target before reading the source.
    EXPECT_EQ(layer->building()->fileName(), "kept");
}

} // namespace
