/*
 * Runs import_image and add_image_layer as a caller would, with JSON arguments, and compares the
 * answers and the resulting document nodes. Each test has its own store with one small board, open
 * as doc1, and its own folder with copies of the test images. New ids differ from run to run of a
 * tool, so answers are compared through masked, and the real ids are taken from the answer when a
 * node must be looked up. Refusals are checked twice: by their text, and by an outline that stays
 * the same before and after.
 */
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "PaintFixture.hpp"
#include "TestFolder.hpp"
#include "TestPaths.hpp"

namespace {

namespace fs = std::filesystem;
using TarvoTest::masked;

// A1 is a page, which can take an image layer. B1 is a vector group, which the refusal test uses
// as a parent that cannot.
constexpr const char* board = R"({"size":{"width":100,"height":100},"pages":[{"id":"A1","name":"Board","layers":[
    {"type":"vectorGroup","id":"B1","name":"Square","layers":[{"type":"rectangleShape","id":"C1"}]}]}]})";

class ImageTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.add(board);
        for (const auto& entry : fs::directory_iterator(fs::path(TARVO_SOURCE_DIR) / "tests/data/cli/mcp/images")) {
            // The tests work on copies because they add a pipe, folders, renamed images and a
            // saved document, none of which may end up in the source tree.
            fs::copy_file(entry.path(), folder.path / entry.path().filename());
        }
    }

    [[nodiscard]] std::string image(const std::string& name) const { return (folder.path / name).string(); }

    TarvoTest::TestFolder folder{"image-tools"};
    TarvoTest::PaintStore store;
};

TEST_F(ImageTools, ImportKeepsTheFourFormatsByContent)
{
    struct Case {
        const char* file;
        const char* pixelSize;
    };
    const Case cases[] = {
        {"logo-png.png", R"({"height":4,"width":4})"},
        {"dot-3x2.jpg", R"({"height":2,"width":3})"},
        {"box-5x3.tga", R"({"height":3,"width":5})"},
        {"logo-webp.webp", R"({"height":4,"width":4})"},
        {"jpeg-named.png", R"({"height":2,"width":3})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto size = fs::file_size(image(c.file));
        // The expected byteCount is the size of the file on disk, so an image encoded anew on
        // import would most likely show up here.
        EXPECT_EQ(masked(store.call("import_image", R"({"doc":"doc1","path":")" + image(c.file) + R"("})")),
                  R"({"doc":"doc1","dirty":true,"ids":["*"],"pixelSize":)" + std::string(c.pixelSize) +
                      R"(,"byteCount":)" + std::to_string(size) + "}");
    }
    const std::string outline = store.call("get_outline", R"({"doc":"doc1","section":"images"})");
    std::size_t images = 0;
    // Counts how often the type name occurs in the outline; starting again at at + 1 keeps the
    // search from finding the same place twice. Five imports must give five images.
    for (std::size_t at = outline.find("textureImage"); at != std::string::npos; at = outline.find("textureImage", at + 1)) ++images;
    EXPECT_EQ(images, 5U) << outline;
}

TEST_F(ImageTools, UntrustedFilesFailAtOnce)
{
    // Opening a pipe to read it normally waits until some process opens it to write, and none does
    // here. A tool that opened it that way would hang the test instead of failing.
    ASSERT_EQ(::mkfifo((folder.path / "pipe.png").c_str(), 0600), 0);
    fs::create_directory(folder.path / "folder.png");
    struct Case {
        const char* file;
        std::string failure;
    };
    const Case cases[] = {
        {"pipe.png", "imageFailed: No file can be read at " + image("pipe.png")},
        {"folder.png", "imageFailed: No file can be read at " + image("folder.png")},
        {"missing.png", "imageFailed: No file can be read at " + image("missing.png")},
        {"text.png", "imageFailed: The file at " + image("text.png") + " is not an image"},
        {"claims-100000x100000.png", "imageFailed: The image at " + image("claims-100000x100000.png") +
                                         " is 100000 × 100000 pixels, more than the 268435456 an image may have"},
    };
    // The outline of the whole document is taken once before all the refused calls, so a half-done
    // write by any of them would make the last comparison fail.
    const std::string before = store.call("get_outline", R"({"doc":"doc1","section":"all"})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(store.call("import_image", R"({"doc":"doc1","path":")" + image(c.file) + R"("})"), c.failure);
        // Both tools must give the same text for the same file, whichever of them the caller used.
        EXPECT_EQ(store.call("add_image_layer", R"({"doc":"doc1","parent":"A1","path":")" + image(c.file) + R"("})"),
                  c.failure);
    }
    EXPECT_EQ(store.call("get_outline", R"({"doc":"doc1","section":"all"})"), before);
}

TEST_F(ImageTools, AddImageLayerEmbedsTheImageInOneWrite)
{
    // Only the last extension is dropped for the names: photo.final.png gives photo.final, not
    // photo.
    fs::copy_file(image("logo-png.png"), folder.path / "photo.final.png");
    const std::string answer =
        store.call("add_image_layer", R"({"doc":"doc1","parent":"A1","path":")" + image("photo.final.png") + R"("})");
    // The single call makes a vector group with a rectangle, a material with an image layer, and
    // the image itself. The answer names each of them, so a caller can go on without searching the
    // document.
    EXPECT_EQ(masked(answer),
              R"({"doc":"doc1","dirty":true,"ids":["*"],"materialIds":["*"],"materialLayerIds":["*"],"shapeId":"*","imageId":"*","pixelSize":{"height":4,"width":4}})");
    const auto json = TarvoCLI::JSON::JSONValue::fromText(answer);
    const std::string group = *(*json->objectValue()->value("ids")->arrayValue())[0].stringValue();
    const std::string material = *(*json->objectValue()->value("materialIds")->arrayValue())[0].stringValue();
    const std::string imageID = *json->objectValue()->value("imageId")->stringValue();
    // Without a frame the shape takes the size of the image in pixels, so a 4 × 4 image gives a
    // scale of 4 by 4.
    EXPECT_EQ(masked(store.node(group)),
              R"({"type":"vectorGroup","id":"*","name":"photo.final","materialKey":"*","layers":[{"type":"rectangleShape","id":"*","name":"photo.final","transform":{"scale":{"x":4,"y":4}}}]})");
    EXPECT_EQ(masked(store.node(material)),
              R"({"type":"material","id":"*","name":"photo.final","layers":[{"type":"imageGenerator","id":"*","name":"Image","imageKey":"*"}]})");
    // masked hides the ids above, so this line checks on the unmasked text that the material
    // points at the image the answer named.
    EXPECT_NE(store.node(material).find(R"("imageKey":")" + imageID + "\""), std::string::npos);
    const std::string page = store.node("A1");
    // Compares two positions: where the new group opens a layer list and where the first layer
    // list of the page begins. They are equal only if the group is the first layer of the page, in
    // front of B1.
    EXPECT_EQ(page.find(R"("layers":[{"type":"vectorGroup","id":")" + group), page.find("\"layers\"")) << page;
    // One undo must take away the group, the material and the image together. Had the tool made
    // several writes, the image list below would not be empty. The path is null because the
    // document has not been saved.
    EXPECT_EQ(store.call("undo_last_change", R"({"doc":"doc1"})"), R"({"doc":"doc1","path":null,"dirty":false})");
    EXPECT_EQ(store.call("get_outline", R"({"doc":"doc1","section":"images"})"),
              R"({"size":{"width":100,"height":100},"images":[]})");
}

