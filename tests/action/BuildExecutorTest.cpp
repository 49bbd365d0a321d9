/*
 * Runs whole builds against the fixture's canvas, which records its calls and can be told to fail,
 * and checks the files, issues, written paths and progress that come out. A test fills the
 * document, sets switches on the canvas, the control or the fixture, then builds and reads the
 * result. Several tests also pin down how layers are grouped into canvas calls. Tests of the
 * encoders swap the function that opens an output file; the counters these functions use are
 * globals under one mutex, so they are set before a build starts.
 */
#include "TarvoCore/action/BuildExecutor.hpp"

#include "BuildFixture.hpp"
#include "TarvoCore/foundation/FileStreambuf.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

using namespace TarvoTest;
using TarvoCore::Action::BuildIssueCode;
using TarvoCore::Action::BuildResult;
namespace fs = std::filesystem;
namespace Bitmap = TarvoCore::Foundation::FileFormat::Bitmap;

// Keeps the order of the issues, so one comparison checks both which codes came and in what
// sequence.
[[nodiscard]] std::vector<BuildIssueCode> codesOf(const BuildResult& result) {
    std::vector<BuildIssueCode> codes;
    for (const auto& issue : result.issues) {
        codes.push_back(issue.code);
    }
    return codes;
}

// A failed load is noted with ADD_FAILURE, since the ASSERT macros cannot be used in a function
// that returns a value. The caller then goes on with a default image, so further checks may fail
// after the first message.
[[nodiscard]] Container::StorageVariant load(const std::string& path) {
    auto image = Bitmap::Load(URIFromFileSystemPath(path), {});
    if (!image) {
        ADD_FAILURE() << path << ": " << image.error();
        return {};
    }
    return std::move(*image);
}

// Works for 8-bit images with four channels. For other storage std::get throws, which fails the
// test at this point.
[[nodiscard]] RGBA pixelAt(const Container::StorageVariant& image, int x, int y) {
    const auto& rgba = std::get<Container::Storage<std::uint8_t, 4>>(image.base());
    const auto& p = rgba.data[rgba.indexOf(x, y)];
    return {p[0], p[1], p[2], p[3]};
}

// The arguments go left, top, right, bottom, so (2, 0, 2, 0) slices at the sides alone.
void setInsets(Data::GeometryEdge& edge, double left, double top, double right, double bottom) {
    edge.left = Data::makeExpression(left);
    edge.top = Data::makeExpression(top);
    edge.right = Data::makeExpression(right);
    edge.bottom = Data::makeExpression(bottom);
}

TEST(BuildExecutor, NinePartLayerWritesItsCollapsedImageAndDescription) {
    BuildFixture f;
    f.addImageTask("png", {2.0}).formatOptions = Data::BuildFormatPNG{};
    Data::PageLayer& layer = f.addLayer("icon", {.rect = {10, 10, 50, 40}});
    layer.clipping.type = Enum::LayerClipping::NinePart;
    setInsets(layer.clipping.slicing, 6, 4, 6, 4);

    const BuildResult result = f.build();
    EXPECT_TRUE(result.issues.empty()) << ::testing::PrintToString(messagesOf(result));
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{f.out("icon.png"), f.out("icon.png.json")}));
    const auto image = load(f.out("icon.png"));
    // The stretchable centre shrinks to one pixel. At 2x the insets of 6 and 4 become 12 and 8, so
    // the width is 12 + 1 + 12 = 25 and the height 8 + 1 + 8 = 17, though the whole layer would be
    // 80 x 60.
    EXPECT_EQ(image.size()[0], 25);
    EXPECT_EQ(image.size()[1], 17);
    EXPECT_EQ(readFile(f.out("icon.png.json")),
              "{\n"
              "   \"version\": 1,\n"
              "   \"image\": \"icon.png\",\n"
              "   \"scale\": 2,\n"
              "   \"size\": { \"width\": 25, \"height\": 17 },\n"
              "   \"type\": \"ninePart\",\n"
              "   \"capInsets\": { \"left\": 12, \"top\": 8, \"right\": 12, \"bottom\": 8 },\n"
              "   \"center\": { \"x\": 12, \"y\": 8, \"width\": 1, \"height\": 1 }\n"
              "}\n");
    // Measured at 1x, rendered once more at 2x.
    ASSERT_EQ(f.canvas->calls.size(), 2u);
    EXPECT_EQ(f.canvas->calls[0].request.scale, 1.0);
    // Measuring is not cropped, so that drawing beyond the document's edge counts towards the
    // bounds.
    EXPECT_FALSE(f.canvas->calls[0].request.cropToDocument);
    EXPECT_EQ(f.canvas->calls[1].request.scale, 2.0);
    // The image and its description are one job, so two files still count as 1 of 1.
    EXPECT_EQ(f.progress.front(), std::make_pair(std::size_t{0}, std::size_t{1}));
    EXPECT_EQ(f.progress.back(), std::make_pair(std::size_t{1}, std::size_t{1}));
}

