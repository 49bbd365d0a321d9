/*
 * Runs the build tools through a session store, as a client's calls would, and holds each answer
 * against the files that appear on disk. Every test works on its own copy of the Icons example,
 * opened as doc1, and sends most builds to separate output folders so that their results can be
 * compared. The calls go by way of two small helpers, one giving the answer as text and one as a
 * JSON object. Two further helpers turn a folder and the "written" list into sets of relative
 * paths, which makes builds in different folders comparable.
 */
#include "TarvoCLI/cli/DocumentBuilder.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolGroups.hpp"
#include "TarvoCLI/mcp/ToolRegistry.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "TestFolder.hpp"
#include "TestPaths.hpp"
#include "ToolAnswer.hpp"

namespace {

using namespace TarvoCLI::MCP;
namespace fs = std::filesystem;
using TarvoCLI::JSON::JSONObject;
using TarvoCLI::JSON::JSONValue;

// Icons.tarvo: page C100 "Board" (build group B100 "Pages", task path
// "pages/") with the layers C101 "Square" and C103 "Dot" (build group B200
// "Icons": 1x and 2x PNGs to "icons/", a sprite sheet and its listing to
// "sheets/").
class BuildTools : public ::testing::Test {
protected:
    // Copies the example first, so that output placed relative to the document cannot land in the
    // source tree. The JSON of the tests names doc1 literally, so the opening must yield that
    // handle.
    void SetUp() override
    {
        fs::create_directory(folder.path / "doc");
        fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "examples" / "Icons.tarvo", folder.path / "doc" / "Icons.tarvo");
        icons = (folder.path / "doc" / "Icons.tarvo").string();
        // The first 14 characters are exactly {"doc":"doc1", and the rest of the answer does not
        // matter here. A failed assertion in SetUp keeps the test body from running.
        ASSERT_EQ(call("open_document", R"({"path":")" + icons + "\"}").substr(0, 14), R"({"doc":"doc1",)");
    }

    // Refusals come back as text too, in the form "code: message", so the tests can compare them
    // like answers.
    [[nodiscard]] std::string call(const std::string& name, const std::string& arguments)
    {
        return TarvoTest::toolAnswer(store, name, arguments);
    }

    [[nodiscard]] JSONObject answer(const std::string& name, const std::string& arguments)
    {
        return TarvoTest::toolAnswerObject(store, name, arguments);
    }

    // Only forms the path and does not create the folder.
    [[nodiscard]] std::string out(const std::string& name) const { return (folder.path / name).string(); }

    // The files below the folder, relative to it.
    [[nodiscard]] static std::set<std::string> filesBelow(const fs::path& root)
    {
        std::set<std::string> files;
        // A build that wrote nothing may leave no folder, and the directory iterator throws on a
        // missing one, so this case counts as no files.
        if (!fs::exists(root)) return files;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            // Folders are left out, so an empty one does not count as output.
            if (item.is_regular_file()) files.insert(fs::relative(item.path(), root).string());
        }
        return files;
    }

    // The "written" member as paths relative to the folder.
    [[nodiscard]] static std::set<std::string> writtenBelow(const JSONObject& answer, const fs::path& root)
    {
        std::set<std::string> files;
        const JSONValue* written = answer.value("written");
        // A missing or mistyped member gives an empty set, which equals the files on disk only if
        // there are none. As the result is a set, a path listed twice counts once.
        if (written == nullptr || written->arrayValue() == nullptr) return files;
        for (const JSONValue& path : *written->arrayValue()) {
            files.insert(fs::relative(*path.stringValue(), root).string());
        }
        return files;
    }

    // Declared first and so destroyed last: the store, with its open documents, goes before the
    // folder they came from.
    TarvoTest::TestFolder folder{"build-tools"};
    std::string icons;
    SessionStore store;
};

