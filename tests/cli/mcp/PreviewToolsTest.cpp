/*
 * Runs render_preview through a session store and compares answers and refusals as exact text.
 * Each test gets its own copy of the example document, opened as doc1 during setup, so documents
 * opened later start at doc2. Tests that need the PNG bytes take the whole tool output; the others
 * compare the answer's text. Larger layers come from editing the example's XML and opening the
 * result as another document. One test puts a scripted canvas in place of the real one, to close
 * the document in the middle of a render.
 */
#include "TarvoCLI/mcp/DocumentSession.hpp"
#include "TarvoCLI/mcp/GPUDevice.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolGroups.hpp"
#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PreviewPixels.hpp"
#include "TestFolder.hpp"
#include "TestPaths.hpp"
#include "ToolAnswer.hpp"

namespace {

using namespace TarvoCLI::MCP;
namespace fs = std::filesystem;
using TarvoCLI::JSON::JSONValue;

// Icons.tarvo: page C100 "Board" (128 x 64) with the vector groups C101
// "Square" (C102 inside) and C103 "Dot" (C104 inside); build group B200.
class PreviewTools : public ::testing::Test {
protected:
    // Works on a copy, so no test can write to the example in the source tree.
    void SetUp() override
    {
        fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "examples" / "Icons.tarvo", folder.path / "Icons.tarvo");
        icons = (folder.path / "Icons.tarvo").string();
        // The first 14 characters are exactly the opening brace, the doc entry and its comma. That
        // proves the handle without fixing the rest of the answer.
        ASSERT_EQ(call("open_document", R"({"path":")" + icons + "\"}").substr(0, 14), R"({"doc":"doc1",)");
    }
    // Restores the real device query even after a test that stopped halfway, because the setting
    // is shared by the whole process.
    void TearDown() override { setDeviceQueryForTesting({}); }

    // Gives the answer as text. A refusal comes back the same way, as its code, a colon and the
    // message, so one comparison covers both.
    [[nodiscard]] std::string call(const std::string& name, const std::string& arguments)
    {
        return TarvoTest::toolAnswer(store, name, arguments);
    }

    // Gives the images beside the JSON, which the text answer does not show. The arguments must be
    // the text of a JSON object, because the parsed value is used without a check.
    [[nodiscard]] ToolOutput render(const std::string& arguments)
    {
        const auto values = JSONValue::fromText(arguments);
        return store.runTool(store.admit(), "render_preview", ToolArguments{*values->objectValue()});
    }

    // Members are destroyed in reverse order, so the store and its open documents go before the
    // folder that holds their files.
    TarvoTest::TestFolder folder{"preview-tools"};
    std::string icons;
    SessionStore store;
};

TEST_F(PreviewTools, RefusesWhatItCannotRenderInTheOrderOfItsChecks)
{
    // The nine ids repeat four layers, so the limit of 8 counts entries, not distinct layers. The
    // three bad kinds of maxDimension get different messages: -9223372036854775808 is the lowest
    // 64-bit integer and fails the range 1 to 2048, 1e300 fits no 64-bit integer, and 2.5 is not
    // an integer.
    const struct {
        const char* arguments;
        const char* failure;
    } cases[]{
        {R"({"doc":"doc1","ids":[]})", "invalidArguments: The parameter ids needs one item or more"},
        {R"({"doc":"doc1","ids":["C101","FFFF"]})",
         "unknownNode: No node has the id FFFF. Use get_outline or find_nodes to get ids"},
        {R"({"doc":"doc1","ids":["B200"]})",
         "invalidArguments: B200 is a buildGroup. render_preview takes a page or page layers"},
        {R"({"doc":"doc1","ids":["C100","C101"]})", "invalidArguments: Give one page, or page layers, not the two"},
        {R"({"doc":"doc1","ids":["C101","C100"]})", "invalidArguments: Give one page, or page layers, not the two"},
        {R"({"doc":"doc1","ids":["C101","C103","C102","C104","C101","C103","C102","C104","C101"]})",
         "invalidArguments: render_preview takes 8 ids or fewer"},
        {R"({"doc":"doc1","ids":["C100"],"maxDimension":0})", "invalidArguments: maxDimension must be from 1 to 2048"},
        {R"({"doc":"doc1","ids":["C100"],"maxDimension":2049})",
         "invalidArguments: maxDimension must be from 1 to 2048"},
        {R"({"doc":"doc1","ids":["C100"],"maxDimension":-9223372036854775808})",
         "invalidArguments: maxDimension must be from 1 to 2048"},
        {R"({"doc":"doc1","ids":["C100"],"maxDimension":1e300})",
         "invalidArguments: The parameter maxDimension is out of range"},
        {R"({"doc":"doc1","ids":["C100"],"maxDimension":2.5})",
         "invalidArguments: maxDimension must be of the type integer"},
        {R"({"doc":"doc1","ids":["C101","C103"],"path":"a.png"})", "invalidArguments: path needs exactly one id"},
    };
    for (const auto& item : cases) EXPECT_EQ(call("render_preview", item.arguments), item.failure) << item.arguments;
}

