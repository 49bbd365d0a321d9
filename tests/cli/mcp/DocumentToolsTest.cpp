/*
 * Calls the document tools by name with JSON text and compares their answers, often character for
 * character, so the wording and key order of the answers are part of what is tested. The tools
 * work on sessions held in a SessionStore, and a handle such as doc1 in one call refers to the
 * session an earlier call opened. Each test starts with an empty store and a scratch folder
 * holding a copy of an example document, so the expected handles count up from doc1. Where a test
 * needs unsaved changes, it takes the session from the store and runs a write transaction on it
 * directly, and the next tool call sees the result. File contents, symlinks, pipes and timestamps
 * are real ones on disk.
 */
#include "TarvoCLI/mcp/DocumentSession.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolGroups.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "TestPaths.hpp"
#include "TestFolder.hpp"
#include "ToolAnswer.hpp"

namespace {

using namespace TarvoCLI::MCP;
namespace fs = std::filesystem;
using TarvoCLI::JSON::JSONObject;
using TarvoCLI::JSON::JSONValue;

class DocumentTools : public ::testing::Test {
protected:
    // Tests append to, overwrite and delete this document, so they work on a copy and leave the
    // source tree's example alone.
    void SetUp() override
    {
        fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "examples" / "Icons.tarvo", folder / "Icons.tarvo");
        icons = (folder / "Icons.tarvo").string();
    }

    // The compact JSON answer, or the error's text.
    [[nodiscard]] std::string call(const std::string& name, const std::string& arguments)
    {
        return TarvoTest::toolAnswer(store, name, arguments);
    }

    // For answers where only some members matter. The tests compare members through text(false),
    // which gives JSON text, so a string is expected with its quotes: "\"doc1\"" and not "doc1".
    [[nodiscard]] JSONObject answer(const std::string& name, const std::string& arguments)
    {
        return TarvoTest::toolAnswerObject(store, name, arguments);
    }

    // The path is pasted in without JSON escaping, so it must not hold a quote or a backslash.
    [[nodiscard]] std::string pathArgument(const fs::path& path) const { return R"({"path":")" + path.string() + "\"}"; }

    // Returns the bytes as they are, zero bytes included, which the check of the xz header relies
    // on. A file that cannot be opened gives an empty string.
    [[nodiscard]] static std::string fileText(const fs::path& path)
    {
        std::ifstream input(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(input), {});
    }

    // Makes the session dirty as a write tool does, with a renamed first page.
    static void renameFirstPage(DocumentSession& session, const std::string& name)
    {
        // The transaction hands over a copy of the document, and the changed page list is set on
        // that copy. Going through the transaction is what makes the session dirty and gives
        // undo_last_change something to restore. The document must have at least one page, because
        // front() is used without a check.
        runWriteTransaction(session, [&](std::shared_ptr<TarvoCoreDataDocument>& copy) {
            auto pages = copy->pages();
            pages.front()->setName(name);
            copy->setPages(pages);
        });
    }

    // A page without a name and a page with an empty name both give "" here.
    [[nodiscard]] static std::string firstPageName(const DocumentSession& session)
    {
        return session.document()->pages().front()->name().value_or("");
    }

    SessionStore store;
    TarvoTest::TestFolder scratch{"document-tools"};
    // Refers into scratch, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    const fs::path& folder = scratch.path;
    std::string icons;
};

TEST_F(DocumentTools, ListsNothingAtFirst)
{
    // With nothing open, both keys are still present with empty arrays.
    EXPECT_EQ(call("list_documents", "{}"), R"({"documents":[],"collections":[]})");
}

