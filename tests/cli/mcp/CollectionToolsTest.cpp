/*
 * Runs the collection tools by name with JSON arguments and compares whole answers, against real
 * files in a temporary folder. A test makes or opens a collection, gets the handle col1, and
 * passes it to the calls that follow; the session store in the fixture carries the state between
 * them. Rows of a table therefore depend on the rows before them, and ids in the answers shift
 * when a row that adds items is added, dropped or moved. What reached the disk is checked apart
 * from the answers, by reading the file back.
 */
#include "TarvoCLI/collection/CollectionReader.hpp"
#include "TarvoCLI/collection/CollectionWriter.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "ToolAnswer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

using namespace TarvoCLI::MCP;
namespace fs = std::filesystem;
using TarvoCLI::JSON::JSONValue;

// GoogleTest builds a new fixture object for each test, so the store starts empty and the first
// handle is col1 every time.
class CollectionTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("tarvo-collection-tools-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short can leave a folder of this name, and the entry counts further
        // down need a fresh one.
        fs::remove_all(folder);
        fs::create_directories(folder / "docs");
        // The one document that exists on disk. Other documents named in the tests are missing,
        // which the tools accept and report as exists false.
        std::ofstream(folder / "docs" / "a.tarvo") << "a";
        // Only the path is set here; the file appears when a test calls created or writeFile.
        path = (folder / "c.tarvocollection").string();
    }
    // Runs after a failed ASSERT too, so the folder goes in that case as well.
    void TearDown() override { fs::remove_all(folder); }

    // The compact JSON answer, or the error's code and message.
    [[nodiscard]] std::string call(const std::string& name, const std::string& arguments)
    {
        return TarvoTest::toolAnswer(store, name, arguments);
    }

    [[nodiscard]] std::string created()
    {
        // The path goes into the JSON text as it is, so the temporary folder's name must hold no
        // character that JSON escapes, such as a quote or a backslash.
        return call("create_collection", R"({"path":")" + path + R"("})");
    }

    [[nodiscard]] std::string fileText() const
    {
        // Binary mode keeps line ends as they are, as the text is compared byte for byte.
        std::ifstream input(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(input), {});
    }

    void writeFile(const TarvoCLI::Collection::CollectionFile& file) const
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a tool reads it.
        std::ofstream(path, std::ios::binary) << TarvoCLI::Collection::CollectionWriter::data(file);
    }

    // Shared by the calls of one test, which is how a handle from one call is known to the next.
    SessionStore store;
    fs::path folder;
    std::string path;
};

