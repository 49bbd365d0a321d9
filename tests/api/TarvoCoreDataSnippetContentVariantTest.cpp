// The snippet content: a new content, the nine kinds picked by the first
// object's exact class, the shared elements, the cached objects, refusals
// that change nothing, keys and copies.

#include "TarvoCore/api/TarvoCoreDataSnippetContentVariant.hpp"

#include "TarvoCore/api/TarvoCoreDataPageGroup.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <variant>

namespace {

using Content = TarvoCoreDataSnippetContentVariant;
using TarvoTest::Api::expectUnwrapFailure;
using TarvoTest::Api::keyOf;

// The routine named when the first object fits no kind. A later object that doesn't fit the chosen
// kind is reported under that kind's own list routine instead.
const std::string kContentFunction = "TarvoCoreDataUnwrapWithCacheSnippetContentVariant";

// The content's list key, read from the core value.
[[nodiscard]] std::uint64_t listKeyOf(const std::shared_ptr<Content>& content)
{
    // The content is a variant of lists, and the generic visitor reads the key from whichever list
    // is active, so callers needn't know the kind.
    return std::visit([](const auto& list) { return list.key.value; }, *content->impl());
}

TEST(TarvoCoreDataSnippetContentVariant, ANewContentIsAnEmptyBuildGroupListWithAValidKey) {
    const auto content = Content::init();
    EXPECT_TRUE(content->object().empty());
    EXPECT_EQ(content->impl()->index(), 0u);
    EXPECT_TRUE(content->key()->isValid());
    // The content has no key of its own beside the list's: both reads must give the same number.
    EXPECT_EQ(keyOf(content), listKeyOf(content));
    EXPECT_NE(keyOf(content), keyOf(Content::init()));
}

TEST(TarvoCoreDataSnippetContentVariant, EachElementClassPicksItsKind) {
    // One row per list kind: the class name expected back, the variant position it must select,
    // and a factory. A factory is used because each row needs two separate objects.
    struct Case {
        const char* className;
        std::size_t index;
        std::function<std::shared_ptr<TarvoCoreObject>()> make;
    };
    // The numbers are the positions of the list types in the core variant. Other tests use them
    // directly, as in std::get<7> for pages, so reordering the variant breaks both.
    const Case cases[] = {
        {"TarvoCoreDataBuildGroup", 0, [] { return TarvoCoreDataBuildGroup::init(); }},
        {"TarvoCoreDataBuildTask", 1, [] { return TarvoCoreDataBuildTask::init(); }},
        {"TarvoCoreDataConstantVariant", 2, [] { return TarvoCoreDataConstantVariant::init(); }},
        {"TarvoCoreDataImageVariant", 3, [] { return TarvoCoreDataImageVariant::init(); }},
        {"TarvoCoreDataMaterial", 4, [] { return TarvoCoreDataMaterial::init(); }},
        {"TarvoCoreDataMaterialCategory", 5, [] { return TarvoCoreDataMaterialCategory::init(); }},
        {"TarvoCoreDataMaterialLayer", 6, [] { return TarvoCoreDataMaterialLayer::init(); }},
        {"TarvoCoreDataPage", 7, [] { return TarvoCoreDataPage::init(); }},
        {"TarvoCoreDataPageLayer", 8, [] { return TarvoCoreDataPageLayer::init(); }},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.className);
        const auto first = entry.make();
        const auto second = entry.make();
        // The array is typed by the common base class, so its static type says nothing about the
        // kind. The choice must come from the objects themselves at run time.
        const auto content = Content::initWithObject(TarvoCoreArray<TarvoCoreObject>{first, second});
        EXPECT_EQ(content->impl()->index(), entry.index);
        const auto objects = content->object();
        ASSERT_EQ(objects.size(), 2u);
        // Pointer equality: the content gives back the objects it was handed, in order, and not
        // fresh wrappers around the same elements.
        EXPECT_EQ(objects[0], first);
        EXPECT_EQ(objects[1], second);
        EXPECT_EQ(objects[0]->className(), entry.className);
    }
}