TEST_F(DocumentTools, CreateRefusesBadSizesAndPaths)
{
    struct Case {
        std::string arguments;
        std::string expected;
    };
    const std::string existing = (folder / "Icons.tarvo").string();
    // The extension check is case-sensitive, so a.TARVO is refused just like a.json. The last case
    // names the file that SetUp copied: create_document does not replace an existing file.
    const Case cases[] = {
        {R"({"width":0,"height":10})", "invalidArguments: width and height must be more than 0"},
        {R"({"width":10,"height":-1})", "invalidArguments: width and height must be more than 0"},
        {R"({"width":10,"height":10,"path":")" + (folder / "a.TARVO").string() + "\"}",
         "invalidArguments: The path of a document ends with .tarvo or .tarvoxz"},
        {R"({"width":10,"height":10,"path":")" + (folder / "a.json").string() + "\"}",
         "invalidArguments: The path of a document ends with .tarvo or .tarvoxz"},
        {R"({"width":10,"height":10,"path":")" + existing + "\"}",
         "saveFailed: A file is at " + existing + " already. Use open_document, or give a different path"},
    };
    for (const Case& c : cases) EXPECT_EQ(call("create_document", c.arguments), c.expected) << c.arguments;
    // Nothing was registered: the next document is doc1.
    EXPECT_EQ(answer("create_document", R"({"width":10,"height":10})").value("doc")->text(false), "\"doc1\"");
}

TEST_F(DocumentTools, CreateWithoutPathAnswersTheOverview)
{
    // The new page's id is a fresh key: the text around it is fixed.
    const std::string created = call("create_document", R"({"width":64,"height":32})");
    const std::string head = R"({"doc":"doc1","path":null,"dirty":false,"size":{"width":64,"height":32},)"
                             R"("pages":[{"type":"page","id":")";
    const std::string tail = R"(","name":"","indexPath":[0]}],"materialsCount":0,"constantsCount":0,)"
                             R"("imagesCount":0,"buildGroupsCount":0})";
    // Guards the size arithmetic below. With a shorter answer, created.size() - tail.size() could
    // wrap around, and substr would throw instead of giving a readable failure. The strict
    // comparison also demands an id of at least one character.
    ASSERT_GT(created.size(), head.size() + tail.size()) << created;
    EXPECT_EQ(created.substr(0, head.size()), head);
    EXPECT_EQ(created.substr(created.size() - tail.size()), tail);
    // Only one document was created, so the front session is the one the answer describes. What
    // remains between head and tail must be the id its index gives for the first entry.
    const std::shared_ptr<DocumentSession> session = store.documentSessions().front();
    EXPECT_EQ(created.substr(head.size(), created.size() - head.size() - tail.size()),
              session->index().entries().front().id);
}

TEST_F(DocumentTools, CreateWithPathWritesTheFile)
{
    // Neither new nor deeper exists yet, so this also shows that the missing parent folders are
    // made.
    const fs::path plain = folder / "new" / "deeper" / "Plain.tarvo";
    const JSONObject created = answer(
        "create_document", R"({"width":64,"height":64,"pageName":"Page","path":")" + plain.string() + "\"}");
    EXPECT_EQ(created.value("path")->text(false), "\"" + plain.string() + "\"");
    EXPECT_EQ(created.value("pages")->arrayValue()->front().objectValue()->value("name")->text(false), "\"Page\"");
    const std::string text = fileText(plain);
    // A .tarvo file is plain XML, in contrast to the compressed .tarvoxz file below.
    EXPECT_EQ(text.substr(0, 5), "<?xml");
    EXPECT_NE(text.find("\n  <"), std::string::npos) << "indented XML";

    // The extension alone selects the compressed form. In the expected magic bytes the literal is
    // split after \xFD, because the hex escape would otherwise take in the 7 that follows, and the
    // explicit length 6 keeps the final zero byte.
    const fs::path packed = folder / "Packed.tarvoxz";
    EXPECT_EQ(answer("create_document", R"({"width":8,"height":8,"path":")" + packed.string() + "\"}")
                  .value("doc")
                  ->text(false),
              "\"doc2\"");
    // The xz stream's magic bytes.
    EXPECT_EQ(fileText(packed).substr(0, 6), std::string("\xFD" "7zXZ\0", 6));
    // Open already: the same session. A server of its own reads both files.
    EXPECT_EQ(answer("open_document", pathArgument(packed)).value("doc")->text(false), "\"doc2\"");
    // The first store would answer from its open sessions. This one has none, so it must load both
    // files from disk, and its own handles start again at doc1.
    SessionStore other;
    for (const fs::path& written : {plain, packed}) {
        const std::string opened = TarvoTest::toolAnswer(other, "open_document", pathArgument(written));
        // A success starts with the eight characters {"doc":" while an error starts with its code,
        // so the prefix is enough to tell them apart.
        EXPECT_EQ(opened.substr(0, 8), "{\"doc\":\"") << opened;
    }
    EXPECT_EQ(TarvoTest::toolAnswer(other, "list_documents", "{}"),
              R"({"documents":[{"doc":"doc1","path":")" + plain.string() + R"(","dirty":false},{"doc":"doc2","path":")" +
                  packed.string() + R"(","dirty":false}],"collections":[]})");
}