TEST_F(PreviewTools, RendersTheBoardCroppedToTheDocument)
{
    // cropToDocument is not given. For a page the answer is then the document box of 128 x 64, not
    // the content of 80 x 32.
    const ToolOutput output = render(R"({"doc":"doc1","ids":["C100"]})");
    EXPECT_EQ(output.json.text(false), R"({"doc":"doc1","images":[{"id":"C100","width":128,"height":64,"scale":1}]})");
    ASSERT_EQ(output.images.size(), 1u);
    EXPECT_EQ(output.images[0].mimeType, "image/png");
    EXPECT_EQ(TarvoTest::pngSize(output.images[0].data), (std::pair<std::int64_t, std::int64_t>(128, 64)));
    // The middle of the red Square, which shows that the bytes hold the drawing and not just an
    // image of the right size.
    EXPECT_EQ(TarvoTest::pngPixel(output.images[0].data, 32, 32), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(PreviewTools, MaxDimensionBoundsTheLongestSide)
{
    // At 1 the scale is 1 / 128 = 0.0078125 and the height 64 / 128 = 0.5 rounds to 1. At 2048,
    // the highest value allowed, the board is not enlarged.
    const struct {
        const char* maxDimension;
        const char* answer;
    } cases[]{
        {"1", R"({"doc":"doc1","images":[{"id":"C100","width":1,"height":1,"scale":0.0078125}]})"},
        {"32", R"({"doc":"doc1","images":[{"id":"C100","width":32,"height":16,"scale":0.25}]})"},
        {"2048", R"({"doc":"doc1","images":[{"id":"C100","width":128,"height":64,"scale":1}]})"},
    };
    for (const auto& item : cases) {
        // maxDimension is kept as text because it is pasted into the JSON as it stands.
        const ToolOutput output =
            render(std::string(R"({"doc":"doc1","ids":["C100"],"maxDimension":)") + item.maxDimension + "}");
        EXPECT_EQ(output.json.text(false), item.answer);
    }
}

TEST_F(PreviewTools, LayersRenderTheirContentBoxAtMostMaxDimension)
{
    // Layers are not cropped unless asked, the reverse of a page. The uncropped board at 40 has
    // the scale 40 / 80 = 0.5 and so the height 16. A maxDimension of 32 equals the Square's side
    // and changes nothing.
    const struct {
        const char* arguments;
        const char* answer;
    } cases[]{
        // Square is 32 x 32 at 1x, Dot 16 x 16; the board's content 80 x 32.
        {R"({"doc":"doc1","ids":["C101","C103"]})",
         R"({"doc":"doc1","images":[{"id":"C101","width":32,"height":32,"scale":1},)"
         R"({"id":"C103","width":16,"height":16,"scale":1}]})"},
        {R"({"doc":"doc1","ids":["C101"],"maxDimension":32})",
         R"({"doc":"doc1","images":[{"id":"C101","width":32,"height":32,"scale":1}]})"},
        {R"({"doc":"doc1","ids":["C101"],"maxDimension":16})",
         R"({"doc":"doc1","images":[{"id":"C101","width":16,"height":16,"scale":0.5}]})"},
        {R"({"doc":"doc1","ids":["C100"],"cropToDocument":false,"maxDimension":40})",
         R"({"doc":"doc1","images":[{"id":"C100","width":40,"height":16,"scale":0.5}]})"},
        {R"({"doc":"doc1","ids":["C101"],"cropToDocument":true})",
         R"({"doc":"doc1","images":[{"id":"C101","width":128,"height":64,"scale":1}]})"},
    };
    for (const auto& item : cases) EXPECT_EQ(call("render_preview", item.arguments), item.answer) << item.arguments;
}

TEST_F(PreviewTools, AChangedDocumentReachesTheCanvasAtTheNextRender)
{
    const std::string board = R"({"doc":"doc1","ids":["C100"]})";
    // Renders once before the change, so a canvas that kept the first document would show up in
    // the next answer.
    ASSERT_EQ(call("render_preview", board),
              R"({"doc":"doc1","images":[{"id":"C100","width":128,"height":64,"scale":1}]})");
    const std::shared_ptr<DocumentSession> session = store.documentSessions().front();
    // The change is made on a copy and handed to the session as a new version, which leaves the
    // earlier one intact for the undo.
    auto changed = session->document()->copy();
    changed->setSize({64, 64});
    session->recordWrite(changed);
    EXPECT_EQ(call("render_preview", board),
              R"({"doc":"doc1","images":[{"id":"C100","width":64,"height":64,"scale":1}]})");
    // The undo has to reach the canvas too: the board goes from 64 x 64 back to 128 x 64.
    EXPECT_EQ(call("undo_last_change", R"({"doc":"doc1"})").substr(0, 14), R"({"doc":"doc1",)");
    EXPECT_EQ(call("render_preview", board),
              R"({"doc":"doc1","images":[{"id":"C100","width":128,"height":64,"scale":1}]})");
}

TEST_F(PreviewTools, ALayerLargerThanTheRendererCanHoldIsRefusedUnlessCropped)
{
    // Square's shape 40000 points wide: more than the renderer's largest surface.
    std::ifstream input(icons);
    std::string text(std::istreambuf_iterator<char>(input), {});
    // Only the width changes, so the refusal must name 40000 x 32. The search text is 9 characters
    // long, the count replaced.
    text.replace(text.find("<x>32</x>"), 9, "<x>40000</x>");
    const fs::path wide = folder.path / "Wide.tarvo";
    std::ofstream(wide) << text;
    ASSERT_EQ(call("open_document", R"({"path":")" + wide.string() + "\"}").substr(0, 14), R"({"doc":"doc2",)");
    EXPECT_EQ(call("render_preview", R"({"doc":"doc2","ids":["C101"]})"),
              "renderFailed: The layer is 40000 x 32 pixels at 1x, more than TarvoCore can render. Try cropToDocument");
    // Cropped, the surface is the document box of 128 x 64, so the layer's own width no longer
    // matters.
    EXPECT_EQ(call("render_preview", R"({"doc":"doc2","ids":["C101"],"cropToDocument":true})"),
              R"({"doc":"doc2","images":[{"id":"C101","width":128,"height":64,"scale":1}]})");
}

TEST_F(PreviewTools, ALayerLargerThanMaxDimensionIsDrawnAtTheReducedScale)
{
    // Square's shape made the size at 1x, drawn whole in red at the size
    // of the answer, however large the layer.
    const struct {
        // Both sides of the shape get this value. 1025 at 1024 gives 1024 / 1025 =
        // 0.9990243902439024, one pixel over the limit, while 1023 stays at the scale 1. 5000 at
        // 100 gives 0.02.
        const char* side;
        const char* arguments;
        // The width of the answer, used to find the middle column for the pixel check.
        std::int64_t width;
        const char* answer;
    } cases[]{
        {"2048", R"("maxDimension":1024)", 1024, R"("width":1024,"height":1024,"scale":0.5)"},
        {"1025", R"("maxDimension":1024)", 1024, R"("width":1024,"height":1024,"scale":0.9990243902439024)"},
        {"1023", R"("maxDimension":1024)", 1023, R"("width":1023,"height":1023,"scale":1)"},
        {"5000", R"("maxDimension":100)", 100, R"("width":100,"height":100,"scale":0.02)"},
        {"2048", R"("maxDimension":1024,"cropToDocument":true)", 128, R"("width":128,"height":64,"scale":1)"},
    };
    std::ifstream input(icons);
    const std::string original(std::istreambuf_iterator<char>(input), {});
    // The setup already holds doc1, so the first increment below gives doc2, the handle the store
    // gives next.
    int handle = 1;
    for (const auto& item : cases) {
        std::string text = original;
        text.replace(text.find("<x>32</x>"), 9, std::string("<x>") + item.side + "</x>");
        text.replace(text.find("<y>32</y>"), 9, std::string("<y>") + item.side + "</y>");
        // The increment happens here and the handle text below uses the new number, so file name
        // and handle stay in step.
        const fs::path large = folder.path / ("Large" + std::to_string(++handle) + ".tarvo");
        std::ofstream(large) << text;
        const std::string doc = "doc" + std::to_string(handle);
        ASSERT_EQ(call("open_document", R"({"path":")" + large.string() + "\"}").substr(0, 14),
                  R"({"doc":")" + doc + R"(",)");
        const ToolOutput output =
            render(R"({"doc":")" + doc + R"(","ids":["C101"],)" + std::string(item.arguments) + "}");
        EXPECT_EQ(output.json.text(false),
                  R"({"doc":")" + doc + R"(","images":[{"id":"C101",)" + std::string(item.answer) + "}]}")
            << item.side << " " << item.arguments;
        ASSERT_EQ(output.images.size(), 1u);
        const int middle = static_cast<int>(item.width / 2);
        // The row is held to 40 for the cropped case: its image is 128 x 64, so the middle column
        // 64 used as a row would lie just past the last row, 63.
        EXPECT_EQ(TarvoTest::pngPixel(output.images[0].data, middle, std::min(middle, 40)),
                  (std::array<int, 4>{255, 0, 0, 255}))
            << item.side << " " << item.arguments;
        // Closed before the next file is opened. The handles still count on, so the next document
        // is doc3 and not doc2 again.
        EXPECT_EQ(call("close_document", R"({"doc":")" + doc + R"("})"), R"({"closed":")" + doc + R"("})");
    }
}