TEST(TarvoCoreDataSnippetContentVariant, PagesSetInComeBackAsTheSameObjectsAndShareTheirPages) {
    const auto content = Content::init();
    const auto a = TarvoCoreDataPage::init();
    const auto b = TarvoCoreDataPage::init();
    content->setObject(TarvoCoreArray<TarvoCoreDataPage>{a, b});
    const auto objects = content->object();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], a);
    EXPECT_EQ(objects[1], b);
    // A second read without a change in between must return the same array of objects.
    EXPECT_EQ(content->object(), objects);
    // The list holds the pages themselves.
    a->setName("Edited");
    // Position 7 is the page list. Its entries are pointers, so the rename made through the API
    // object is visible in the core list at once.
    const auto& pages = std::get<7>(*content->impl());
    EXPECT_EQ(pages[0]->name, "Edited");
    // Compares raw addresses to show that the list and the API object share one page, not two
    // equal ones.
    EXPECT_EQ(pages[1].get(), b->impl().get());
}

TEST(TarvoCoreDataSnippetContentVariant, ObjectsMadeForTheListAreCachedUntilItChanges) {
    const auto content = Content::init();
    // Switches the variant straight to a material list without going through setObject. No API
    // objects exist for these elements yet, so object() has to make them. The reference is valid
    // only while this list stays active.
    auto& list = content->impl()->emplace<4>();
    list.append();
    list.append();
    // This first read creates the two wrappers, and the next one must return the same two.
    const auto first = content->object();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(content->object(), first);
    EXPECT_EQ(first[0]->className(), "TarvoCoreDataMaterial");
    // Appending behind the API's back changes the list from two to three elements, which must make
    // the cached objects stale.
    list.append();
    const auto second = content->object();
    ASSERT_EQ(second.size(), 3u);
    // The first element itself didn't change, yet it gets a new wrapper: the cache is dropped as a
    // whole rather than extended. Callers can't rely on wrapper identity across a list change.
    EXPECT_NE(second[0], first[0]);
    // A made object shares its element only and outlives the list.
    content->setObject(TarvoCoreArray<TarvoCoreDataPage>{TarvoCoreDataPage::init()});
    // The content holds pages by now, so only the wrapper kept in the old array still leads to
    // this material. Renaming it must still work.
    const auto material = std::dynamic_pointer_cast<TarvoCoreDataMaterial>(first[0]);
    ASSERT_TRUE(material);
    material->setName("Kept");
    EXPECT_EQ(material->name(), TarvoCoreString("Kept"));
}

TEST(TarvoCoreDataSnippetContentVariant, AnotherKindGivesTheListANewKey) {
    const auto content = Content::init();
    content->setObject(TarvoCoreArray<TarvoCoreDataMaterialCategory>{TarvoCoreDataMaterialCategory::init()});
    EXPECT_EQ(content->impl()->index(), 5u);
    // Saved as a plain number before the switch, so it can be compared once the category list is
    // gone.
    const auto categoryKey = keyOf(content);
    EXPECT_EQ(content->object()[0]->className(), "TarvoCoreDataMaterialCategory");
    const auto task = TarvoCoreDataBuildTask::init();
    content->setObject(TarvoCoreArray<TarvoCoreDataBuildTask>{task});
    EXPECT_EQ(content->impl()->index(), 1u);
    // Changing the kind replaces the list, and the new list must come with a key that is both
    // different and valid.
    EXPECT_NE(keyOf(content), categoryKey);
    EXPECT_TRUE(content->key()->isValid());
    EXPECT_EQ(content->object(), (TarvoCoreArray<TarvoCoreDataObjectProtocol>{task}));
}