TEST_F(DocumentTools, CreateExpandsTheHomeFolder)
{
    // The test cannot go on without HOME: building a path from a null pointer is undefined.
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // This file lies in the real home folder, outside the scratch folder. The process id keeps
    // test processes that run at the same time apart, and the test has to remove the file itself.
    const std::string name = "tarvo-document-tools-" + std::to_string(::getpid()) + ".tarvo";
    const fs::path expected = fs::path(home) / name;
    // A file left by an earlier run with the same process id would make create_document refuse the
    // path. Removing a file that does not exist is no error.
    fs::remove(expected);
    // The answer carries the expanded path and not the ~ form that was given.
    const JSONObject created = answer("create_document", R"({"width":8,"height":8,"path":"~/)" + name + "\"}");
    EXPECT_EQ(created.value("path")->text(false), "\"" + expected.string() + "\"");
    EXPECT_TRUE(fs::is_regular_file(expected));
    fs::remove(expected);
}

TEST_F(DocumentTools, OpenGivesOneHandlePerFile)
{
    const JSONObject opened = answer("open_document", pathArgument(icons));
    EXPECT_EQ(opened.value("doc")->text(false), "\"doc1\"");
    EXPECT_EQ(opened.value("dirty")->text(false), "false");
    // The link points to the folder that contains it, so link/Icons.tarvo is the same file under
    // another name. The folder sub has to exist, or the system could not resolve sub/.. in the
    // second spelling.
    fs::create_symlink(folder, folder / "link");
    fs::create_directories(folder / "sub");
    for (const fs::path& other : {folder / "link" / "Icons.tarvo", folder / "sub" / ".." / "Icons.tarvo"}) {
        EXPECT_EQ(answer("open_document", pathArgument(other)).value("doc")->text(false), "\"doc1\"") << other;
    }
    // Opening the file under other spellings added no entry, and the listed path is still the one
    // from the first call.
    EXPECT_EQ(call("list_documents", "{}"),
              R"({"documents":[{"doc":"doc1","path":")" + icons + R"(","dirty":false}],"collections":[]})");
}

TEST_F(DocumentTools, OpenRefusesWhatIsNoDocument)
{
    const fs::path fifo = folder / "pipe.tarvo";
    // Nothing ever writes to this pipe, so an ordinary open for reading would block the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(folder / "text.tarvo") << "not a document";
    struct Case {
        fs::path path;
        std::string expectedStart;
    };
    // Only the start of each message is compared, because the text file's error goes on after the
    // colon with details that are not fixed here. A folder gets the same answer as a missing file,
    // while a pipe or device is reported as not a regular file.
    const Case cases[] = {
        {folder / "none.tarvo", "openFailed: No Tarvo document at " + (folder / "none.tarvo").string()},
        {folder, "openFailed: No Tarvo document at " + folder.string()},
        // Nothing is read from a pipe or a device: the call would hang.
        {fifo, "openFailed: Cannot open " + fifo.string() + ": The item is not a regular file"},
        {"/dev/zero", "openFailed: Cannot open /dev/zero: The item is not a regular file"},
        {folder / "text.tarvo", "openFailed: Cannot open " + (folder / "text.tarvo").string() + ": "},
    };
    for (const Case& c : cases) {
        const std::string failure = call("open_document", pathArgument(c.path));
        EXPECT_EQ(failure.substr(0, c.expectedStart.size()), c.expectedStart) << failure;
    }
    // A failed open must leave no half-made session behind.
    EXPECT_EQ(call("list_documents", "{}"), R"({"documents":[],"collections":[]})");
}