TEST_F(BuildTools, ScopesRefuseUnknownIdsAndNodesOfTheWrongKind)
{
    // The second row mixes a good id with an unknown one, and the single bad id refuses the whole
    // call. The last row names a handle that was not opened, and the message lists those that are.
    const struct {
        const char* tool;
        const char* arguments;
        const char* failure;
    } cases[]{
        {"build_layers", R"({"doc":"doc1","ids":["C100"]})",
         "invalidArguments: C100 is a page. build_layers takes page layers only"},
        {"build_layers", R"({"doc":"doc1","ids":["C101","FFFF"]})",
         "unknownNode: No node has the id FFFF. Use get_outline or find_nodes to get ids"},
        {"build_layers", R"({"doc":"doc1","ids":[]})", "invalidArguments: The parameter ids needs one item or more"},
        {"build_group", R"({"doc":"doc1","id":"C100"})",
         "invalidArguments: C100 is a page. build_group takes a build group"},
        {"build_group", R"({"doc":"doc1","id":"FFFF"})",
         "unknownNode: No node has the id FFFF. Use get_outline or find_nodes to get ids"},
        {"build_page", R"({"doc":"doc1","id":"B200"})", "invalidArguments: B200 is a buildGroup. build_page takes a page"},
        {"build_page", R"({"doc":"doc1","id":"C101"})",
         "invalidArguments: C101 is a vectorGroup. build_page takes a page"},
        {"build_document", R"({"doc":"doc2"})", "unknownDocument: No open document has the handle doc2. Open documents: doc1"},
    };
    for (const auto& item : cases) EXPECT_EQ(call(item.tool, item.arguments), item.failure) << item.arguments;
    // The calls give no outputFolder, so the document's own folder is checked: it must still hold
    // just the copied Icons.tarvo.
    EXPECT_TRUE(filesBelow(folder.path / "doc").size() == 1) << "nothing was built";
}

TEST_F(BuildTools, BuildDocumentWritesWhatTheBuildCommandWrites)
{
    // The reference result: the command builds straight from the file, while the tool below builds
    // the document held in the session.
    const TarvoCLI::BuildSummary command = TarvoCLI::DocumentBuilder::build(
        TarvoCoreURL::fileURLWithPath(icons), TarvoCoreURL::fileURLWithPath(out("command"), true));
    ASSERT_TRUE(command.succeeded);

    const JSONObject built = answer("build_document", R"({"doc":"doc1","outputFolder":")" + out("tool") + "\"}");
    EXPECT_EQ(built.value("succeeded")->text(false), "true");
    EXPECT_EQ(built.value("issues")->text(false), "[]");
    EXPECT_EQ(built.value("note"), nullptr) << "a clean, saved document has no note";
    EXPECT_EQ(filesBelow(out("tool")), filesBelow(out("command")));
    // Compares in both directions: no file is left unreported, and no reported file is missing.
    EXPECT_EQ(writtenBelow(built, out("tool")), filesBelow(out("tool")));
    // Group B200 alone gives six files, and the page group adds at least one. The floor also keeps
    // the comparisons above from passing on two empty folders.
    EXPECT_GE(filesBelow(out("tool")).size(), 7u);
    // Building must not count as a change to the document.
    EXPECT_EQ(call("list_documents", "{}").find("\"dirty\":true"), std::string::npos);
}

TEST_F(BuildTools, BuildGroupWritesItsSixFilesOnly)
{
    const JSONObject built = answer("build_group", R"({"doc":"doc1","id":"B200","outputFolder":")" + out("group") + "\"}");
    EXPECT_EQ(built.value("succeeded")->text(false), "true");
    const std::set<std::string> files = filesBelow(out("group"));
    // Two layers at two scales make four PNGs; the sprite sheet and its listing bring the count to
    // six.
    EXPECT_EQ(files.size(), 6u);
    // rfind with position 0 looks only at the start, so npos means that the path does not begin
    // with "pages/".
    for (const std::string& file : files) EXPECT_EQ(file.rfind("pages/", 0), std::string::npos) << file;
    EXPECT_EQ(writtenBelow(built, out("group")), files);
}

TEST_F(BuildTools, BuildLayersAndPageBuildWhatTheyName)
{
    const JSONObject square =
        answer("build_layers", R"({"doc":"doc1","ids":["C101"],"outputFolder":")" + out("layers") + "\"}");
    EXPECT_EQ(square.value("succeeded")->text(false), "true");
    const std::set<std::string> layerFiles = filesBelow(out("layers"));
    EXPECT_FALSE(layerFiles.empty());
    // The layer's group also puts it on the sprite sheet; the page is not built.
    EXPECT_TRUE(layerFiles.contains("icons/Square.png")) << *layerFiles.begin();
    // Dot belongs to the same build group as Square, so its absence shows that the ids narrow the
    // build below the level of the group.
    for (const std::string& file : layerFiles) {
        EXPECT_EQ(file.find("Dot"), std::string::npos) << file;
        EXPECT_EQ(file.rfind("pages/", 0), std::string::npos) << file;
    }

    const JSONObject page = answer("build_page", R"({"doc":"doc1","id":"C100","outputFolder":")" + out("page") + "\"}");
    EXPECT_EQ(page.value("succeeded")->text(false), "true");
    // The page's task path is kept below the output folder given in the call.
    EXPECT_FALSE(filesBelow(out("page") + "/pages").empty());
}