TEST(BuildExecutor, PageAndLayersAreCutAndWrittenWithTheirPixels) {
    BuildFixture f;
    f.document.size = {8.0, 8.0};
    f.addImageTask("png", {1.0, 2.0}).formatOptions = Data::BuildFormatPNG{};
    std::get<Data::BuildExportImage>(f.group->taskList[0]->exportOptions).outputList[1]->suffix = "@2x";
    f.page->building.buildGroupKey = f.group->key;
    // The page is drawn under the path {0} and its first layer under {0, 0}. Both get the same
    // square here, which lets the test compare how each is cut.
    f.canvas->contents[IndexPath{0}] = {.rect = {2, 2, 6, 6}};
    f.addLayer("red", {.rect = {2, 2, 6, 6}});

    const BuildResult result = f.build();
    EXPECT_TRUE(result.issues.empty()) << ::testing::PrintToString(messagesOf(result));
    EXPECT_EQ(f.files(), (std::vector<std::string>{"out/P.png", "out/P@2x.png", "out/red.png", "out/red@2x.png"}));
    const auto page = load(f.out("P.png"));
    ASSERT_EQ(page.size()[0], 8);
    EXPECT_EQ(pixelAt(page, 3, 3), (RGBA{255, 0, 0, 255}));
    // The page keeps the document's 8 x 8 with clear pixels round the square, while the layer's
    // file below is cut to its 4 x 4 bounds.
    EXPECT_EQ(pixelAt(page, 0, 0), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(load(f.out("P@2x.png")).size()[0], 16);
    const auto red = load(f.out("red.png"));
    EXPECT_EQ(red.size()[0], 4);
    EXPECT_EQ(red.size()[1], 4);
    EXPECT_EQ(pixelAt(red, 0, 0), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(load(f.out("red@2x.png")).size()[0], 8);
    // Measuring (1x, uncropped, serving red.png), red at 2x, the page at 1x
    // and at 2x cropped to the document.
    ASSERT_EQ(f.canvas->calls.size(), 4u);
    EXPECT_EQ(f.canvas->calls[0].paths, (IndexPathList{{0, 0}}));
    EXPECT_EQ(f.canvas->calls[2].paths, (IndexPathList{{0}}));
    EXPECT_TRUE(f.canvas->calls[2].request.cropToDocument);
}

TEST(BuildExecutor, TwoTasksAtOneAndTwoTimesRenderTwoBatches) {
    BuildFixture f;
    f.addImageTask("one", {1.0});
    f.addImageTask("two", {2.0}).formatOptions = Data::BuildFormatTGA{};
    f.addLayer("a", {.rect = {0, 0, 8, 8}});
    const BuildResult result = f.build();
    EXPECT_TRUE(result.issues.empty()) << ::testing::PrintToString(messagesOf(result));
    // The 1x call both measures the layer and serves the first task, so the second task adds just
    // one more call. Measuring apart from rendering would make it three.
    ASSERT_EQ(f.canvas->calls.size(), 2u);
    EXPECT_EQ(f.canvas->calls[0].paths, (IndexPathList{{0, 0}}));
    EXPECT_EQ(f.canvas->calls[1].paths, (IndexPathList{{0, 0}}));
    // Both tasks name their file after the layer; the format's extension keeps the two apart.
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{f.out("a.png"), f.out("a.tga")}));
    EXPECT_EQ(load(f.out("a.tga")).size()[0], 16);
}

// A large document's layers render in parts of four (by its area), the
// later parts asked for while the one before is cut: each file still gets
// its own layer's pixels, in the plan's order.
TEST(BuildExecutor, ThePartsOfALargeDocumentServeTheirOwnLayers) {
    BuildFixture f;
    // The size decides the grouping: at 4096 x 4096 for each layer not yet measured, four fill a
    // part, so ten layers go out as 4, 4 and 2.
    f.document.size = {4096.0, 4096.0};
    f.addImageTask("png");
    std::vector<std::string> expected;
    for (std::uint8_t i = 0; i < 10; ++i) {
        const std::string name = "layer" + std::to_string(i);
        // Width and colour both depend on i, so an image cut from a neighbour's frame fails one of
        // the checks below.
        f.addLayer(name, {.rect = {0, 0, 2.0 + i, 3}, .color = {i, static_cast<std::uint8_t>(10 * i), 200, 255}});
        expected.push_back(f.out(name + ".png"));
    }
    const BuildResult result = f.build();
    EXPECT_TRUE(result.issues.empty()) << ::testing::PrintToString(messagesOf(result));
    EXPECT_EQ(pathsOf(result), expected);
    ASSERT_EQ(f.canvas->calls.size(), 3u);
    EXPECT_EQ(f.canvas->calls[0].paths.size(), 4u);
    EXPECT_EQ(f.canvas->calls[1].paths.front(), (IndexPath{0, 4}));
    EXPECT_EQ(f.canvas->calls[2].paths, (IndexPathList{{0, 8}, {0, 9}}));
    for (std::uint8_t i = 0; i < 10; ++i) {
        const auto image = load(f.out("layer" + std::to_string(i) + ".png"));
        ASSERT_EQ(image.size()[0], 2 + i);
        // Reads the far corner: x = 1 + i is the last column of a width of 2 + i, and y = 2 the
        // last of three rows. An image cut short or shifted would show here.
        EXPECT_EQ(pixelAt(image, 1 + i, 2), (RGBA{i, static_cast<std::uint8_t>(10 * i), 200, 255})) << int{i};
    }
}