TEST_F(DocumentTools, ListsDocumentsAndCollectionsInOpeningOrder)
{
    ASSERT_EQ(answer("create_document", R"({"width":8,"height":8})").value("doc")->text(false), "\"doc1\"");
    ASSERT_EQ(answer("open_document", pathArgument(icons)).value("doc")->text(false), "\"doc2\"");
    const fs::path collection = folder / "Set.tarvocollection";
    ASSERT_EQ(call("create_collection", pathArgument(collection)),
              R"({"collection":"col1","path":")" + collection.string() + R"(","dirty":false,"items":[]})");
    // Done only to make the collection dirty. The answer to a successful call is a JSON object and
    // an error starts with its code, so the first character shows whether it worked.
    ASSERT_EQ(call("add_collection_group", R"({"collection":"col1","name":"Icons"})").substr(0, 1), "{");
    // The front session is doc1, the first one opened. Only it becomes dirty, so the list must
    // report the flag for each document separately.
    renameFirstPage(*store.documentSessions().front(), "Renamed");
    EXPECT_EQ(call("list_documents", "{}"),
              R"({"documents":[{"doc":"doc1","path":null,"dirty":true},{"doc":"doc2","path":")" + icons +
                  R"(","dirty":false}],"collections":[{"collection":"col1","path":")" + collection.string() +
                  R"(","dirty":true}]})");
}

TEST_F(DocumentTools, SaveNeedsAPathAndADocumentExtension)
{
    // Created without a path, so the session has no file of its own until the first save that
    // gives one.
    ASSERT_EQ(answer("create_document", R"({"width":8,"height":8})").value("doc")->text(false), "\"doc1\"");
    EXPECT_EQ(call("save_document", R"({"doc":"doc1"})"), "noPath: The document was never saved. Give path");
    EXPECT_EQ(call("save_document", R"({"doc":"doc1","path":")" + (folder / "a.txt").string() + "\"}"),
              "invalidArguments: The path of a document ends with .tarvo or .tarvoxz");
    // The error names the handles that are open, so that the caller can pick a valid one.
    EXPECT_EQ(call("save_document", R"({"doc":"doc7"})"),
              "unknownDocument: No open document has the handle doc7. Open documents: doc1");

    // The folder made does not exist, so the save has to create it. The path given here then
    // becomes the session's own.
    const fs::path target = folder / "made" / "First.tarvo";
    EXPECT_EQ(call("save_document", R"({"doc":"doc1","path":")" + target.string() + "\"}"),
              R"({"doc":"doc1","path":")" + target.string() + R"(","dirty":false})");
    EXPECT_TRUE(fs::is_regular_file(target));
    // A later save without path writes there again.
    fs::remove(target);
    // The document is clean at this point and its file is gone, so the file can only come back if
    // a save writes even without changes.
    EXPECT_EQ(call("save_document", R"({"doc":"doc1"})"),
              R"({"doc":"doc1","path":")" + target.string() + R"(","dirty":false})");
    EXPECT_TRUE(fs::is_regular_file(target));
}

TEST_F(DocumentTools, SaveRefusesAFileChangedOnDiskUnlessForced)
{
    ASSERT_EQ(answer("open_document", pathArgument(icons)).value("doc")->text(false), "\"doc1\"");
    // Another program writes the file: another size, and another date.
    std::ofstream(icons, std::ios::app) << "\n";
    // The date is moved by five seconds explicitly, because a write so soon after the load could
    // get the same timestamp on a file system with coarse times.
    const auto later = fs::last_write_time(icons) + std::chrono::seconds(5);
    fs::last_write_time(icons, later);
    const std::string conflict = "conflict: The file changed on disk after the document was loaded: " + icons +
                                 ". Call reload_document to get the file on disk, or save with force to replace it";
    // The document itself has no changes here: the conflict depends on the file alone.
    EXPECT_EQ(call("save_document", R"({"doc":"doc1"})"), conflict);
    EXPECT_EQ(call("save_document", R"({"doc":"doc1","force":true})"),
              R"({"doc":"doc1","path":")" + icons + R"(","dirty":false})");
    // The stamp is the written file's now.
    EXPECT_EQ(call("save_document", R"({"doc":"doc1"})"),
              R"({"doc":"doc1","path":")" + icons + R"(","dirty":false})");
    // A deleted file is no conflict.
    fs::remove(icons);
    EXPECT_EQ(call("save_document", R"({"doc":"doc1"})"),
              R"({"doc":"doc1","path":")" + icons + R"(","dirty":false})");
}