TEST_F(BuildTools, NeverSavedAndDirtyDocumentsGetTheirNotes)
{
    // A copy of the document that was never saved: its relative task paths have no place.
    const std::shared_ptr<DocumentSession> opened = store.documentSessions().front();
    // Without a path the session has no file. The copy keeps it apart from doc1, and it becomes
    // doc2.
    const std::shared_ptr<DocumentSession> unsaved = store.addDocument(opened->document()->copy(), std::nullopt);
    const std::string text = call("build_document", R"({"doc":")" + unsaved->handle + "\"}");
    // Only the start of the answer is compared, up to the first issue. The missing place is
    // reported inside a normal answer with succeeded false, not as a refused call.
    EXPECT_EQ(text.rfind(R"({"doc":"doc2","succeeded":false,"written":[],"issues":[{"code":"documentNotSaved",)"
                         R"("severity":"error","layer":"Board","task":"page","group":"Pages","output":"pages",)"
                         R"("message":"Save the document somewhere before building."},)",
                         0),
              0u)
        << text;
    const JSONObject built = answer("build_document", R"({"doc":")" + unsaved->handle + "\"}");
    EXPECT_EQ(built.value("note")->text(false),
              "\"The document has no file, so a relative task path has no place. Call save_document with a path "
              "first, or give outputFolder.\"");

    // Recording an unchanged working copy is enough to make the session dirty and to give it an
    // undo step; no edit is needed.
    opened->recordWrite(workingCopy(*opened));
    // Unsaved changes do not stop a build, they only add the note.
    const JSONObject dirty = answer("build_group", R"({"doc":"doc1","id":"B200","outputFolder":")" + out("dirty") + "\"}");
    EXPECT_EQ(dirty.value("note")->text(false),
              "\"The document has changes that are not saved, so the files do not agree with the document on "
              "disk.\"");
    EXPECT_TRUE(opened->isDirty()) << "a build leaves the dirty flag";
    EXPECT_TRUE(opened->canUndo()) << "and the undo copy";
}

TEST_F(BuildTools, ACancelledBuildLeavesNoPartialFileAndTheNextCallRuns)
{
    const std::shared_ptr<DocumentSession> session = store.documentSessions().front();
    const std::shared_ptr<TarvoCoreDataDocument> before = session->document();
    TarvoCLI::TaskCancellation cancellation;
    // The call is cancelled once it holds the store, before the library build starts.
    const ToolDefinition* buildDocument = toolNamed("build_document");
    // A copy of the definition with its handler replaced. The new handler calls the original
    // through the pointer, so it does not call itself.
    ToolDefinition cancelling = *buildDocument;
    cancelling.handler = [&](SessionStore& on, const ToolArguments& arguments) {
        cancellation.cancel();
        return buildDocument->handler(on, arguments);
    };
    const auto arguments = JSONValue::fromText(R"({"doc":"doc1","outputFolder":")" + out("cancelled") + "\"}");
    // Runs the definition directly because the call helpers have no parameter for a cancellation.
    const ToolOutput output =
        store.runDefinition(store.admit(), cancelling, ToolArguments{*arguments->objectValue()}, &cancellation);
    const JSONObject cancelled = *output.json.objectValue();
    // How many files were finished before the cancellation took effect is left open; what must
    // hold is that the list and the folder agree.
    EXPECT_EQ(writtenBelow(cancelled, out("cancelled")), filesBelow(out("cancelled")))
        << "every file there is a whole one the build reported";
    for (const std::string& file : filesBelow(out("cancelled"))) EXPECT_EQ(file.find(".tmp"), std::string::npos);
    // Compares pointers: the session still holds the very same document.
    EXPECT_EQ(session->document(), before);
    EXPECT_FALSE(session->isDirty());

    // Made without the cancellation, this call shows that the cancelled one gave the store back
    // and left no state that stops a full build.
    const JSONObject next = answer("build_document", R"({"doc":"doc1","outputFolder":")" + out("next") + "\"}");
    EXPECT_EQ(next.value("succeeded")->text(false), "true");
    EXPECT_GE(filesBelow(out("next")).size(), 7u);
}

} // namespace