TEST_F(CollectionTools, CreateOpenAndClose) {
    // Neither new nor deeper exists yet, so the create call has to make both folders.
    const std::string nested = (folder / "new" / "deeper" / "n.tarvocollection").string();
    EXPECT_EQ(call("create_collection", R"({"path":")" + nested + R"("})"),
              R"({"collection":"col1","path":")" + nested + R"(","dirty":false,"items":[]})");
    // The file made by the call above is in the way now. Create refuses to replace it, even though
    // it belongs to an open collection.
    EXPECT_EQ(call("create_collection", R"({"path":")" + nested + R"("})"),
              "saveFailed: A file is at " + nested + " already. Use open_collection, or give a different path");
    // The ending is matched with its case, so capitals are refused.
    EXPECT_EQ(call("create_collection", R"({"path":")" + (folder / "d.TARVOCOLLECTION").string() + R"("})"),
              "invalidArguments: The path of a collection ends with .tarvocollection");
    // The refused second create left the file alone: it still holds what the writer gives for an
    // empty collection.
    std::ifstream input(nested, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(input), {}),
              TarvoCLI::Collection::CollectionWriter::data({}));

    // The same file by another name is the same collection.
    fs::create_symlink(folder / "new", folder / "link");
    // The link leads to the same file, so the answer has the handle col1 and the path from the
    // first call, not the path through the link.
    EXPECT_EQ(call("open_collection", R"({"path":")" + (folder / "link" / "deeper" / "n.tarvocollection").string() +
                                          R"("})"),
              R"({"collection":"col1","path":")" + nested + R"(","dirty":false,"items":[]})");
    EXPECT_EQ(call("open_collection", R"({"path":")" + (folder / "none.tarvocollection").string() + R"("})"),
              "openFailed: No collection at " + (folder / "none.tarvocollection").string());
    // A folder with the right ending counts as no collection, the same answer as for a missing
    // path.
    fs::create_directories(folder / "folder.tarvocollection");
    EXPECT_EQ(call("open_collection", R"({"path":")" + (folder / "folder.tarvocollection").string() + R"("})"),
              "openFailed: No collection at " + (folder / "folder.tarvocollection").string());
    // Here the ending is right and the file exists, so the failure comes from its content.
    std::ofstream(path) << "<tarvo/>";
    EXPECT_EQ(call("open_collection", R"({"path":")" + path + R"("})"),
              "openFailed: Cannot open " + path + ": The file is not a Tarvo collection");
    // This file exists, so the ending alone is the reason for the refusal.
    EXPECT_EQ(call("open_collection", R"({"path":")" + (folder / "docs" / "a.tarvo").string() + R"("})"),
              "invalidArguments: The path of a collection ends with .tarvocollection");

    // A bad argument closes nothing: the next call still finds col1 open.
    EXPECT_EQ(call("close_collection", R"({"collection":"col1","discard":"yes"})"),
              "invalidArguments: discard must be of the type boolean");
    // Nothing was changed since the create, so no discard is needed.
    EXPECT_EQ(call("close_collection", R"({"collection":"col1"})"), R"({"closed":"col1"})");
    EXPECT_EQ(call("get_collection", R"({"collection":"col1"})"),
              "unknownDocument: No open collection has the handle col1. No collection is open");
    // Handles are never given again.
    EXPECT_EQ(call("open_collection", R"({"path":")" + nested + R"("})"),
              R"({"collection":"col2","path":")" + nested + R"(","dirty":false,"items":[]})");
    // With a collection open the message lists the handles that can be used, unlike the one for
    // col1 above. The list holds only col2, so the refused calls before it used up no handle.
    EXPECT_EQ(call("get_collection", R"({"collection":"col5"})"),
              "unknownDocument: No open collection has the handle col5. Open collections: col2");
}

TEST_F(CollectionTools, OpenNumbersTheItemsAndAnswersTheTree) {
    using namespace TarvoCLI::Collection;
    // Locations in the file are relative to the folder the collection is in, so the second one
    // leads to the folder's parent, where no such file is.
    writeFile(CollectionFile{{CollectionItem{CollectionGroup{"G", true, {CollectionItem{CollectionDocument{"docs/a.tarvo"}}}}},
                              CollectionItem{CollectionDocument{"../gone.tarvo"}}}});
    // The group takes i1 before its document takes i2, and i3 follows at the root. Each document
    // shows its location as the file has it next to the full path worked out from it, in which the
    // .. is gone.
    const std::string tree = R"({"collection":"col1","path":")" + path +
                             R"(","dirty":false,"items":[{"id":"i1","type":"group","name":"G","expanded":true,"items":[)"
                             R"({"id":"i2","type":"document","location":"docs/a.tarvo","path":")" +
                             (folder / "docs" / "a.tarvo").string() +
                             R"(","exists":true}]},{"id":"i3","type":"document","location":"../gone.tarvo","path":")" +
                             (folder.parent_path() / "gone.tarvo").string() + R"(","exists":false}]})";
    // Opening only reads, so dirty is false although ids were handed out.
    EXPECT_EQ(call("open_collection", R"({"path":")" + path + R"("})"), tree);
    // Open already: the same handle and tree, whatever became of the file.
    fs::remove(path);
    EXPECT_EQ(call("open_collection", R"({"path":")" + path + R"("})"), tree);
}