// Once the answers showed sixteen layers far smaller than the document,
// parts grow past the document's area, doubling: fewer parts, and each
// file still gets its own layer's pixels, in the plan's order.
TEST(BuildExecutor, PartsGrowOnceAnswersShowSmallLayers) {
    BuildFixture f;
    f.document.size = {4096.0, 4096.0};
    f.addImageTask("png");
    std::vector<std::string> expected;
    for (std::uint8_t i = 0; i < 40; ++i) {
        const std::string name = "layer" + std::to_string(i);
        // Widths run from 1 to 7, tiny beside the 4096 that an unmeasured layer is taken to need.
        f.addLayer(name, {.rect = {0, 0, 1.0 + i % 7, 2}, .color = {i, 200, static_cast<std::uint8_t>(5 * i), 255}});
        expected.push_back(f.out(name + ".png"));
    }
    const BuildResult result = f.build();
    EXPECT_TRUE(result.issues.empty()) << ::testing::PrintToString(messagesOf(result));
    EXPECT_EQ(pathsOf(result), expected);
    std::vector<std::size_t> sizes;
    // Counts on across the calls, so a layer that is skipped, repeated or moved to another part
    // breaks the comparison at that place.
    std::size_t next = 0;
    for (const auto& call : f.canvas->calls) {
        sizes.push_back(call.paths.size());
        for (const IndexPath& path : call.paths) {
            EXPECT_EQ(path, (IndexPath{0, next})) << "call " << sizes.size();
            ++next;
        }
    }
    // The first four parts bring the sixteen answers. After that the size doubles to 8 and then
    // 16, and 16 + 8 + 16 uses up the 40 layers.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 4, 4, 4, 8, 16}));
    for (std::uint8_t i = 0; i < 40; ++i) {
        const auto image = load(f.out("layer" + std::to_string(i) + ".png"));
        ASSERT_EQ(image.size()[0], 1 + i % 7);
        EXPECT_EQ(pixelAt(image, i % 7, 1), (RGBA{i, 200, static_cast<std::uint8_t>(5 * i), 255})) << int{i};
    }
}

// While a part's answer is cut, the two parts after it are already asked
// for once their answers fit in the bound together, so the canvas has the
// next part to draw while one runs. A dry run reports progress as each job
// is cut: the calls made by then, at the first job of each part.
TEST(BuildExecutor, TwoLaterPartsAreAskedForWhileOneIsCut) {
    BuildFixture f;
    f.control.dryRun = true;
    f.document.size = {4096.0, 4096.0};
    f.addImageTask("png");
    for (std::uint8_t i = 0; i < 40; ++i) {
        f.addLayer("layer" + std::to_string(i), {.rect = {0, 0, 1.0 + i % 7, 2}});
    }
    std::vector<std::size_t> callsByJob;
    // A report with done at 0 comes before the first job and is left out, which leaves one entry
    // for each job. The canvas may be adding a call on another thread meanwhile, so its mutex is
    // held while the calls are counted.
    f.control.progress = [&f, &callsByJob](std::size_t done, std::size_t) {
        if (done == 0) {
            return;
        }
        const std::lock_guard lock(f.canvas->mutex);
        callsByJob.push_back(f.canvas->calls.size());
    };
    const BuildResult result = f.build();
    EXPECT_TRUE(result.issues.empty()) << ::testing::PrintToString(messagesOf(result));
    ASSERT_EQ(callsByJob.size(), 40u);
    std::vector<std::size_t> firstJobs;
    std::size_t job = 0;
    // job is the index of a part's first job, found by adding up the sizes of the parts before it:
    // 0, 4, 8, 12, 16 and 24 for parts of 4, 4, 4, 4, 8 and 16.
    for (const auto& call : f.canvas->calls) {
        firstJobs.push_back(callsByJob[job]);
        job += call.paths.size();
    }
    // The first four parts, estimated by the document's area, each fill the
    // bound alone. Once part 3's answer showed sixteen small layers, parts 4
    // and 5 are asked for before part 3 is cut; one part ahead at a time
    // would give {1, 2, 3, 4, 5, 6}.
    EXPECT_EQ(firstJobs, (std::vector<std::size_t>{1, 2, 3, 6, 6, 6}));
}

TEST(BuildExecutor, DryRunWritesNothingAndListsEveryFile) {
    BuildFixture f;
    f.control.dryRun = true;
    f.addImageTask("png", {1.0});
    Data::PageLayer& sliced = f.addLayer("s", {.rect = {0, 0, 10, 10}});
    // A sliced layer has a description beside its image, so a dry run must list that path too
    // although neither file is made.
    sliced.clipping.type = Enum::LayerClipping::Horizontal;
    setInsets(sliced.clipping.slicing, 2, 0, 2, 0);
    f.addLayer("b", {.rect = {0, 0, 4, 4}});
    f.addSheetTask("sheet").listing = Enum::BuildExportSpriteSheetListing::JSON;

    const BuildResult result = f.build();
    EXPECT_TRUE(result.issues.empty()) << ::testing::PrintToString(messagesOf(result));
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{f.out("s.png"), f.out("s.png.json"), f.out("b.png"),
                                                         f.sheets("G-sprites.png"), f.sheets("G-sprites.json")}));
    EXPECT_TRUE(f.files().empty()) << ::testing::PrintToString(f.files());
    // Three jobs for five paths: two layers and one sheet, where the sliced layer and the sheet
    // each bring a JSON file along.
    EXPECT_EQ(f.progress.back(), std::make_pair(std::size_t{3}, std::size_t{3}));
}

