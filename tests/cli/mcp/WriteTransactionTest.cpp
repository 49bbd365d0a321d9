/*
 * Checks that a write runs on a copy of the session's document and takes effect as a whole or not
 * at all. The helpers build a document from page names, rename a page and read the names back, so
 * a state can be compared as a short list. Each test passes its steps to runWriteTransaction, then
 * looks at the session's document, its dirty flag and what undo gives back.
 */
#include "TarvoCLI/mcp/WriteTransaction.hpp"

#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace TarvoCLI::MCP;
namespace Data = TarvoCore::Data;

[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> documentWithPages(std::initializer_list<const char*> names)
{
    Data::Document document;
    for (const char* name : names) document.pageList.append().name = name;
    return TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(document));
}

[[nodiscard]] std::vector<std::string> pageNames(TarvoCoreDataDocument& document)
{
    std::vector<std::string> names;
    // A page without a name shows up as an empty string, so the list keeps one entry per page.
    for (const auto& page : document.pages()) names.push_back(page->name().value_or(""));
    return names;
}

void rename(TarvoCoreDataDocument& document, std::size_t index, const std::string& name)
{
    // The list is changed and then put back with setPages. An index past the end makes at() throw
    // before setPages runs, which the failing step below relies on.
    auto pages = document.pages();
    pages.at(index)->setName(name);
    document.setPages(pages);
}

TEST(WriteTransaction, CommitsTheEditedCopyOnlyWhenTheStepSucceeds)
{
    DocumentSession session("doc1", documentWithPages({"A", "B", "C"}), std::nullopt);
    // Holding the first document keeps it alive after the write, so it can still be compared by
    // pointer and by content.
    const std::shared_ptr<TarvoCoreDataDocument> original = session.document();
    const int given = runWriteTransaction(session, [&](std::shared_ptr<TarvoCoreDataDocument>& copy) {
        EXPECT_NE(copy, original);
        rename(*copy, 0, "A1");
        return 7;
    });
    EXPECT_EQ(given, 7);
    EXPECT_EQ(pageNames(*session.document()), (std::vector<std::string>{"A1", "B", "C"}));
    EXPECT_EQ(pageNames(*original), (std::vector<std::string>{"A", "B", "C"})) << "the copy is deep";
    EXPECT_TRUE(session.isDirty());
    // The index has to belong to the new document; one left on the old document would look up
    // nodes in a replaced state.
    EXPECT_EQ(session.index().document(), session.document());

    // A step that fails on its last item changes nothing, the undo copy included.
    const std::shared_ptr<TarvoCoreDataDocument> before = session.document();
    // With three pages, indexes 0 and 1 are renamed in the copy before index 5 throws. The
    // exception reaches the caller and the half-edited copy is dropped.
    EXPECT_THROW(runWriteTransaction(session,
                                     [&](std::shared_ptr<TarvoCoreDataDocument>& copy) {
                                         rename(*copy, 0, "A2");
                                         rename(*copy, 1, "B2");
                                         rename(*copy, 5, "none");
                                     }),
                 std::out_of_range);
    EXPECT_EQ(session.document(), before);
    EXPECT_EQ(pageNames(*session.document()), (std::vector<std::string>{"A1", "B", "C"}));
    // One undo goes straight back to the first document, so the failed write added no undo step,
    // and the session is no longer dirty.
    session.undo();
    EXPECT_EQ(session.document(), original);
    EXPECT_FALSE(session.isDirty());
}

TEST(WriteTransaction, UndoAfterTwoWritesGivesTheStateAfterTheFirst)
{
    DocumentSession session("doc1", documentWithPages({"A"}), std::nullopt);
    runWriteTransaction(session, [](std::shared_ptr<TarvoCoreDataDocument>& copy) { rename(*copy, 0, "first"); });
    runWriteTransaction(session, [](std::shared_ptr<TarvoCoreDataDocument>& copy) { rename(*copy, 0, "second"); });
    session.undo();
    EXPECT_EQ(pageNames(*session.document()), (std::vector<std::string>{"first"}));
    // One of two writes is still in force, so the session stays dirty.
    EXPECT_TRUE(session.isDirty());
}

TEST(WriteTransaction, AnswersHandleDirtyFlagAndIDs)
{
    DocumentSession session("doc3", documentWithPages({"A"}), std::nullopt);
    EXPECT_EQ(TarvoCLI::JSON::JSONValue(writeAnswer(session, {})).text(false),
              R"({"doc":"doc3","dirty":false,"ids":[]})");
    // A step that edits nothing still counts as a write and sets the dirty flag.
    runWriteTransaction(session, [](std::shared_ptr<TarvoCoreDataDocument>&) {});
    // The ids come out in the order given, the repeated B2 included.
    EXPECT_EQ(TarvoCLI::JSON::JSONValue(writeAnswer(session, {"B2", "A1", "B2"})).text(false),
              R"({"doc":"doc3","dirty":true,"ids":["B2","A1","B2"]})");
}

} // namespace