TEST_F(PreviewTools, EightLayersGiveEightImagesInTheOrderOfIds)
{
    // Two layers in turn, eight entries in all: the highest count allowed, with repeats that must
    // each get an image of their own.
    const ToolOutput output = render(R"({"doc":"doc1","ids":["C103","C101","C103","C101","C103","C101","C103","C101"]})");
    const JSONValue* images = output.json.objectValue()->value("images");
    ASSERT_NE(images, nullptr);
    // The sizes are asserted before the loop, which indexes both lists up to 7.
    ASSERT_EQ(images->arrayValue()->size(), 8u);
    ASSERT_EQ(output.images.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ((*images->arrayValue())[i].objectValue()->value("id")->text(false), i % 2 == 0 ? "\"C103\"" : "\"C101\"");
        // Entries with the same id must have identical bytes. Index 6 is compared with 0 and index
        // 7 with 1.
        EXPECT_EQ(output.images[i].data, output.images[i % 2].data) << i;
    }
    // Without this check, eight copies of one image would pass the loop above.
    EXPECT_NE(output.images[0].data, output.images[1].data);
}

TEST_F(PreviewTools, WritesOneImageAtomicallyAndNeverOverAnOpenFileOrAFolder)
{
    const fs::path png = folder.path / "board.png";
    const ToolOutput output = render(R"({"doc":"doc1","ids":["C100"],"path":")" + png.string() + "\"}");
    EXPECT_EQ(output.json.objectValue()->value("path")->text(false), "\"" + png.string() + "\"");
    // Opened as binary so that no newline translation changes the bytes before they are compared
    // with the returned image.
    std::ifstream input(png, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(input), {}), output.images.at(0).data);

    // A folder with the name of an image, for the case where the target exists but is not a file.
    fs::create_directory(folder.path / "taken.png");
    // The first path is the file open as doc1, the second the folder made above. Both are refused
    // as conflicts.
    const struct {
        std::string path;
        std::string failure;
    } cases[]{
        {icons, "conflict: The path is open as doc1. Give another path"},
        {(folder.path / "taken.png").string(),
         "conflict: Something other than a file is at " + (folder.path / "taken.png").string() +
             ". Give the path of a file"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(call("render_preview", R"({"doc":"doc1","ids":["C100"],"path":")" + item.path + "\"}"),
                  item.failure);
    }
    const std::string missing = (folder.path / "no-such-folder" / "board.png").string();
    const std::string failure = call("render_preview", R"({"doc":"doc1","ids":["C100"],"path":")" + missing + "\"}");
    // What follows the colon is the system's own reason and differs between platforms, so the text
    // is compared up to there and must then go on.
    const std::string expected = "saveFailed: The image cannot be written to " + missing + ": ";
    EXPECT_EQ(failure.substr(0, expected.size()), expected);
    EXPECT_GT(failure.size(), expected.size()) << "the system's reason";
    // A failed write must not leave a newly made parent folder behind.
    EXPECT_FALSE(fs::exists(folder.path / "no-such-folder"));
}