// A layer whose drawing lacks a surface the canvas could not make is an
// error naming the size and the limit, at every scale the lack reaches: a
// surface missing when measuring at 1x fails every output of the layer,
// since the measured bounds size them all.
TEST(BuildExecutor, ALayerDrawnWithoutASurfaceIsAnError) {
    BuildFixture f;
    auto& outputs = std::get<Data::BuildExportImage>(f.addImageTask("png", {0.5, 1.0, 2.0}).exportOptions).outputList;
    // Without suffixes the three scales would all aim at the same file name.
    outputs[0]->suffix = "@0.5x";
    outputs[2]->suffix = "@2x";
    f.addSheetTask("sheet");
    f.addLayer("huge", {.rect = {0, 0, 4, 4}});
    f.addLayer("part", {.rect = {0, 0, 4, 4}});
    f.addLayer("fine", {.rect = {0, 0, 4, 4}});
    // The number after the surface is the scale from which it cannot be made. "huge" lacks it at
    // 1x already, where layers are measured, so even its 0.5x output fails. "part" lacks it from
    // 2x and still gets its two smaller files.
    f.canvas->unmade[IndexPath{0, 0}] = {{.nodeName = "huge", .size = {20000, 30000}, .limit = 16384}, 1.0};
    f.canvas->unmade[IndexPath{0, 1}] = {
        {.nodeName = "inner", .size = {9000, 9000}, .limit = 16384, .allocationFailed = true}, 2.0};

    const BuildResult result = f.build();
    const std::string huge = "\"huge\" needs a surface of 20000 x 30000 pixels, more than the renderer's limit of "
                             "16384 on a side, so it was not exported.";
    const std::string part = "\"part\" needs a surface of 9000 x 9000 pixels for \"inner\", which could not be "
                             "allocated, so it was not exported.";
    std::vector<std::string> messages = messagesOf(result);
    // The order is not part of this check, so messages and paths are sorted before they are
    // compared.
    std::sort(messages.begin(), messages.end());
    // "huge" is reported four times, for its three image outputs and for the sprite sheet, and
    // "part" once, at 2x. The sheet is still written with the layers that could be drawn.
    EXPECT_EQ(messages, (std::vector<std::string>{huge, huge, huge, huge, part}));
    for (const auto& issue : result.issues) {
        EXPECT_EQ(issue.code, BuildIssueCode::renderFailed);
        EXPECT_EQ(issue.severity, Action::BuildIssueSeverity::error);
    }
    std::vector<std::string> written = pathsOf(result);
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{f.out("fine.png"), f.out("fine@0.5x.png"), f.out("fine@2x.png"),
                                                 f.out("part.png"), f.out("part@0.5x.png"),
                                                 f.sheets("G-sprites.png")}));
}

// A measured layer too large to write at a scale is reported as such, even
// when its drawing at that scale also lacked a surface.
TEST(BuildExecutor, ATooLargeImageIsReportedBeforeAnUnmadeSurface) {
    BuildFixture f;
    f.addImageTask("png", {64.0});
    f.addLayer("big", {.rect = {0, 0, 300, 300}});
    f.canvas->unmade[IndexPath{0, 0}] = {{.nodeName = "big", .size = {19202, 19202}, .limit = 16384}, 2.0};
    const BuildResult result = f.build();
    // 300 x 64 = 19200 is over the limit of 16384. The message gives this size from the measured
    // bounds, not the 19202 of the surface that could not be made.
    EXPECT_EQ(messagesOf(result), (std::vector<std::string>{"\"big\" would be 19200 x 19200 pixels for the task "
                                                            "\"png\", more than 16384 on a side, so it was not "
                                                            "exported at this scale."}));
    EXPECT_TRUE(pathsOf(result).empty());
}

TEST(BuildExecutor, CancellationBeforeTheBuildStopsAfterPlanning) {
    BuildFixture f;
    f.addImageTask("png");
    f.addLayer("a", {.rect = {0, 0, 4, 4}});
    f.control.cancellation->request();
    const BuildResult result = f.build();
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.issues.empty());
    // A single report of 0 of 1: the plan was made and its job counted, but the job did not run.
    // The canvas was not given the document either.
    EXPECT_EQ(f.progress, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}}));
    EXPECT_EQ(f.canvas->documentsSet, 0);
    // Planning still made the destination folder.
    EXPECT_TRUE(fs::is_directory(f.folder / "out"));
}

