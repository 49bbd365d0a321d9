// User notes: defaults, texts stored byte for byte, nil texts, copies that
// keep the key, and a note shared by a document's list.

#include "TarvoCore/api/TarvoCoreDataUserNote.hpp"

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using TarvoTest::Api::keyOf;

TEST(TarvoCoreDataUserNote, ANewNoteHasEmptyTextsAndAValidKey) {
    const auto note = TarvoCoreDataUserNote::init();
    EXPECT_EQ(note->name(), TarvoCoreString(""));
    EXPECT_EQ(note->content(), TarvoCoreString(""));
    EXPECT_TRUE(note->key()->isValid());
    // The second note lives just for this comparison. Two notes made one after the other must not
    // share a key.
    EXPECT_NE(keyOf(note), keyOf(TarvoCoreDataUserNote::init()));
}

TEST(TarvoCoreDataUserNote, TextsComeBackByteForByteAndNilStoresTheEmptyText) {
    // The given text may be nil, while the stored one is a plain string, so the model has no way
    // to tell a nil text from an empty one.
    struct Case {
        TarvoCoreString given;
        std::string stored;
    };
    // The accented row gives its expected bytes as escapes. That literal is split before the "e"
    // because a hex escape takes in all hex digits that follow, so \x9fe would be read as a single
    // escape.
    const Case cases[] = {
        {"Review", "Review"},
        {"Line 1\nLine 2\r\n<b>A & B</b> ]]> \"q\"", "Line 1\nLine 2\r\n<b>A & B</b> ]]> \"q\""},
        {"Grüße, naïve, \xe6\x97\xa5\xe6\x9c\xac", "Gr\xc3\xbc\xc3\x9f" "e, na\xc3\xafve, \xe6\x97\xa5\xe6\x9c\xac"},
        {std::nullopt, ""},
    };
    for (const Case& entry : cases) {
        const auto note = TarvoCoreDataUserNote::init();
        // A new note already has empty texts, so without this first value the nil row would pass
        // even if a nil setter did nothing.
        note->setName("before");
        note->setContent("before");
        note->setName(entry.given);
        note->setContent(entry.given);
        // The model is checked as well as the getter, so two conversions that cancel each other
        // out would still be noticed.
        EXPECT_EQ(note->impl()->name, entry.stored);
        EXPECT_EQ(note->impl()->content, entry.stored);
        EXPECT_EQ(note->name(), TarvoCoreString(entry.stored));
        EXPECT_EQ(note->content(), TarvoCoreString(entry.stored));
    }
}

TEST(TarvoCoreDataUserNote, BytesThatAreNotUTF8ReadNil) {
    const auto note = TarvoCoreDataUserNote::init();
    // Writing through impl() goes around the setters to plant bytes that aren't UTF-8: 0xFF never
    // occurs in it, and 0xC3 at the end lacks its continuation byte. The whole text then reads
    // nil, even though "ok" is valid by itself.
    note->impl()->name = "\xff\xfe";
    note->impl()->content = "ok\xc3";
    EXPECT_EQ(note->name(), std::nullopt);
    EXPECT_EQ(note->content(), std::nullopt);
}

TEST(TarvoCoreDataUserNote, ACopyKeepsTheKeyAndIsIndependent) {
    const auto note = TarvoCoreDataUserNote::init();
    note->setName("Plan");
    note->setContent("first");
    const auto copy = note->copy();
    // This compares pointers: the copy is another object, although both carry the same key.
    EXPECT_NE(copy, note);
    EXPECT_EQ(keyOf(copy), keyOf(note));
    EXPECT_EQ(copy->name(), TarvoCoreString("Plan"));
    copy->setContent("second");
    EXPECT_EQ(note->content(), TarvoCoreString("first"));
    // A null key is accepted and leaves the note with an invalid key. The copy made earlier keeps
    // its valid one, so the two don't share key storage.
    note->setKey(nullptr);
    EXPECT_FALSE(note->key()->isValid());
    EXPECT_TRUE(copy->key()->isValid());
}

TEST(TarvoCoreDataUserNote, ANoteOfADocumentIsLiveAndReachesItsCopies) {
    const auto document = TarvoCoreDataDocument::init();
    const auto note = TarvoCoreDataUserNote::init();
    document->setUserNotes(TarvoCoreArray<TarvoCoreDataUserNote>{note});
    const auto read = document->userNotes();
    ASSERT_EQ(read.size(), 1u);
    // The document hands back the very note it was given, so the rename below goes through the
    // list and is seen by the next read.
    EXPECT_EQ(read[0], note);
    read[0]->setName("Renamed");
    ASSERT_EQ(document->userNotes().size(), 1u);
    EXPECT_EQ(document->userNotes()[0]->name(), TarvoCoreString("Renamed"));
    const auto copy = document->copy();
    // The copy is taken after the rename and is compared by text and key, not by pointer.
    EXPECT_EQ(copy->userNotes()[0]->name(), TarvoCoreString("Renamed"));
    EXPECT_EQ(keyOf(copy->userNotes()[0]), keyOf(note));
}

TEST(TarvoCoreDataUserNote, AnEmptyObjectAndOtherClassesAreRefused) {
    // Making a note over a null implementation succeeds. The error comes at first use, from getter
    // and setter alike.
    const auto empty = TarvoCoreDataUserNote::initWithImpl(nullptr);
    try {
        (void)empty->name();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), std::string("Implementation pointer was null."));
    }
    EXPECT_THROW(empty->setContent("x"), std::runtime_error);
    const auto page = TarvoCoreDataPage::init();
    // The unwrap function takes a raw pointer, so page has to stay alive in this scope during the
    // call. The error must name both the refused class and the function.
    TarvoTest::Api::expectUnwrapFailure([&] { (void)TarvoCoreDataUnwrapUserNoteListItem(page.get()); },
                                        "TarvoCoreDataPage", "TarvoCoreDataUnwrapUserNoteListItem");
}

} // namespace