TEST_F(DocumentTools, SaveAsRefusesOtherFilesAndOpenPaths)
{
    ASSERT_EQ(answer("open_document", pathArgument(icons)).value("doc")->text(false), "\"doc1\"");
    const fs::path other = folder / "Other.tarvo";
    std::ofstream(other) << "someone's file";
    // This is not the session's own path, so the message speaks of a different file and not of one
    // that changed after loading.
    EXPECT_EQ(call("save_document", R"({"doc":"doc1","path":")" + other.string() + "\"}"),
              "conflict: A different file is at the path: " + other.string() +
                  ". Call reload_document to get the file on disk, or save with force to replace it");
    EXPECT_EQ(fileText(other), "someone's file");
    // Written by create_document, so this file belongs to the open session doc2. Without force,
    // the answer is the one for any different file; with force, that check is passed and the open
    // session is what blocks the save.
    const fs::path second = folder / "Second.tarvo";
    ASSERT_EQ(answer("create_document", R"({"width":8,"height":8,"path":")" + second.string() + "\"}")
                  .value("doc")
                  ->text(false),
              "\"doc2\"");
    // The file of another session is refused even with force.
    EXPECT_EQ(call("save_document", R"({"doc":"doc1","path":")" + second.string() + "\"}").substr(0, 42),
              "conflict: A different file is at the path:");
    EXPECT_EQ(call("save_document", R"({"doc":"doc1","force":true,"path":")" + second.string() + "\"}"),
              "conflict: The path is open as doc2. Close it first");
    EXPECT_EQ(call("save_document", R"({"doc":"doc1","force":true,"path":")" + other.string() + "\"}"),
              R"({"doc":"doc1","path":")" + other.string() + R"(","dirty":false})");
    // The same path that was refused above is replaced once force is given, because no session has
    // it open.
    EXPECT_NE(fileText(other), "someone's file");
}

TEST_F(DocumentTools, AFailedSaveKeepsTheSessionDirtyAndTheFileWhole)
{
    ASSERT_EQ(answer("open_document", pathArgument(icons)).value("doc")->text(false), "\"doc1\"");
    const std::shared_ptr<DocumentSession> session = store.documentSessions().front();
    renameFirstPage(*session, "Changed");
    // Taken after the rename and before the failing saves, so that any change to it must come from
    // those saves.
    const std::optional<FileStamp> stamp = session->stamp();
    // A folder in the way of the file, and a plain file in the way of a folder.
    fs::create_directories(folder / "Taken.tarvo");
    std::ofstream(folder / "plain") << "x";
    const std::string before = fileText(icons);
    // The first target cannot be replaced by a file because it is a folder, and the second cannot
    // get its parent folder because plain is a file. With force, the answer is about the failed
    // write and not about a conflict.
    for (const fs::path& target : {folder / "Taken.tarvo", folder / "plain" / "Below.tarvo"}) {
        const std::string failure =
            call("save_document", R"({"doc":"doc1","force":true,"path":")" + target.string() + "\"}");
        EXPECT_EQ(failure.substr(0, 11), "saveFailed:") << failure;
        // A save to a new path may move the session's path and stamp and clear its dirty flag only
        // after the write has succeeded. Otherwise the session would claim to be saved in a file
        // that does not exist.
        EXPECT_TRUE(session->isDirty());
        EXPECT_EQ(session->url(), fs::path(icons));
        EXPECT_EQ(session->stamp(), stamp);
    }
    EXPECT_EQ(fileText(icons), before);
    EXPECT_TRUE(fs::is_directory(folder / "Taken.tarvo"));
}