TEST(TarvoCoreDataSnippetContentVariant, NothingOrAnEmptyArrayChangesNothing) {
    const auto material = TarvoCoreDataMaterial::init();
    const auto content = Content::initWithObject(TarvoCoreArray<TarvoCoreDataMaterial>{material});
    const auto key = keyOf(content);
    // With no first object there is nothing to pick a kind from, so the call is ignored. The
    // static element type, page, must not turn the material list into an empty page list.
    content->setObject(TarvoCoreArray<TarvoCoreDataPage>{});
    // The two writes by name have to follow the same rule as the typed setter, for a value holding
    // nothing and for an empty list.
    content->setValueForKey(TarvoCoreValue{}, "object");
    content->setValueForKey(TarvoCoreArray<TarvoCoreObject>{}, "object");
    EXPECT_EQ(content->impl()->index(), 4u);
    EXPECT_EQ(keyOf(content), key);
    EXPECT_EQ(content->object(), (TarvoCoreArray<TarvoCoreDataObjectProtocol>{material}));
}

TEST(TarvoCoreDataSnippetContentVariant, AFirstObjectOfNoElementClassIsRefused) {
    // Every case starts from a content with this one page, which gives the checks after a refusal
    // something definite to find unchanged.
    const auto pages = TarvoCoreArray<TarvoCoreObject>{TarvoCoreDataPage::init()};
    struct Case {
        const char* className;
        std::shared_ptr<TarvoCoreObject> first;
    };
    // Real API objects of classes that have no list kind, plus a null handle. Null is reported as
    // the class name (null), so an array holding null isn't treated like an empty one.
    const Case cases[] = {
        {"TarvoCoreDataPageGroup", TarvoCoreDataPageGroup::init()},
        {"TarvoCoreDataSnippetContentVariant", Content::init()},
        {"TarvoCoreDataConstantValue", TarvoCoreDataConstantValue::init()},
        {"(null)", nullptr},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.className);
        const auto content = Content::initWithObject(pages);
        const auto key = keyOf(content);
        // The second object is a valid page, so the refusal can only come from the first. It also
        // shows that the search for a kind doesn't skip ahead to a later object.
        expectUnwrapFailure([&] { content->setObject(TarvoCoreArray<TarvoCoreObject>{entry.first, pages[0]}); },
                            entry.className, kContentFunction);
        EXPECT_EQ(content->impl()->index(), 7u);
        EXPECT_EQ(keyOf(content), key);
        // The cast is needed because the source array is typed by the base class while object()
        // returns handles to the protocol type.
        EXPECT_EQ(content->object(), (TarvoCoreArray<TarvoCoreDataObjectProtocol>{
                                         std::dynamic_pointer_cast<TarvoCoreDataObjectProtocol>(pages[0])}));
    }
    // Creating a content from such an array must fail in the same way as setting it, with the same
    // routine named.
    expectUnwrapFailure([] { (void)Content::initWithObject(TarvoCoreArray<TarvoCoreObject>{nullptr}); }, "(null)",
                        kContentFunction);
}

TEST(TarvoCoreDataSnippetContentVariant, AMisfitLaterObjectLeavesTheContentAsItWas) {
    const auto page = TarvoCoreDataPage::init();
    const auto content = Content::initWithObject(TarvoCoreArray<TarvoCoreDataPage>{page});
    const auto key = keyOf(content);
    const auto before = content->object();
    // The build group picks kind 0, then the page fails in the build-group routine. By that time a
    // new list is under way, so the old one must not be touched until all the objects have been
    // accepted.
    expectUnwrapFailure(
        [&] { content->setObject(TarvoCoreArray<TarvoCoreObject>{TarvoCoreDataBuildGroup::init(), TarvoCoreDataPage::init()}); },
        "TarvoCoreDataPage", "TarvoCoreDataUnwrapBuildGroupListItem");
    EXPECT_EQ(content->impl()->index(), 7u);
    EXPECT_EQ(keyOf(content), key);
    EXPECT_EQ(content->object(), before);
    // The size is asserted first because the next line indexes the list, and the address then
    // proves that the original page is still in it.
    ASSERT_EQ(std::get<7>(*content->impl()).size(), 1u);
    EXPECT_EQ(std::get<7>(*content->impl())[0].get(), page->impl().get());
}