TEST(BuildExecutor, NothingPlannedMakesNoCanvasAndReportsNoProgress) {
    BuildFixture f;
    f.addImageTask("png");
    bool made = false;
    // The factory notes that it ran. With nothing planned the build must return before it asks for
    // a canvas, so the null pointer it would hand back is not used.
    auto impl = std::make_shared<Action::Build::Impl>(Action::BuildSettings{.canvas = [&made] {
        made = true;
        return std::shared_ptr<Action::BuildCanvas>();
    }});
    const BuildResult result = impl->buildItems(f.document, f.documentURI(), {}, f.control);
    EXPECT_TRUE(result.issues.empty());
    EXPECT_FALSE(made);
    EXPECT_TRUE(f.progress.empty());
}

TEST(BuildExecutor, RenderFailuresFailOnlyTheirBatch) {
    BuildFixture f;
    f.addImageTask("png", {1.0, 2.0});
    std::get<Data::BuildExportImage>(f.group->taskList[0]->exportOptions).outputList[1]->suffix = "@2x";
    f.addLayer("a", {.rect = {0, 0, 4, 4}});
    f.addLayer("b", {.rect = {0, 0, 4, 4}});
    f.canvas->throwOnCall = 0;  // the measuring batch, which serves the 1x jobs

    const BuildResult result = f.build();
    // The failed call served both 1x jobs, and each reports it. The 2x jobs then have no bounds to
    // size their images by and fail with a message of their own, which makes four issues for four
    // jobs.
    EXPECT_EQ(messagesOf(result), (std::vector<std::string>{
                                      "Rendering failed: GPU lost",
                                      "Rendering failed: GPU lost",
                                      "\"a\" could not be measured at 1x, which sizes it at every scale.",
                                      "\"b\" could not be measured at 1x, which sizes it at every scale.",
                                  }));
    EXPECT_EQ(result.issues[0].layerName, "a");
    EXPECT_EQ(result.issues[1].layerName, "b");
    EXPECT_TRUE(result.writtenURLs.empty());
    // Failed jobs count as done, so progress still reaches the end.
    EXPECT_EQ(f.progress.back(), std::make_pair(std::size_t{4}, std::size_t{4}));
}

TEST(BuildExecutor, ACanvasThatDropsItsAnswerFailsTheBatchInsteadOfHanging) {
    BuildFixture f;
    f.addImageTask("png");
    f.addLayer("a", {.rect = {0, 0, 4, 4}});
    // The build waits for the canvas's answer. A callback thrown away uncalled has to end that
    // wait with an error, or build() would not return.
    f.canvas->dropCallbacks = true;
    const BuildResult result = f.build();
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].code, BuildIssueCode::renderFailed);
    // Just the opening is compared, which leaves the wording of the reason free.
    EXPECT_TRUE(result.issues[0].message.starts_with("Rendering failed: ")) << result.issues[0].message;
}

TEST(BuildExecutor, LayersThatGiveNoFileAreReported) {
    BuildFixture f;
    f.addImageTask("one", {1.0});
    f.addImageTask("two", {2.0});
    std::get<Data::BuildExportImage>(f.group->taskList[1]->exportOptions).outputList[0]->suffix = "@2x";
    f.addLayer("empty", {.rect = {0, 0, 0, 0}});
    // This layer is appended by hand rather than with addLayer, so the canvas has no contents for
    // its path. That differs from "empty", whose contents are there but have no area.
    Data::PageLayer& missing = f.page->layerList.append();  // nothing drawn at all
    missing.name = "missing";
    missing.building.buildGroupKey = f.group->key;
    Data::PageLayer& padded = f.addLayer("padded", {.rect = {10, 10, 12, 12}});
    // A padding of -1 on each side takes 2 from the width and the height, which leaves nothing of
    // the 2 x 2 square.
    setInsets(padded.clipping.padding, -1, -1, -1, -1);
    Data::PageLayer& huge = f.addLayer("huge", {.rect = {0, 0, 9000, 10}});
    static_cast<void>(huge);

    const BuildResult result = f.build();
    // Two tasks ask for each layer, yet the layers with nothing to show are reported once each. A
    // layer that gave no image is a failed render instead, and that code comes twice.
    EXPECT_EQ(codesOf(result), (std::vector<BuildIssueCode>{
                                   BuildIssueCode::emptyImage, BuildIssueCode::renderFailed,
                                   BuildIssueCode::emptyImage, BuildIssueCode::renderFailed,
                                   BuildIssueCode::unsupportedExportOption}))
        << ::testing::PrintToString(messagesOf(result));
    EXPECT_EQ(result.issues[0].message, "\"empty\" has nothing visible, so no file was written for it.");
    // The issue belongs to the layer and not to one of the two tasks, so the task name stays
    // empty.
    EXPECT_EQ(result.issues[0].taskName, "");
    EXPECT_EQ(result.issues[1].message, "\"missing\" produced no image.");
    EXPECT_EQ(result.issues[2].layerName, "padded");
    // At 2x the width is 9000 x 2 = 18000, over the limit. At 1x the 9000 fits, so the layer still
    // gets one file.
    EXPECT_EQ(result.issues[4].message, "\"huge\" would be 18000 x 20 pixels for the task \"two\", more than 16384 "
                                        "on a side, so it was not exported at this scale.");
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{f.out("huge.png")}));
}