TEST_F(PreviewTools, EmptyContentIsNoImageButAnEmptyDocumentBoxIs)
{
    ASSERT_EQ(call("create_document", R"({"width":8,"height":8})").substr(0, 14), R"({"doc":"doc2",)");
    // The new page's id is not known in advance, so it is looked up in the index of the document
    // opened last.
    std::string page;
    for (const auto& entry : store.documentSessions().back()->index().entries()) {
        if (entry.type == "page") page = entry.id;
    }
    // Uncropped, the size comes from the content, and an empty page has none to draw.
    EXPECT_EQ(call("render_preview", R"({"doc":"doc2","ids":[")" + page + R"("],"cropToDocument":false})"),
              "renderFailed: TarvoCore gave no image. The layer can be empty or hidden. Try forceVisible or "
              "cropToDocument");
    // With the page's default crop the document box of 8 x 8 sets the size, so an empty page still
    // gives an image.
    EXPECT_EQ(call("render_preview", R"({"doc":"doc2","ids":[")" + page + R"("]})"),
              R"({"doc":"doc2","images":[{"id":")" + page + R"(","width":8,"height":8,"scale":1}]})");
}

// A canvas whose render, while it waits with the store free, lets another
// call close the document.
struct ClosingCanvas final : SessionPreviewCanvas {
    // Not owned. It must be set before the first render, which uses it without a check.
    SessionStore* store = nullptr;
    // The answer of the close call, kept so the test can tell a real close from a refused one.
    std::string closed;
    void update(const std::shared_ptr<TarvoCoreDataDocument>&, const std::optional<fs::path>&) override {}
    PreviewRender render(const PreviewRequest&, const CanvasWait& wait) override
    {
        wait([&] {
            // The close runs as a task of its own and is awaited inside the wait, so the document
            // is gone before render returns. It needs the store free during that time.
            closed = TarvoCore::Foundation::Concurrency::await(TarvoCore::Foundation::Concurrency::Async(
                [this] { return TarvoTest::toolAnswer(*store, "close_document", R"({"doc":"doc1"})"); }));
        });
        // An ordinary result, so the refusal the test expects has to come from the tool's own
        // check after the render.
        return PreviewRender{"png", 1, 1, 1};
    }
};

