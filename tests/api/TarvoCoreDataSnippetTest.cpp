// Snippets: a new snippet's defaults and keys, the live content, content
// copied in, list setters that share their elements, refusals and copies.

#include "TarvoCore/api/TarvoCoreDataSnippet.hpp"

#include "TarvoCore/foundation/CoreVersion.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <variant>

namespace {

using TarvoTest::Api::expectUnwrapFailure;
using TarvoTest::Api::keyOf;

TEST(TarvoCoreDataSnippet, ANewSnippetHasTheLibraryVersionTheDefaultSizeAndSixDistinctKeys) {
    const auto snippet = TarvoCoreDataSnippet::init();
    // The expected version is read from the library itself, so this test needs no edit when the
    // version number changes.
    const auto version = TarvoCore::TarvoCoreVersion.numbers();
    EXPECT_EQ(snippet->version().major, version[0]);
    EXPECT_EQ(snippet->version().minor, version[1]);
    EXPECT_EQ(snippet->version().patch, version[2]);
    EXPECT_EQ(snippet->size().width, 1920.0);
    EXPECT_EQ(snippet->size().height, 1080.0);
    EXPECT_TRUE(snippet->userNotes().empty());
    EXPECT_TRUE(snippet->constants().empty());
    EXPECT_TRUE(snippet->images().empty());
    EXPECT_TRUE(snippet->materials().empty());
    EXPECT_TRUE(snippet->content()->object().empty());
    // Position 0 is the build-group list, the same starting kind as a content created by itself.
    EXPECT_EQ(snippet->impl()->content.index(), 0u);
    const auto& element = *snippet->impl();
    // Collects the snippet's own key, those of its four lists and that of the content. A set keeps
    // one of each, so a size of 6 means no two are equal.
    const std::set<std::uint64_t> keys{element.key.value,          element.userNoteList.key.value,
                                       element.constantList.key.value, element.imageList.key.value,
                                       element.materialList.key.value, keyOf(snippet->content())};
    EXPECT_EQ(keys.size(), 6u);
    // Zero is the value of an invalid key, so none of the six may have it.
    EXPECT_EQ(keys.count(0), 0u);
}

TEST(TarvoCoreDataSnippet, TheContentIsOneLiveObject) {
    const auto snippet = TarvoCoreDataSnippet::init();
    const auto content = snippet->content();
    EXPECT_EQ(snippet->content(), content);
    const auto page = TarvoCoreDataPage::init();
    page->setName("Cover");
    // Changes the content through its own object, without calling setContent. The snippet's core
    // data must show the page list right away.
    content->setObject(TarvoCoreArray<TarvoCoreDataPage>{page});
    ASSERT_EQ(snippet->impl()->content.index(), 7u);
    // The address matches, so the snippet refers to the caller's page itself. This differs from
    // setContent, which copies.
    EXPECT_EQ(std::get<7>(snippet->impl()->content)[0].get(), page->impl().get());
    const auto copy = snippet->copy();
    const auto& copied = std::get<7>(copy->impl()->content);
    ASSERT_EQ(copied.size(), 1u);
    // Copying a snippet goes down to the elements: the page is a new one at another address but
    // has the same key and name.
    EXPECT_NE(copied[0].get(), page->impl().get());
    EXPECT_EQ(copied[0]->key, page->impl()->key);
    EXPECT_EQ(copied[0]->name, "Cover");
    // The content object keeps the snippet alive.
    const auto alone = TarvoCoreDataSnippet::init()->content();
    // The handle to this snippet was dropped at the end of the previous statement, leaving only
    // the content object. Reading and writing through it must still work.
    alone->setObject(TarvoCoreArray<TarvoCoreDataPage>{page});
    EXPECT_EQ(alone->object()[0], page);
}

TEST(TarvoCoreDataSnippet, SetContentCopiesTheArgumentsContentIn) {
    const auto snippet = TarvoCoreDataSnippet::init();
    const auto content = snippet->content();
    const auto first = TarvoCoreDataMaterial::init();
    const auto second = TarvoCoreDataMaterial::init();
    // Two materials under a content of their own, so the test can follow the list key and the
    // element keys separately.
    const auto given = TarvoCoreDataSnippetContentVariant::initWithObject(TarvoCoreArray<TarvoCoreDataMaterial>{first, second});
    snippet->setContent(given);
    // The handle read before the call stays the snippet's content, and it now reports the given
    // content's key.
    EXPECT_EQ(snippet->content(), content);
    EXPECT_EQ(keyOf(content), keyOf(given));
    const auto objects = content->object();
    ASSERT_EQ(objects.size(), 2u);
    // The elements are copied, not shared, so these are other objects. The key checks below still
    // match them to their originals.
    EXPECT_NE(objects[0], first);
    EXPECT_NE(objects[1], second);
    EXPECT_EQ(keyOf(objects[0]), keyOf(first));
    EXPECT_EQ(keyOf(objects[1]), keyOf(second));
    // Two changes to the source, its kind and the name of one element. Neither may show in the
    // snippet, which keeps its material list at position 4.
    given->setObject(TarvoCoreArray<TarvoCoreDataPage>{TarvoCoreDataPage::init()});
    first->setName("Changed later");
    EXPECT_EQ(snippet->impl()->content.index(), 4u);
    EXPECT_EQ(std::get<4>(snippet->impl()->content)[0]->name, "");
    // Nothing clears the content to an empty build-group list under a new key.
    const auto key = keyOf(content);
    // Null clears here rather than being refused. To empty the content, use this and not setObject
    // with an empty array, which is ignored.
    snippet->setContent(nullptr);
    EXPECT_EQ(snippet->impl()->content.index(), 0u);
    EXPECT_TRUE(content->object().empty());
    // Clearing must not carry on the old key, so an emptied content can be told from the one it
    // replaced.
    EXPECT_NE(keyOf(content), key);
    EXPECT_TRUE(content->key()->isValid());
}

TEST(TarvoCoreDataSnippet, ListSettersShareTheNotesAndTakeANewKey) {
    const auto snippet = TarvoCoreDataSnippet::init();
    const auto snippetKey = keyOf(snippet);
    // Both keys are saved by value before the write: the list's must change and the snippet's must
    // not.
    const auto listKey = snippet->impl()->userNoteList.key;
    const auto a = TarvoCoreDataUserNote::init();
    const auto b = TarvoCoreDataUserNote::init();
    snippet->setUserNotes(TarvoCoreArray<TarvoCoreDataUserNote>{a, b});
    const auto notes = snippet->userNotes();
    ASSERT_EQ(notes.size(), 2u);
    // The getter returns the caller's own note objects. A rename through such a handle therefore
    // reaches the snippet with no further setter call.
    EXPECT_EQ(notes[0], a);
    EXPECT_EQ(notes[1], b);
    a->setName("Seen");
    EXPECT_EQ(snippet->userNotes()[0]->name(), TarvoCoreString("Seen"));
    // Looks past the API objects at the core list, to show that the name was written to the shared
    // note and not just to a wrapper.
    EXPECT_EQ(snippet->impl()->userNoteList[0]->name, "Seen");
    EXPECT_NE(snippet->impl()->userNoteList.key, listKey);
    // Replacing a list renews only that list's key. The snippet keeps its own, so a change of
    // notes can't be detected from the snippet's key.
    EXPECT_EQ(keyOf(snippet), snippetKey);
    EXPECT_EQ(snippet->userNotes(), notes);
}

TEST(TarvoCoreDataSnippet, AListOfAnotherClassIsRefusedAndChangesNothing) {
    const auto snippet = TarvoCoreDataSnippet::init();
    const auto constant = TarvoCoreDataConstantVariant::init();
    snippet->setConstants(TarvoCoreArray<TarvoCoreDataConstantVariant>{constant});
    const auto listKey = snippet->impl()->constantList.key;
    expectUnwrapFailure(
        [&] {
            // The first object fits and the second doesn't, so the failure comes partway through
            // the list. Typing the array by the base class lets the mix compile and leaves the
            // check to run time.
            snippet->setConstants(TarvoCoreArray<TarvoCoreObject>{constant, TarvoCoreDataMaterial::init()});
        },
        "TarvoCoreDataMaterial", "TarvoCoreDataUnwrapConstantListItem");
    // An unchanged key shows that the list wasn't replaced, and the next check that it still holds
    // the one constant.
    EXPECT_EQ(snippet->impl()->constantList.key, listKey);
    EXPECT_EQ(snippet->constants(), TarvoCoreArray<TarvoCoreDataConstantVariant>{constant});
    // The same constant is offered to the other three setters. Each must name its own list routine
    // in the failure, which catches a setter wired to the wrong one.
    expectUnwrapFailure([&] { snippet->setMaterials(TarvoCoreArray<TarvoCoreObject>{constant}); },
                        "TarvoCoreDataConstantVariant", "TarvoCoreDataUnwrapMaterialListItem");
    expectUnwrapFailure([&] { snippet->setImages(TarvoCoreArray<TarvoCoreObject>{constant}); },
                        "TarvoCoreDataConstantVariant", "TarvoCoreDataUnwrapImageListItem");
    expectUnwrapFailure([&] { snippet->setUserNotes(TarvoCoreArray<TarvoCoreObject>{constant}); },
                        "TarvoCoreDataConstantVariant", "TarvoCoreDataUnwrapUserNoteListItem");
}

TEST(TarvoCoreDataSnippet, ACopyResizedLeavesTheOriginal) {
    const auto snippet = TarvoCoreDataSnippet::init();
    snippet->setSize({640.0, 480.0});
    snippet->setImages(TarvoCoreArray<TarvoCoreDataImageVariant>{TarvoCoreDataImageVariant::init()});
    const auto copy = snippet->copy();
    // The copy keeps the keys of the snippet, the image list and the image, while the image
    // objects themselves differ.
    EXPECT_EQ(keyOf(copy), keyOf(snippet));
    EXPECT_EQ(copy->impl()->imageList.key, snippet->impl()->imageList.key);
    EXPECT_EQ(keyOf(copy->images()[0]), keyOf(snippet->images()[0]));
    EXPECT_NE(copy->images()[0], snippet->images()[0]);
    // Sizes are stored as given, with no clamping: a negative width and a very large height both
    // read back unchanged. Code that uses a size can't assume it is positive.
    copy->setSize({-3.0, 1e9});
    EXPECT_EQ(copy->size().width, -3.0);
    EXPECT_EQ(copy->size().height, 1e9);
    // The original must keep 640 by 480 after the copy is resized, so the size isn't shared
    // between them.
    EXPECT_EQ(snippet->size().width, 640.0);
    EXPECT_EQ(snippet->size().height, 480.0);
}

TEST(TarvoCoreDataSnippet, AnEmptyObjectThrowsOnEveryAccess) {
    // An API object with no core snippet behind it. Getters, setters and copy must all throw, not
    // just the first one used.
    const auto snippet = TarvoCoreDataSnippet::initWithImpl(nullptr);
    EXPECT_THROW((void)snippet->version(), std::runtime_error);
    EXPECT_THROW((void)snippet->content(), std::runtime_error);
    EXPECT_THROW((void)snippet->userNotes(), std::runtime_error);
    // Null is a valid argument on a working snippet, where it clears the content, so this
    // exception can only be due to the missing core value.
    EXPECT_THROW(snippet->setContent(nullptr), std::runtime_error);
    EXPECT_THROW((void)snippet->copy(), std::runtime_error);
}

} // namespace