TEST(TarvoCoreDataSnippetContentVariant, KeysAndCopies) {
    const auto page = TarvoCoreDataPage::init();
    page->setName("Cover");
    const auto content = Content::initWithObject(TarvoCoreArray<TarvoCoreDataPage>{page});
    const auto copy = content->copy();
    // The copy has the same list key as its source, and below also the same element keys, but the
    // elements are separate objects.
    EXPECT_EQ(keyOf(copy), keyOf(content));
    ASSERT_EQ(copy->object().size(), 1u);
    EXPECT_NE(copy->object()[0], page);
    EXPECT_EQ(keyOf(copy->object()[0]), keyOf(page));
    // Gives the copy another kind entirely. The source must still hold its page list and the very
    // same page object.
    copy->setObject(TarvoCoreArray<TarvoCoreDataMaterial>{TarvoCoreDataMaterial::init()});
    EXPECT_EQ(content->impl()->index(), 7u);
    EXPECT_EQ(content->object()[0], page);

    const auto key = TarvoCoreDataKey::uniqueKey();
    // Setting the content's key writes through to the active list. The page inside keeps its own
    // key.
    content->setKey(key);
    EXPECT_EQ(listKeyOf(content), key->impl().value);
    EXPECT_EQ(keyOf(page), page->impl()->key.value);
    // Null is accepted and stores the key value 0, which reads as invalid, so a content can end up
    // with no valid key.
    content->setKey(nullptr);
    EXPECT_FALSE(content->key()->isValid());
    EXPECT_EQ(listKeyOf(content), 0u);
}

TEST(TarvoCoreDataSnippetContentVariant, ByNameTheObjectIsAListOfAnyElementClass) {
    // The properties are checked by position, so their order, key before object, is part of what
    // is tested.
    const auto properties = Content::properties().properties();
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].name, "key");
    EXPECT_EQ(properties[1].name, "object");
    EXPECT_EQ(properties[1].kind, TarvoCoreValueKind::list);
    EXPECT_EQ(properties[1].className, "");
    const auto content = Content::init();
    const auto layer = TarvoCoreDataPageLayer::init();
    // Writing by name has to choose the kind from the object just as the typed setter does: a
    // layer selects position 8.
    content->setValueForKey(TarvoCoreArray<TarvoCoreObject>{layer}, "object");
    EXPECT_EQ(content->impl()->index(), 8u);
    EXPECT_TRUE(TarvoCoreValueIsEqual(content->valueForKey("object"), TarvoCoreArray<TarvoCoreObject>{layer}));
}

TEST(TarvoCoreDataSnippetContentVariant, AnEmptyObjectThrowsOnEveryAccess) {
    // Builds an API object with no core value behind it. Every call below needs that value and
    // must throw rather than dereference null.
    const auto content = Content::initWithImpl(nullptr);
    EXPECT_THROW((void)content->object(), std::runtime_error);
    // An empty array is ignored by a working content, so the exception here shows that the missing
    // core value is checked before the array is looked at.
    EXPECT_THROW(content->setObject(TarvoCoreArray<TarvoCoreDataPage>{}), std::runtime_error);
    EXPECT_THROW((void)content->key(), std::runtime_error);
    EXPECT_THROW((void)content->hash(), std::runtime_error);
    EXPECT_THROW((void)content->copy(), std::runtime_error);
}

TEST(TarvoCoreDataSnippetContentVariant, ACategoryOfAnotherClassIsRefusedByItsListRoutine) {
    // Calls the list routine directly with a raw pointer. The temporary material lives until the
    // call's full expression ends, which is long enough.
    expectUnwrapFailure([] { (void)TarvoCoreDataUnwrapMaterialCategoryListItem(TarvoCoreDataMaterial::init().get()); },
                        "TarvoCoreDataMaterial", "TarvoCoreDataUnwrapMaterialCategoryListItem");
}

} // namespace
