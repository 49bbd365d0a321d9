/*
 * Runs whole builds of small documents that have one sprite sheet task, then checks the written
 * files, the listing text, the issues and the render requests the stub canvas recorded. Each test
 * adds the task and its layers, calls build() once and only then reads the result. The order in
 * which layers are added matters, because index paths and listing rows are compared by position.
 */
#include "TarvoCore/action/SpriteSheetBuild.hpp"

#include "BuildFixture.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace TarvoTest;
using TarvoCore::Action::BuildIssueCode;
using TarvoCore::Action::BuildResult;
namespace Bitmap = TarvoCore::Foundation::FileFormat::Bitmap;

TEST(SpriteSheetBuild, OneSheetAndItsListing) {
    BuildFixture f;
    auto& sheet = f.addSheetTask("icons");
    sheet.listing = Enum::BuildExportSpriteSheetListing::Text;
    f.addLayer("a", {.rect = {0, 0, 4, 2}});
    Data::PageLayer& whole = f.addLayer("whole", {.rect = {0, 0, 1, 1}});
    whole.clipping.type = Enum::LayerClipping::Canvas;  // the document's 64 x 64, rendered in pass 2
    // This layer is 12 - 10 = 2 wide and 13 - 10 = 3 high. The last two columns of its listing row
    // are checked against these numbers below, so the transparent border the canvas renders around
    // it must not be counted.
    f.addLayer("c", {.rect = {10, 10, 12, 13}, .color = {0, 0, 255, 255}});

    const BuildResult result = f.build();
    EXPECT_TRUE(result.issues.empty()) << ::testing::PrintToString(messagesOf(result));
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{f.sheets("G-sprites.png"), f.sheets("G-sprites.txt")}));
    // Listed in member order, the pass-2 member among the others.
    const std::string listing = readFile(f.sheets("G-sprites.txt"));
    // The listing has no header row: the first line is already the first sprite. The 16 characters
    // are 13 for the file name, one for the sprite name and two tabs.
    EXPECT_EQ(listing.substr(0, listing.find('\n')).substr(0, 16), "G-sprites.png\ta\t");
    const auto second = listing.find('\n') + 1;
    EXPECT_EQ(listing.substr(second, 20), "G-sprites.png\twhole\t");
    EXPECT_NE(listing.find("\tc\t"), std::string::npos);
    EXPECT_NE(listing.find("\t2\t3\n"), std::string::npos) << listing;
    const auto image = Bitmap::Load(URIFromFileSystemPath(f.sheets("G-sprites.png")), {});
    ASSERT_TRUE(image) << image.error();
    // Progress counts files to build and not sprites, so three layers on one sheet end at 1 of 1.
    EXPECT_EQ(f.progress.back(), std::make_pair(std::size_t{1}, std::size_t{1}));
    // Measured at 1x, then pass 1 at the sheet's scale and pass 2.
    ASSERT_EQ(f.canvas->calls.size(), 3u);
    // Paths are page, then layer. cropToDocument holds for a whole request, so layer 1, clipped to
    // the canvas, can't share the request of layers 0 and 2.
    EXPECT_EQ(f.canvas->calls[1].paths, (IndexPathList{{0, 0}, {0, 2}}));
    EXPECT_EQ(f.canvas->calls[2].paths, (IndexPathList{{0, 1}}));
    EXPECT_TRUE(f.canvas->calls[2].request.cropToDocument);
}

TEST(SpriteSheetBuild, SheetsAreNumberedWhenThereAreSeveral) {
    BuildFixture f;
    auto& sheet = f.addSheetTask("icons");
    sheet.sizing = Enum::BuildExportSpriteSheetSizing::Manual;
    // Two 6 x 6 sprites side by side need 12 units and the sheet has 8, so each sprite takes a
    // sheet of its own. The three sheets share one listing, whose name gets no number.
    sheet.size = {8.0, 8.0};
    sheet.listing = Enum::BuildExportSpriteSheetListing::JSON;
    for (int i = 0; i < 3; ++i) {
        f.addLayer("s" + std::to_string(i), {.rect = {0, 0, 6, 6}});
    }
    const BuildResult result = f.build();
    EXPECT_TRUE(result.issues.empty()) << ::testing::PrintToString(messagesOf(result));
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{f.sheets("G-sprites-1.png"), f.sheets("G-sprites-2.png"),
                                                         f.sheets("G-sprites-3.png"), f.sheets("G-sprites.json")}));
    EXPECT_NE(readFile(f.sheets("G-sprites.json")).find("\"image\": \"G-sprites-3.png\""), std::string::npos);
}