// Canvases that count the reloads of their components' guests.
struct GuestReloads final : SessionBoundsCanvas, SessionPreviewCanvas {
    int reloads = 0;
    void update(const std::shared_ptr<TarvoCoreDataDocument>&, const std::optional<fs::path>&) override {}
    void reloadIncludedResources() override { ++reloads; }
    // The test only counts reloads, so an empty render is enough.
    PreviewRender render(const PreviewRequest&, const CanvasWait&) override { return {}; }
};

TEST_F(DocumentTools, SaveReloadsTheGuestsOfTheOtherDocuments)
{
    // Holds every canvas in the order it was made. Sharing ownership keeps the counters readable
    // even after a session has dropped its canvas.
    std::vector<std::shared_ptr<GuestReloads>> made;
    CanvasMakers makers;
    // emplace_back returns the new element, so one expression both records the canvas and hands it
    // to the session.
    makers.bounds = [&](const auto&, const auto&) { return made.emplace_back(std::make_shared<GuestReloads>()); };
    makers.preview = [&](const auto&, const auto&) { return made.emplace_back(std::make_shared<GuestReloads>()); };
    store.setCanvasMakers(makers);
    ASSERT_EQ(answer("open_document", pathArgument(icons)).value("doc")->text(false), "\"doc1\"");
    ASSERT_EQ(answer("create_document", R"({"width":8,"height":8})").value("doc")->text(false), "\"doc2\"");
    ASSERT_EQ(answer("create_document", R"({"width":8,"height":8})").value("doc")->text(false), "\"doc3\"");
    // Sessions are in opening order and a canvas is made when it is first asked for. That gives
    // made[0] as the bounds canvas of doc1, made[1] as the bounds canvas of doc2 and made[2] as
    // its preview canvas, while doc3 has none.
    const auto sessions = store.documentSessions();
    (void)sessions[0]->boundsCanvas();
    (void)sessions[1]->boundsCanvas();
    (void)sessions[1]->previewCanvas();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(call("save_document", R"({"doc":"doc1"})"),
              R"({"doc":"doc1","path":")" + icons + R"(","dirty":false})");
    EXPECT_EQ(made[0]->reloads, 0) << "the saved document's own canvas";
    // The two kinds are treated differently: the bounds canvas of doc2 is kept and told to reload,
    // while its preview canvas is dropped.
    EXPECT_EQ(made[1]->reloads, 1);
    EXPECT_TRUE(sessions[1]->hasBoundsCanvas());
    EXPECT_FALSE(sessions[1]->hasPreviewCanvas());
    EXPECT_FALSE(sessions[2]->hasBoundsCanvas()) << "no canvas is made for the reload";
}

TEST_F(DocumentTools, ReloadDropsChangesAndTheUndoCopy)
{
    ASSERT_EQ(answer("create_document", R"({"width":8,"height":8})").value("doc")->text(false), "\"doc1\"");
    EXPECT_EQ(call("reload_document", R"({"doc":"doc1"})"),
              "noPath: The document was never saved, so there is no file to load");
    ASSERT_EQ(answer("open_document", pathArgument(icons)).value("doc")->text(false), "\"doc2\"");
    // doc2 was opened last, so it is at the back. The reload changes this same session object,
    // which is why the pointer can be used for the checks afterwards.
    const std::shared_ptr<DocumentSession> session = store.documentSessions().back();
    const std::string original = firstPageName(*session);
    renameFirstPage(*session, "Changed");
    const JSONObject reloaded = answer("reload_document", R"({"doc":"doc2"})");
    EXPECT_EQ(reloaded.value("dirty")->text(false), "false");
    EXPECT_EQ(reloaded.value("pages")->arrayValue()->front().objectValue()->value("name")->text(false),
              "\"" + original + "\"");
    EXPECT_EQ(firstPageName(*session), original);
    // The rename had left an undo copy. The reload must discard it, or an undo would bring back a
    // document from before the reload.
    EXPECT_EQ(call("undo_last_change", R"({"doc":"doc2"})"),
              "nothingToUndo: There is no change to undo. Only the last write tool can be undone");
    // A file gone meanwhile leaves the session as it was.
    renameFirstPage(*session, "Again");
    fs::remove(icons);
    // The load has to fail before the session is touched, so the unsaved rename and the dirty flag
    // survive.
    EXPECT_EQ(call("reload_document", R"({"doc":"doc2"})"), "openFailed: No Tarvo document at " + icons);
    EXPECT_EQ(firstPageName(*session), "Again");
    EXPECT_TRUE(session->isDirty());
}