TEST(BuildExecutor, IncludeProblemsAreReportedPerPlannedItem) {
    BuildFixture f;
    f.addImageTask("png");
    f.page->building.buildGroupKey = f.group->key;
    f.canvas->contents[IndexPath{0}] = {.rect = {0, 0, 4, 4}};
    Data::PageLayer& include = f.addLayer("inc", {.rect = {0, 0, 4, 4}});
    include.content = Data::PageTarvoInclude{};
    auto issueOf = [&](std::uint32_t status, std::string detail, std::vector<std::string> chain) {
        Action::CanvasIncludeIssue issue{.layerKey = include.key,
                                         .resolvedURL = URIFromFileSystemPath("/d/part.tarvo"),
                                         .status = status,
                                         .statusDetail = std::move(detail)};
        for (const auto& name : chain) {
            issue.chain.push_back(URIFromFileSystemPath("/d/" + name));
        }
        return issue;
    };
    // Statuses 0 and 1 give no message. The others, 2, 3, 4, 6 and 7, give the five endings listed
    // below in the same order. The chain is filled for status 6 alone, whose message prints its
    // file names.
    f.canvas->includes = {issueOf(0, "", {}), issueOf(1, "", {}), issueOf(2, "", {}), issueOf(3, "", {}),
                          issueOf(4, "bad root", {}), issueOf(6, "", {"a.tarvo", "b.tarvo"}), issueOf(7, "", {})};

    const BuildResult result = f.build();
    const std::string head = "The component \"/d/part.tarvo\" included in ";
    const std::vector<std::string> perItem = {
        "could not be found, so it was left out.",
        "could not be read, so it was left out.",
        "is not a Tarvo document (bad root), so it was left out.",
        "includes a document on the way to it (a.tarvo -> b.tarvo), so it was left out.",
        "is nested more than 5 levels deep, so it was left out.",
    };
    std::vector<std::string> expected;
    // The include sits in the layer, but the page draws that layer as well, so each of the two
    // planned items reports it: 2 x 5 = 10 messages, the page's first.
    for (const std::string item : {"P", "inc"}) {
        for (const auto& tail : perItem) {
            expected.push_back(head + "\"" + item + "\" " + tail);
        }
    }
    auto messages = messagesOf(result);
    // Compares the leading ten messages and ignores what follows them. Taking the smaller size
    // keeps resize from filling a list that is too short with empty strings.
    messages.resize(std::min(messages.size(), expected.size()));
    EXPECT_EQ(messages, expected);
    // Index 3 is the cycle among the page's five messages, and index 5 the first message of the
    // layer. A cycle is an error, while a component that is not found is a warning.
    EXPECT_EQ(result.issues[3].code, BuildIssueCode::includeCycle);
    EXPECT_EQ(result.issues[3].severity, Action::BuildIssueSeverity::error);
    EXPECT_EQ(result.issues[0].severity, Action::BuildIssueSeverity::warning);
    EXPECT_EQ(result.issues[5].layerKey, include.key);
    EXPECT_EQ(result.issues[0].outputURL.fileSystemPath(), "/d/part.tarvo");
}

// Each include issue is one line, whatever line breaks and tabs the reader's
// or the system's detail text holds.
TEST(BuildExecutor, IncludeDetailsAreKeptOnOneLine) {
    struct Case {
        std::uint32_t status;
        std::string detail;
        std::string message;
    };
    const std::string head = "The component \"/d/part.tarvo\" included in \"inc\" ";
    // A run of blanks that holds a line break becomes one space, a plain double blank stays, and
    // both ends are trimmed. When nothing is left, as in the last case, the brackets go too.
    const std::vector<Case> cases{
        {4, "Failed to parse XML document.\n", head + "is not a Tarvo document (Failed to parse XML document.), so it was left out."},
        {3, "Failed to open file.\n\tURI: file:///d/part.tarvo\n",
         head + "could not be read (Failed to open file. URI: file:///d/part.tarvo), so it was left out."},
        {4, "\r\n  two  blanks stay\r\nand lines join \t\n", head + "is not a Tarvo document (two  blanks stay and lines "
                                                              "join), so it was left out."},
        {4, "\n\t \n", head + "is not a Tarvo document, so it was left out."},
    };
    // Each case gets its own fixture, so its include issue is the first one in the result.
    for (const Case& test : cases) {
        BuildFixture f;
        f.addImageTask("png");
        Data::PageLayer& include = f.addLayer("inc", {.rect = {0, 0, 4, 4}});
        include.content = Data::PageTarvoInclude{};
        f.canvas->includes = {Action::CanvasIncludeIssue{.layerKey = include.key,
                                                         .resolvedURL = URIFromFileSystemPath("/d/part.tarvo"),
                                                         .status = test.status,
                                                         .statusDetail = test.detail}};
        const BuildResult result = f.build();
        ASSERT_FALSE(result.issues.empty()) << test.detail;
        EXPECT_EQ(result.issues[0].message, test.message);
    }
}