TEST_F(CollectionTools, AddDocumentsSkipsKnownOnes) {
    using namespace TarvoCLI::Collection;
    // Two items for one document: the first keeps it.
    writeFile(CollectionFile{{CollectionItem{CollectionDocument{"docs/a.tarvo"}},
                              CollectionItem{CollectionDocument{"./docs/a.tarvo"}}}});
    // The file's two items take i1 and i2, so the next new item is i3. The rows below need col1 to
    // be open, so the test ends here if it is not.
    ASSERT_TRUE(call("open_collection", R"({"path":")" + path + R"("})").starts_with("{"));
    // The refused rows use up no ids: after the one with parent i1 the next items are still i3 and
    // i4. In the last row b.tarvo becomes i3, docs/a.tarvo is known as i1, the second b.tarvo is
    // skipped as the new i3, and ../up.tarvoxz becomes i4. Paths are compared once resolved, which
    // is why docs/x/../a.tarvo matches i1, but skipped shows them as they were given.
    const struct {
        const char* arguments;
        const char* answer;
    } cases[]{
        {R"({"collection":"col1","paths":["X.TARVO"]})",
         "invalidArguments: X.TARVO is not a Tarvo document. A path ends with .tarvo or .tarvoxz"},
        {R"({"collection":"col1","paths":[]})", "invalidArguments: The parameter paths needs one item or more"},
        {R"({"collection":"col1","paths":[1]})", "invalidArguments: Each item of paths is a string"},
        // Only known paths: nothing changes, and the parent is not looked at.
        {R"({"collection":"col1","paths":["docs/x/../a.tarvo"],"parent":"i99"})",
         R"({"collection":"col1","dirty":false,"ids":[],"skipped":[{"id":"i1","path":"docs/x/../a.tarvo"}]})"},
        {R"({"collection":"col1","paths":["b.tarvo","docs/a.tarvo","c.tarvoxz"],"parent":"i1"})",
         "invalidParent: i1 is a document. Only a group or the root can hold items"},
        {R"({"collection":"col1","paths":["b.tarvo","docs/a.tarvo","b.tarvo","../up.tarvoxz"],"position":0})",
         R"({"collection":"col1","dirty":true,"ids":["i3","i4"],"skipped":[{"id":"i1","path":"docs/a.tarvo"},)"
         R"({"id":"i3","path":"b.tarvo"}]})"},
    };
    for (const auto& item : cases) EXPECT_EQ(call("add_collection_documents", item.arguments), item.answer);
    // An absolute path below the collection's folder; the saved file must have it as the relative
    // docs/abs.tarvo. The document does not exist, which adding does not require.
    const std::string absolute = (folder / "docs" / "abs.tarvo").string();
    EXPECT_EQ(call("add_collection_documents", R"({"collection":"col1","paths":[")" + absolute + R"("]})"),
              R"({"collection":"col1","dirty":true,"ids":["i5"]})");
    ASSERT_TRUE(call("save_collection", R"({"collection":"col1"})").starts_with("{"));
    // Reads the file back with the reader, so the check covers what was written and not the
    // session's own state.
    const auto saved = CollectionReader::read(path);
    ASSERT_TRUE(saved);
    // Position 0 put b.tarvo and ../up.tarvoxz in front, in the order given, and the document
    // added without a position went to the end. The second item for a.tarvo stays, and its
    // location keeps the ./ it was loaded with.
    EXPECT_EQ(*saved, (CollectionFile{{CollectionItem{CollectionDocument{"b.tarvo"}},
                                       CollectionItem{CollectionDocument{"../up.tarvoxz"}},
                                       CollectionItem{CollectionDocument{"docs/a.tarvo"}},
                                       CollectionItem{CollectionDocument{"./docs/a.tarvo"}},
                                       CollectionItem{CollectionDocument{"docs/abs.tarvo"}}}}));
}

