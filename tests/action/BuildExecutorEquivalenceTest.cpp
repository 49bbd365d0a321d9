// What a build writes does not depend on how it runs: a document handed
// over to the build (and by it to the canvas) builds what a copied document
// builds, though the canvas spoils the tasks of the document it took over;
// and every pipeline depth (prepared images waiting for the encoders) gives
// the same files with the same bytes, the same issues and the same list of
// written files.

#include "TarvoCore/action/BuildExecutor.hpp"

#include "BuildFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using namespace TarvoTest;
using TarvoCore::Action::BuildResult;
namespace fs = std::filesystem;

// What a build left behind: every file below the folder with its bytes, the
// issue messages and the written paths, all relative to the folder.
struct Built {
    std::map<std::string, std::string> files;
    std::vector<std::string> messages;
    std::vector<std::string> written;
};

[[nodiscard]] Built takeOutputs(BuildFixture& f, const BuildResult& result) {
    Built built;
    const std::string root = f.folder.path() + "/";
    const auto relative = [&](std::string text) {
        for (std::size_t at = text.find(root); at != std::string::npos; at = text.find(root)) {
            text.erase(at, root.size());
        }
        return text;
    };
    for (const std::string& name : f.files()) {
        built.files[name] = readFile(f.folder / name);
    }
    for (const std::string& message : messagesOf(result)) {
        built.messages.push_back(relative(message));
    }
    for (const std::string& path : pathsOf(result)) {
        built.written.push_back(relative(path));
    }
    for (const char* folder : {"out", "sheets"}) {
        fs::remove_all(f.folder / folder);
    }
    return built;
}

// Image files at two scales, a sprite sheet with its listing and an include
// problem under two planned items: each part of the plan that the executor
// reads after the canvas has the document.
void fillDocument(BuildFixture& f) {
    f.addImageTask("png", {1.0, 2.0});
    std::get<Data::BuildExportImage>(f.group->taskList[0]->exportOptions).outputList[1]->suffix = "@2x";
    f.addSheetTask("icons").listing = Enum::BuildExportSpriteSheetListing::Text;
    f.page->building.buildGroupKey = f.group->key;
    f.canvas->contents[IndexPath{0}] = {.rect = {0, 0, 64, 64}, .color = {0, 255, 0, 255}};
    f.addLayer("a", {.rect = {2, 2, 6, 6}});
    f.addLayer("b", {.rect = {10, 10, 13, 12}, .color = {0, 0, 255, 128}});
    Data::PageLayer& include = f.addLayer("inc", {.rect = {20, 20, 24, 24}});
    include.content = Data::PageTarvoInclude{};
    f.canvas->includes = {Action::CanvasIncludeIssue{.layerKey = include.key,
                                                     .resolvedURL = URIFromFileSystemPath("/d/part.tarvo"),
                                                     .status = 2}};
}

TEST(BuildExecutorHandOver, AHandedOverDocumentBuildsWhatACopyBuilds) {
    BuildFixture f;
    fillDocument(f);
    const Built copied = takeOutputs(f, f.build());
    ASSERT_EQ(f.canvas->documentsSet, 1);
    ASSERT_EQ(f.canvas->documentsAdopted, 0);

    auto impl = f.executor();
    Data::Document given = f.document;
    auto future = TarvoCore::Foundation::Concurrency::Async([&] {
        return Action::Build::runDocumentBuild(*impl, std::move(given), f.documentURI(), f.control);
    });
    const Built handedOver = takeOutputs(f, future.get());
    EXPECT_EQ(f.canvas->documentsSet, 1);
    EXPECT_EQ(f.canvas->documentsAdopted, 1);
    // The canvas holds the build's document itself, not a copy of it.
    EXPECT_TRUE(given.pageList.empty());

    EXPECT_EQ(handedOver.messages, copied.messages);
    EXPECT_EQ(handedOver.written, copied.written);
    ASSERT_EQ(handedOver.files.size(), copied.files.size());
    for (const auto& [name, bytes] : copied.files) {
        EXPECT_TRUE(handedOver.files.contains(name) && handedOver.files.at(name) == bytes) << name;
    }
    EXPECT_EQ(copied.written, (std::vector<std::string>{"out/a.png", "out/b.png", "out/inc.png", "out/P.png",
                                                         "out/P@2x.png", "out/a@2x.png", "out/b@2x.png",
                                                         "out/inc@2x.png", "sheets/G-sprites.png",
                                                         "sheets/G-sprites.txt"}));
    EXPECT_EQ(copied.files.size(), copied.written.size());
    EXPECT_EQ(copied.messages.size(), 2u) << ::testing::PrintToString(copied.messages);
}

// Depths of one, two and more than there are images (50 layers at two
// scales, in parts of several frames), against the default.
TEST(BuildExecutorPipeline, EveryDepthWritesTheSameFiles) {
    BuildFixture f;
    f.document.size = {4096.0, 4096.0};
    f.addImageTask("png", {1.0, 2.0});
    std::get<Data::BuildExportImage>(f.group->taskList[0]->exportOptions).outputList[1]->suffix = "@2x";
    for (int i = 0; i < 50; ++i) {
        const double x = (i % 10) * 50.0;
        const double y = (i / 10) * 50.0;
        f.addLayer("l" + std::to_string(i), {.rect = {x + 1, y + 2, x + 4 + i % 7, y + 3 + i % 5},
                                             .color = {static_cast<std::uint8_t>(i * 5), 0, 255, 255}});
    }
    const Built standard = takeOutputs(f, f.build());
    ASSERT_EQ(standard.files.size(), 100u);
    ASSERT_GT(f.canvas->calls.size(), 2u);
    for (const std::size_t depth : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
        SCOPED_TRACE(depth);
        f.pipelineDepth = depth;
        const Built built = takeOutputs(f, f.build());
        EXPECT_EQ(built.messages, standard.messages);
        EXPECT_EQ(built.written, standard.written);
        EXPECT_TRUE(built.files == standard.files);
    }
}

} // namespace