TEST_F(DocumentTools, CloseRefusesUnsavedChangesUnlessDiscarded)
{
    ASSERT_EQ(answer("open_document", pathArgument(icons)).value("doc")->text(false), "\"doc1\"");
    renameFirstPage(*store.documentSessions().front(), "Changed");
    const std::string refused =
        "unsavedChanges: The document has changes that are not saved. Call save_document, or close with discard";
    EXPECT_EQ(call("close_document", R"({"doc":"doc1"})"), refused);
    // An explicit false counts the same as leaving discard out.
    EXPECT_EQ(call("close_document", R"({"doc":"doc1","discard":false})"), refused);
    EXPECT_EQ(call("close_document", R"({"doc":"doc1","discard":true})"), R"({"closed":"doc1"})");
    EXPECT_EQ(call("list_documents", "{}"), R"({"documents":[],"collections":[]})");
    // A clean document closes without discard, and handles are never given again.
    ASSERT_EQ(answer("open_document", pathArgument(icons)).value("doc")->text(false), "\"doc2\"");
    EXPECT_EQ(call("close_document", R"({"doc":"doc2"})"), R"({"closed":"doc2"})");
    // With no session left, the error says so instead of listing handles.
    EXPECT_EQ(call("close_document", R"({"doc":"doc2"})"),
              "unknownDocument: No open document has the handle doc2. No document is open");
}

TEST_F(DocumentTools, UndoRestoresTheDocumentAndItsDirtyFlagOnce)
{
    ASSERT_EQ(answer("open_document", pathArgument(icons)).value("doc")->text(false), "\"doc1\"");
    const std::shared_ptr<DocumentSession> session = store.documentSessions().front();
    const std::string nothing = "nothingToUndo: There is no change to undo. Only the last write tool can be undone";
    EXPECT_EQ(call("undo_last_change", R"({"doc":"doc1"})"), nothing);
    // There is one undo copy, and the second write replaces the first one's. The undo therefore
    // gives First, which was itself an unsaved change, so the document stays dirty, and a second
    // undo finds nothing.
    renameFirstPage(*session, "First");
    renameFirstPage(*session, "Second");
    EXPECT_EQ(call("undo_last_change", R"({"doc":"doc1"})"),
              R"({"doc":"doc1","path":")" + icons + R"(","dirty":true})");
    EXPECT_EQ(firstPageName(*session), "First");
    EXPECT_EQ(call("undo_last_change", R"({"doc":"doc1"})"), nothing);

    // Save, write, save, undo: the document from before the write, clean as
    // it was then, although the file holds the later version.
    ASSERT_EQ(call("save_document", R"({"doc":"doc1"})").substr(0, 1), "{");
    // The document is named First and clean when this write starts, and that state is what the
    // undo copy keeps. The save that follows must not clear the copy.
    renameFirstPage(*session, "Saved");
    ASSERT_EQ(call("save_document", R"({"doc":"doc1"})").substr(0, 1), "{");
    EXPECT_EQ(call("undo_last_change", R"({"doc":"doc1"})"),
              R"({"doc":"doc1","path":")" + icons + R"(","dirty":false})");
    EXPECT_EQ(firstPageName(*session), "First");
    EXPECT_NE(fileText(icons).find("Saved"), std::string::npos);
}

} // namespace