// The encode pool: with h hardware threads at most limit(h) encode jobs are
// inside their write at once, and that many are reached.
std::mutex poolMutex;
// Signalled whenever a job has changed a counter that another may be waiting on. The test of the
// issue order further down shares it, together with poolMutex.
std::condition_variable poolChange;
// Jobs between entering countingOpen and having their file open. It rises and falls during a
// build.
int poolInside = 0;
// The highest value poolInside has reached in this build; it does not fall, so jobs that arrive
// after the pool was full once pass straight through.
int poolMost = 0;
// The limit the pool is expected to reach, which ends the wait.
int poolWanted = 0;
int poolStarted = 0;
// Jobs in the build. Once that many have started nobody else can arrive, so waiting on would be
// pointless.
int poolTotal = 0;

// Opens the file as usual, but first counts the caller in and holds it until the pool has been
// full. Without the hold, quick jobs could finish one by one and the limit would not be reached
// even when the pool allows it.
TarvoCore::Foundation::Stream::ExpectedFilteringOutStreambuf countingOpen(const TarvoCore::Foundation::Locator::URI& uri) {
    {
        std::unique_lock lock(poolMutex);
        ++poolInside;
        ++poolStarted;
        poolMost = std::max(poolMost, poolInside);
        // Sent before this job waits itself, since the arrival that fills the pool has to release
        // those already held. With a limit of 4 the first three wait and the fourth lets them go.
        // Should the pool stay smaller, the wait ends after five seconds and the test fails on its
        // numbers instead of hanging.
        poolChange.notify_all();
        TarvoCore::Foundation::Concurrency::BlockingScope blocked;
        // Held until the pool is full once (or every job has started).
        poolChange.wait_for(lock, std::chrono::seconds(5),
                            [] { return poolMost >= poolWanted || poolStarted == poolTotal; });
    }
    // The lock is released by now, so several jobs can open files at the same time, and this one
    // still counts as inside until its file is open.
    auto out = TarvoCore::Foundation::Stream::MakeFileOutStreambuf(uri);
    const std::lock_guard lock(poolMutex);
    --poolInside;
    return out;
}

TEST(BuildExecutor, EncodePoolLimitFollowsTheHardwareThreads) {
    struct Case {
        unsigned threads;
        std::size_t limit;
    };
    // The limits follow half the threads, rounded down and kept between 1 and 4: 7 gives 3, and 16
    // stays at 4. A count of 0, which the standard library returns when it cannot tell, gives 1.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{7, 3}, Case{8, 4},
                         Case{16, 4}}) {
        EXPECT_EQ(Action::encodePoolLimit(c.threads), c.limit) << c.threads;
    }
    for (const Case c : {Case{8, 4}, Case{2, 1}, Case{1, 1}}) {
        BuildFixture f;
        f.hardwareThreads = c.threads;
        f.addImageTask("png");
        // Six jobs are more than the largest limit of 4, so a pool that lets too many in would
        // show.
        for (int i = 0; i < 6; ++i) {
            f.addLayer("l" + std::to_string(i), {.rect = {0, 0, 2, 2}});
        }
        // The counters are globals left over from the pass before. They must be set before the
        // build, because the jobs read poolWanted and poolTotal from other threads as soon as they
        // start.
        poolInside = poolMost = poolStarted = 0;
        poolTotal = 6;
        poolWanted = static_cast<int>(c.limit);
        // Puts countingOpen in place for this pass; the scope has to outlive the build below.
        const OutputOpenScope scope(&countingOpen);
        const BuildResult result = f.build();

        EXPECT_EQ(result.writtenURLs.size(), 6u);
        EXPECT_EQ(poolMost, static_cast<int>(c.limit)) << c.threads << " threads";
    }
}

// The first job's write fails only after every other job has failed, so
// the jobs finish in reverse order; the issues still come in job order.
std::atomic<int> reverseOpens{0};
// How many jobs the build has. The first job waits until the other reverseJobs - 1 have been
// through.
int reverseJobs = 0;

TarvoCore::Foundation::Stream::ExpectedFilteringOutStreambuf lastFirstOpen(const TarvoCore::Foundation::Locator::URI& uri) {
    // The opener sees nothing of the job but its target, so the first job is known by its file
    // name.
    const bool first = uri.fileSystemPath().ends_with("/l0.png");
    std::unique_lock lock(poolMutex);
    TarvoCore::Foundation::Concurrency::BlockingScope blocked;
    if (first) {
        poolChange.wait_for(lock, std::chrono::seconds(5), [] { return reverseOpens.load() == reverseJobs - 1; });
    }
    // Raised under the mutex although the counter is atomic. Otherwise the change and its signal
    // could fall between the waiting job's check and its sleep, and the signal would be lost.
    ++reverseOpens;
    poolChange.notify_all();
    return std::unexpected(std::string("Disk unplugged"));
}