TEST_F(PreviewTools, ADocumentClosedDuringTheRenderIsNotAnswered)
{
    // A store apart from the fixture's, so its handles start at doc1 again although the same file
    // is open there.
    SessionStore waiting;
    auto canvas = std::make_shared<ClosingCanvas>();
    canvas->store = &waiting;
    CanvasMakers makers;
    // Hands out the one canvas made above, whatever the document, so the test can read its record
    // afterwards.
    makers.preview = [canvas](const auto&, const auto&) { return canvas; };
    waiting.setCanvasMakers(makers);
    ASSERT_EQ(TarvoTest::toolAnswer(waiting, "open_document", R"({"path":")" + icons + "\"}").substr(0, 14),
              R"({"doc":"doc1",)");
    // The handle was valid when the call began. The image is dropped because the document is no
    // longer open when the render comes back.
    EXPECT_EQ(TarvoTest::toolAnswer(waiting, "render_preview", R"({"doc":"doc1","ids":["C100"]})"),
              "unknownDocument: No open document has the handle doc1. No document is open");
    // Shows that the close succeeded during the render, so the refusal above is not due to some
    // other failure.
    EXPECT_EQ(canvas->closed, R"({"closed":"doc1"})");
}

TEST_F(PreviewTools, WithoutADeviceAnswersNoDeviceAndTriesAgainLater)
{
    setDeviceQueryForTesting([] { return false; });
    EXPECT_EQ(call("render_preview", R"({"doc":"doc1","ids":["C100"]})"),
              "noDevice: A preview needs a GPU, and this machine has no Metal device. All other tools still work");
    setDeviceQueryForTesting({});
    // The failure is not remembered: the same session makes its canvas at the next call, without
    // the document being opened again.
    EXPECT_EQ(call("render_preview", R"({"doc":"doc1","ids":["C100"]})"),
              R"({"doc":"doc1","images":[{"id":"C100","width":128,"height":64,"scale":1}]})");
}

} // namespace