TEST_F(CollectionTools, AHomeFolderPathIsResolvedBeforeTheTests) {
    const char* home = std::getenv("HOME");
    // A copy is needed, because the text that getenv points to may change or go away once setenv
    // is called.
    const std::string kept = home != nullptr ? home : "";
    ::setenv("HOME", (folder / "docs").c_str(), 1);
    ASSERT_TRUE(created().starts_with("{"));
    // HOME is the docs folder now, so ~/a.tarvo is the same document as docs/a.tarvo, and the
    // second call has to skip it.
    const std::string first = call("add_collection_documents", R"({"collection":"col1","paths":["~/a.tarvo"]})");
    const std::string second = call("add_collection_documents", R"({"collection":"col1","paths":["docs/a.tarvo"]})");
    // HOME belongs to the whole process, so it is put back before the answers are compared. A HOME
    // that was not set is removed again, since an empty value is not the same as none.
    if (home != nullptr) {
        ::setenv("HOME", kept.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
    EXPECT_EQ(first, R"({"collection":"col1","dirty":true,"ids":["i1"]})");
    // Nothing was added this time; dirty is still true because of the first call.
    EXPECT_EQ(second, R"({"collection":"col1","dirty":true,"ids":[],"skipped":[{"id":"i1","path":"docs/a.tarvo"}]})");
}

TEST_F(CollectionTools, GroupsMovesAndRemovals) {
    ASSERT_TRUE(created().starts_with("{"));
    // i1 A[i3 B[i5] i4] i2 x.tarvo after the set-up calls.
    const struct {
        // Names are trimmed, so one of blanks only is empty and refused. Moved items arrive in the
        // order of ids: i4 and i2 at position 0 of i3 give i4 i2 i5. After i2 and i5 move to the
        // root, removing i4, i1 and i4 lists i4 once, then i1 and the i3 inside it, but not i4
        // again. The refused removal after it leaves the undo copy in place, so undo still brings
        // the removed items back; dirty stays true, as it was before the removal.
        const char* tool;
        const char* arguments;
        const char* answer;
    } cases[]{
        {"add_collection_group", R"({"collection":"col1","name":"  A \n","expanded":true})",
         R"({"collection":"col1","dirty":true,"ids":["i1"]})"},
        {"add_collection_group", R"({"collection":"col1","name":" \t "})", "invalidArguments: A group needs a name"},
        {"add_collection_documents", R"({"collection":"col1","paths":["x.tarvo"]})",
         R"({"collection":"col1","dirty":true,"ids":["i2"]})"},
        {"add_collection_group", R"({"collection":"col1","name":"B","parent":"i1"})",
         R"({"collection":"col1","dirty":true,"ids":["i3"]})"},
        {"add_collection_group", R"({"collection":"col1","name":"C","parent":"i2"})",
         "invalidParent: i2 is a document. Only a group or the root can hold items"},
        {"add_collection_group", R"({"collection":"col1","name":"C","parent":"i1","position":1e300})",
         "invalidArguments: The parameter position is out of range"},
        {"add_collection_documents", R"({"collection":"col1","paths":["y.tarvo"],"parent":"i1"})",
         R"({"collection":"col1","dirty":true,"ids":["i4"]})"},
        {"add_collection_group", R"({"collection":"col1","name":"D","parent":"i3"})",
         R"({"collection":"col1","dirty":true,"ids":["i5"]})"},
        {"rename_collection_group", R"({"collection":"col1","id":"i2","name":"X"})",
         "invalidParent: i2 is a document. Only a group has a name"},
        {"rename_collection_group", R"({"collection":"col1","id":"i9","name":"X"})",
         "unknownNode: No item has the id i9. Use get_collection to get ids"},
        {"rename_collection_group", R"({"collection":"col1","id":"i3","name":" B2 "})",
         R"({"collection":"col1","dirty":true,"ids":["i3"]})"},
        {"move_collection_items", R"({"collection":"col1","ids":["i2","i2"]})",
         "invalidArguments: ids has an id more than one time"},
        {"move_collection_items", R"({"collection":"col1","ids":["i2","i8"]})",
         "unknownNode: No item has the id i8. Use get_collection to get ids"},
        {"move_collection_items", R"({"collection":"col1","ids":["i5","i1","i3"]})",
         "invalidArguments: i5 is inside i1, which moves too. Move the group only"},
        {"move_collection_items", R"({"collection":"col1","ids":["i1"],"parent":"i1"})",
         "invalidParent: A group cannot move into itself"},
        {"move_collection_items", R"({"collection":"col1","ids":["i2","i1"],"parent":"i5"})",
         "invalidParent: i1 cannot move into i5, which is inside it"},
        {"move_collection_items", R"({"collection":"col1","ids":["i1"],"parent":"i2"})",
         "invalidParent: i2 is a document. Only a group or the root can hold items"},
        {"move_collection_items", R"({"collection":"col1","ids":["i4","i2"],"parent":"i3","position":0})",
         R"({"collection":"col1","dirty":true,"ids":["i4","i2"]})"},
        {"get_collection", R"({"collection":"col1"})",
         R"({"collection":"col1","path":"PATH","dirty":true,"items":[{"id":"i1","type":"group","name":"A",)"
         R"("expanded":true,"items":[{"id":"i3","type":"group","name":"B2","expanded":false,"items":[)"
         R"({"id":"i4","type":"document","location":"y.tarvo","path":"FOLDER/y.tarvo","exists":false},)"
         R"({"id":"i2","type":"document","location":"x.tarvo","path":"FOLDER/x.tarvo","exists":false},)"
         R"({"id":"i5","type":"group","name":"D","expanded":false,"items":[]}]}]}]})"},
        {"move_collection_items", R"({"collection":"col1","ids":["i2","i5"],"position":99})",
         R"({"collection":"col1","dirty":true,"ids":["i2","i5"]})"},
        {"remove_collection_items", R"({"collection":"col1","ids":["i4","i1","i4"]})",
         R"({"collection":"col1","dirty":true,"ids":[],"removed":["i4","i1","i3"]})"},
        {"get_collection", R"({"collection":"col1"})",
         R"({"collection":"col1","path":"PATH","dirty":true,"items":[)"
         R"({"id":"i2","type":"document","location":"x.tarvo","path":"FOLDER/x.tarvo","exists":false},)"
         R"({"id":"i5","type":"group","name":"D","expanded":false,"items":[]}]})"},
        {"remove_collection_items", R"({"collection":"col1","ids":["i2","i7"]})",
         "unknownNode: No item has the id i7. Use get_collection to get ids"},
        {"undo_last_collection_change", R"({"collection":"col1"})", R"({"collection":"col1","path":"PATH","dirty":true})"},
        {"undo_last_collection_change", R"({"collection":"col1"})",
         "nothingToUndo: There is no change to undo. Only the last collection write tool can be undone"},
        {"add_collection_group", R"({"collection":"col1","name":"E","position":-5})",
         R"({"collection":"col1","dirty":true,"ids":["i6"]})"},
    };
    for (const auto& item : cases) {
        // A copy, because the marks PATH and FOLDER stand for paths known only at run time.
        std::string expected = item.answer;
        for (const auto& [mark, text] : {std::pair<std::string, std::string>{"PATH", path}, {"FOLDER", folder.string()}}) {
            // Each search starts from the front again, so the loop ends only if the text put in
            // does not contain the mark itself.
            for (std::size_t at = expected.find(mark); at != std::string::npos; at = expected.find(mark)) {
                expected.replace(at, mark.size(), text);
            }
        }
        // All rows fail on this same line, so the tool and its arguments are printed to tell which
        // one it was.
        EXPECT_EQ(call(item.tool, item.arguments), expected) << item.tool << " " << item.arguments;
    }
}

TEST_F(CollectionTools, SavesUndoesAndRefusesChangedFiles) {
    ASSERT_TRUE(created().starts_with("{"));
    // Kept as the reference for an empty collection, which the file has to match again after the
    // undo and the later saves.
    const std::string empty = fileText();
    EXPECT_EQ(call("add_collection_group", R"({"collection":"col1","name":"G"})"),
              R"({"collection":"col1","dirty":true,"ids":["i1"]})");
    // The refused close leaves the collection open, as the save that follows shows.
    EXPECT_EQ(call("close_collection", R"({"collection":"col1"})"),
              "unsavedChanges: The collection has changes that are not saved. Call save_collection, or close with "
              "discard");
    EXPECT_EQ(call("save_collection", R"({"collection":"col1"})"),
              R"({"collection":"col1","path":")" + path + R"(","dirty":false})");
    // The text with the group in it, used below to tell whether a call wrote to the file.
    const std::string withGroup = fileText();
    EXPECT_NE(withGroup.find("<name>G</name>"), std::string::npos);
    // The undo copy outlives the save: the group goes, the flag from before the write returns.
    EXPECT_EQ(call("undo_last_collection_change", R"({"collection":"col1"})"),
              R"({"collection":"col1","path":")" + path + R"(","dirty":false})");
    // Undo works on the session only: memory has no group now, while the file still has it and
    // dirty is false.
    EXPECT_EQ(fileText(), withGroup);

    // A file changed by someone else is kept unless force is given.
    std::ofstream(path, std::ios::binary) << withGroup << "<!-- changed -->\n";
    // The added comment changes the file after the last save, and that is enough for a refusal.
    // The session itself has nothing unsaved at this point.
    EXPECT_EQ(call("save_collection", R"({"collection":"col1"})"),
              "conflict: The file changed on disk after the collection was loaded: " + path +
                  ". Close with discard and open it again to get the file on disk, or save with force to replace it");
    // The refused save wrote nothing, so the other change is still there.
    EXPECT_EQ(fileText(), withGroup + "<!-- changed -->\n");
    EXPECT_EQ(call("save_collection", R"({"collection":"col1","force":true})"),
              R"({"collection":"col1","path":")" + path + R"(","dirty":false})");
    // The forced save wrote the session's items, which are empty since the undo, even though dirty
    // was already false. Neither the group nor the added comment is left.
    EXPECT_EQ(fileText(), empty);

    // A file deleted after the load is written again, without force.
    fs::remove(path);
    EXPECT_EQ(call("save_collection", R"({"collection":"col1"})"),
              R"({"collection":"col1","path":")" + path + R"(","dirty":false})");
    EXPECT_EQ(fileText(), empty);
    // No temporary file stays beside it.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
    // The docs folder and the collection itself.
    EXPECT_EQ(entries, 2U);
}

TEST_F(CollectionTools, AFailedSaveKeepsTheChangesAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(created().starts_with("{"));
    EXPECT_EQ(call("add_collection_group", R"({"collection":"col1","name":"G"})"),
              R"({"collection":"col1","dirty":true,"ids":["i1"]})");
    // A folder now stands where the file was: no file can replace it.
    fs::remove(path);
    // The folder inside gives the next check something to find, so it would notice if the save had
    // removed or replaced the folder.
    fs::create_directories(fs::path(path) / "inside");
    // With force, a changed file is no reason to refuse, so the error comes from the write itself.
    EXPECT_EQ(call("save_collection", R"({"collection":"col1","force":true})"),
              "saveFailed: Cannot save " + path + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(fs::path(path) / "inside"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
    // The docs folder and the folder at the collection's path; a temporary file left by the failed
    // save would make it three.
    EXPECT_EQ(entries, 2U);
    // The group is still there and dirty is still true, so the save can be tried again once the
    // path is free.
    EXPECT_EQ(call("get_collection", R"({"collection":"col1"})"),
              R"({"collection":"col1","path":")" + path +
                  R"(","dirty":true,"items":[{"id":"i1","type":"group","name":"G","expanded":false,"items":[]}]})");
    // Below a plain file no folder can be made.
    const std::string below = (folder / "docs" / "a.tarvo" / "c.tarvocollection").string();
    // The path has the right ending and nothing is there yet, so the call gets as far as making
    // the parent folder. That fails because a.tarvo is a file, and the message names the folder,
    // not the collection.
    EXPECT_EQ(call("create_collection", R"({"path":")" + below + R"("})"),
              "saveFailed: Cannot make the folder " + (folder / "docs" / "a.tarvo").string() + ": Not a directory");
}

} // namespace