TEST(BuildExecutor, IssueOrderDoesNotDependOnWhichEncodeJobFinishesFirst) {
    BuildFixture f;
    // Sixteen threads give a limit of 4. With a limit of 1 the job for l0 would hold the single
    // place and sit out its five seconds, waiting for jobs that cannot start before it ends.
    f.hardwareThreads = 16;
    f.addImageTask("png");
    reverseJobs = 4;
    reverseOpens = 0;
    for (int i = 0; i < reverseJobs; ++i) {
        f.addLayer("l" + std::to_string(i), {.rect = {0, 0, 2, 2}});
    }
    const OutputOpenScope scope(&lastFirstOpen);
    const BuildResult result = f.build();
    ASSERT_EQ(result.issues.size(), 4u);
    for (int i = 0; i < reverseJobs; ++i) {
        EXPECT_EQ(result.issues[i].layerName, "l" + std::to_string(i));
        EXPECT_EQ(result.issues[i].message, "Could not write \"" + f.out("l" + std::to_string(i) + ".png") +
                                                "\": Disk unplugged");
    }
}

// Refuses with the system's own text for a lack of access, which the test below expects to read
// "Permission denied".
TarvoCore::Foundation::Stream::ExpectedFilteringOutStreambuf refusingOpen(const TarvoCore::Foundation::Locator::URI&) {
    return std::unexpected(std::string("Failed to open file (") + std::strerror(EACCES) + ").");
}

TEST(BuildExecutor, FailedWritesAreReportedAndKeepTheOldFile) {
    BuildFixture f;
    f.addImageTask("png");
    f.addLayer("a", {.rect = {0, 0, 4, 4}});
    // write() opens the file without making folders and does not report a failure, so the folder
    // has to exist first or there would be no old file to keep.
    fs::create_directories(f.folder / "out");
    f.folder.write("out/a.png", "old bytes");
    {
        // The inner block ends the scope, and with it the refusal, before the old file is checked.
        const OutputOpenScope scope(&refusingOpen);
        const BuildResult result = f.build();
        ASSERT_EQ(result.issues.size(), 1u);
        EXPECT_EQ(result.issues[0].code, BuildIssueCode::fileWriteFailed);
        EXPECT_EQ(result.issues[0].message,
                  "Could not write \"" + f.out("a.png") + "\": Failed to open file (Permission denied).");
        EXPECT_EQ(result.issues[0].outputURL.fileSystemPath(), f.out("a.png"));
        EXPECT_TRUE(result.writtenURLs.empty());
    }
    EXPECT_EQ(readFile(f.out("a.png")), "old bytes");
    // Nothing half written may be left beside the old file.
    EXPECT_EQ(f.files(), (std::vector<std::string>{"out/a.png"}));
}

TEST(BuildExecutor, ACodecFailureWithAnOldFileIsStillAFailure) {
    BuildFixture f;
    // WebP quality ends at 100, so 1000 makes the encoder itself fail, after the output could be
    // opened. The file's extension comes from the format and not from the task's name.
    f.addImageTask("jpg", {1.0}, Data::BuildFormatWebP{.lossless = false, .quality = 1000});
    f.addLayer("a", {.rect = {0, 0, 4, 4}});
    fs::create_directories(f.folder / "out");
    f.folder.write("out/a.webp", "an earlier build");
    const BuildResult result = f.build();
    // A file stands at the target before and after the build, so its presence must not be taken as
    // proof that the write worked.
    ASSERT_EQ(result.issues.size(), 1u) << ::testing::PrintToString(messagesOf(result));
    EXPECT_EQ(result.issues[0].code, BuildIssueCode::fileWriteFailed);
    EXPECT_EQ(result.issues[0].message, "Could not write \"" + f.out("a.webp") + "\": Failed to encode the image.");
    EXPECT_EQ(readFile(f.out("a.webp")), "an earlier build");
    EXPECT_EQ(f.files(), (std::vector<std::string>{"out/a.webp"}));
}

TEST(BuildExecutor, TargetsThatLinkOutsideTheDestinationAreRefused) {
    BuildFixture f;
    f.addImageTask("png");
    Data::BuildTask& task = *f.group->taskList[0];
    // The two tasks meet a link in different places: the prefix leads the first through a linked
    // folder, while the second finds a link at the very file it would write.
    std::get<Data::BuildExportImage>(task.exportOptions).outputList[0]->prefix = "sub/";
    f.addImageTask("plain");
    f.group->taskList[1]->formatOptions = Data::BuildFormatTGA{};
    f.addLayer("a", {.rect = {0, 0, 4, 4}});
    TemporaryFolder elsewhere;
    fs::create_directories(f.folder / "out");
    fs::create_directory_symlink(elsewhere.path(), f.folder / "out/sub");
    elsewhere.write("target.tga", "keep me");
    // Following this link would overwrite a file outside the destination, which is why its
    // contents are read again after the build.
    fs::create_symlink(elsewhere / "target.tga", f.folder / "out/a.tga");

    const BuildResult result = f.build();
    EXPECT_EQ(messagesOf(result),
              (std::vector<std::string>{
                  "Could not write \"" + f.out("sub/a.png") + "\": the path leaves the destination folder",
                  "Could not write \"" + f.out("a.tga") + "\": the path leaves the destination folder"}));
    EXPECT_TRUE(result.writtenURLs.empty());
    EXPECT_EQ(readFile(elsewhere / "target.tga"), "keep me");
    // Lists the folder the links lead to, because a refusal that came too late would leave a new
    // file there even with target.tga unchanged.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(elsewhere.path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"target.tga"}));
}

} // namespace