TEST(SpriteSheetBuild, BadSpritesAreLeftOutAndTheRestIsWritten) {
    BuildFixture f;
    auto& sheet = f.addSheetTask("icons");
    sheet.listing = Enum::BuildExportSpriteSheetListing::XML;
    // These references are used after later addLayer calls, so the fixture has to keep earlier
    // layers at a fixed address.
    Data::PageLayer& first = f.addLayer("first", {.rect = {0, 0, 4, 4}});
    first.building.fileName = "same";
    Data::PageLayer& deep = f.addLayer("deep", {.rect = {0, 0, 4, 4}, .type = Channel::Type::UInt16});
    Data::PageLayer& big = f.addLayer("big", {.rect = {0, 0, 16384, 1}});
    f.addLayer("empty", {.rect = {0, 0, 0, 0}});
    Data::PageLayer& twin = f.addLayer("twin", {.rect = {0, 0, 2, 2}});
    twin.building.fileName = "same";
    static_cast<void>(deep);
    // Padding counts towards the sprite's size: 16384 + 1 gives the 16385 in the message.
    big.clipping.padding.right = Data::makeExpression(1.0);

    const BuildResult result = f.build();
    // Issues don't follow layer order: "empty" was added fourth and is reported first. The indices
    // used below depend on this order.
    EXPECT_EQ(messagesOf(result),
              (std::vector<std::string>{
                  "\"empty\" has nothing visible, so no file was written for it.",
                  "\"big\" is 16385 x 1 pixels, which does not fit on the sprite sheet of the task \"icons\", so it was "
                  "left out.",
                  "\"deep\" rendered in another pixel format than the rest of the sheet, so it was left out.",
                  "More than one sprite of the task \"icons\" is named \"same\". Both are in the listing.",
              }));
    EXPECT_EQ(result.issues[3].relatedLayerKeys, (std::vector<TarvoCore::Foundation::Hash::Key>{first.key, twin.key}));
    EXPECT_EQ(result.issues[1].layerKey, big.key);
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{f.sheets("G-sprites.png"), f.sheets("G-sprites.xml")}));
    const std::string listing = readFile(f.sheets("G-sprites.xml"));
    EXPECT_EQ(listing.find("deep"), std::string::npos);
}

TarvoCore::Foundation::Stream::ExpectedFilteringOutStreambuf failingOpen(const TarvoCore::Foundation::Locator::URI&) {
    return std::unexpected(std::string("Failed to open file (") + std::strerror(ENOSPC) + ").");
}

TEST(SpriteSheetBuild, ASheetThatCannotBeWrittenIsNotListed) {
    BuildFixture f;
    f.addSheetTask("icons").listing = Enum::BuildExportSpriteSheetListing::CSS;
    f.addLayer("a", {.rect = {0, 0, 4, 4}});
    const OutputOpenScope scope(&failingOpen);
    const BuildResult result = f.build();
    // A single message also shows that the listing wasn't attempted, since opening it would have
    // failed the same way and added a second issue.
    EXPECT_EQ(messagesOf(result), (std::vector<std::string>{"Could not write \"" + f.sheets("G-sprites.png") +
                                                            "\": Failed to open file (No space left on device)."}));
    EXPECT_EQ(result.issues[0].outputURL.fileSystemPath(), f.sheets("G-sprites.png"));
    EXPECT_TRUE(result.writtenURLs.empty());
    EXPECT_TRUE(f.files().empty()) << ::testing::PrintToString(f.files());
}

} // namespace