TEST_F(ImageTools, AddImageLayerRefusals)
{
    const std::string before = store.call("get_outline", R"({"doc":"doc1","section":"all"})");
    EXPECT_EQ(store.call("add_image_layer", R"({"doc":"doc1","parent":"B1","path":")" + image("logo-png.png") + R"("})"),
              "invalidParent: B1 is a vector group, which paints all its shapes with one material. Give a page, a "
              "group or a mask group, or put a shape in it with insert_nodes");
    // A width of -1 is refused although the height is valid, and the message names the member with
    // its path, frame.width.
    EXPECT_EQ(store.call("add_image_layer",
                         R"({"doc":"doc1","parent":"A1","frame":{"x":0,"y":0,"width":-1,"height":1},"path":")" +
                             image("logo-png.png") + R"("})"),
              "invalidArguments: frame.width must be more than 0");
    EXPECT_EQ(store.call("get_outline", R"({"doc":"doc1","section":"all"})"), before);
}

TEST_F(ImageTools, AddImageLayerLinksTheFile)
{
    // With embed false the layer only refers to the file. The answer therefore has no imageId,
    // materialIds or shapeId, only the layer and the pixel size.
    const std::string answer = store.call(
        "add_image_layer", R"({"doc":"doc1","parent":"A1","embed":false,"name":"Linked","frame":{"x":1,"y":2,"width":8,"height":8},"path":")" +
                               image("dot-3x2.jpg") + R"("})");
    EXPECT_EQ(masked(answer), R"({"doc":"doc1","dirty":true,"ids":["*"],"pixelSize":{"height":2,"width":3}})");
    const auto json = TarvoCLI::JSON::JSONValue::fromText(answer);
    // The frame wins over the pixel size: the 3 × 2 image gets a scale of 8 by 8, and x and y
    // become the translation. The document has no path yet, so the link is a full file URL.
    EXPECT_EQ(masked(store.node(*(*json->objectValue()->value("ids")->arrayValue())[0].stringValue())),
              R"({"type":"imageInclude","id":"*","name":"Linked","transform":{"scale":{"x":8,"y":8},"translate":{"x":1,"y":2}},"path":"file://)" +
                  image("dot-3x2.jpg") + R"("})");
}

TEST_F(ImageTools, AddImageLayerLinksRelativeToTheDocument)
{
    fs::create_directory(folder.path / "art");
    fs::copy_file(image("dot-3x2.jpg"), folder.path / "art" / "dot.jpg");
    const std::string saved = (folder.path / "doc.tarvo").string();
    // The document must be saved before the layer is added, because a relative link needs the
    // folder of the document as its base.
    EXPECT_EQ(store.call("save_document", R"({"doc":"doc1","path":")" + saved + R"("})"),
              R"({"doc":"doc1","path":")" + saved + R"(","dirty":false})");
    const std::string answer = store.call(
        "add_image_layer", R"({"doc":"doc1","parent":"A1","embed":false,"path":")" + (folder.path / "art" / "dot.jpg").string() + R"("})");
    const auto json = TarvoCLI::JSON::JSONValue::fromText(answer);
    // A refusal is plain text and not a JSON object, so this stops the test and shows the answer
    // before the pointers below are followed.
    ASSERT_TRUE(json && json->objectValue() != nullptr) << answer;
    // The tool gives "./art/dot.jpg"; the document's URL keeps it without the "./".
    EXPECT_EQ(masked(store.node(*(*json->objectValue()->value("ids")->arrayValue())[0].stringValue())),
              R"({"type":"imageInclude","id":"*","name":"dot","transform":{"scale":{"x":3,"y":2}},"path":"art/dot.jpg"})");
}

} // namespace
