#include "TarvoCLI/mcp/PreviewCanvas.hpp"

#include "TarvoCLI/mcp/GPUDevice.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "PreviewPixels.hpp"
#include "TestPaths.hpp"
#include "ToolFailure.hpp"

namespace {

using namespace TarvoCLI::MCP;
using TarvoTest::toolFailure;

const CanvasWait directly = [](const std::function<void()>& work) { work(); };

TEST(PreviewCanvas, FittedSizesNeverEnlargeAndKeepOnePixel)
{
    const struct {
        double width, height;
        std::int64_t maxDimension;
        std::int64_t expectedWidth, expectedHeight;
        double expectedScale;
    } cases[]{
        {4000, 2000, 1024, 1024, 512, 0.256},
        {2048, 1024, 1024, 1024, 512, 0.5},
        {300, 200, 1024, 300, 200, 1},
        {1024, 10, 1024, 1024, 10, 1},
        {0, 0, 1024, 1, 1, 1},
        {std::nan(""), 10, 1024, 1, 10, 1},
        {3000, 1, 1000, 1000, 1, 1.0 / 3},
        // 5 x 0.5 = 2.5 rounds away from zero.
        {10, 5, 5, 5, 3, 0.5},
    };
    for (const auto& item : cases) {
        const PreviewSize size = fittedPreviewSize(item.width, item.height, item.maxDimension);
        EXPECT_EQ(size.width, item.expectedWidth) << item.width << " x " << item.height;
        EXPECT_EQ(size.height, item.expectedHeight) << item.width << " x " << item.height;
        EXPECT_DOUBLE_EQ(size.scale, item.expectedScale) << item.width << " x " << item.height;
    }
}

// A canvas whose renderings are an image of a given natural size, scaled
// to the size asked for; it records every query.
struct ScriptedImages {
    std::int64_t naturalWidth = 0;
    std::int64_t naturalHeight = 0;
    bool empty = false;
    std::optional<std::pair<std::int64_t, std::int64_t>> unrenderable;
    std::vector<PreviewCanvas::ImageQuery> queries;

    [[nodiscard]] PreviewCanvas canvas()
    {
        return PreviewCanvas([this](const PreviewCanvas::ImageQuery& query, const CanvasWait&) {
            queries.push_back(query);
            if (empty) return std::optional<PreviewCanvas::Outcome>();
            PreviewCanvas::Outcome outcome;
            outcome.width = query.size ? query.size->width : naturalWidth;
            outcome.height = query.size ? query.size->height : naturalHeight;
            outcome.unrenderable = unrenderable;
            if (query.limit >= static_cast<double>(std::max(outcome.width, outcome.height))) {
                outcome.png = std::to_string(outcome.width) + "x" + std::to_string(outcome.height);
            }
            return std::optional(outcome);
        });
    }
};

TEST(PreviewCanvas, CroppedRendersOnceAtTheFittedDocumentSize)
{
    ScriptedImages images;
    PreviewCanvas canvas = images.canvas();
    const PreviewRender render = canvas.render({{0}, 1024, true, true, 4000, 2000}, directly);
    EXPECT_EQ(render.png, "1024x512");
    EXPECT_EQ(render.width, 1024);
    EXPECT_EQ(render.height, 512);
    EXPECT_DOUBLE_EQ(render.scale, 0.256);
    ASSERT_EQ(images.queries.size(), 1u);
    EXPECT_TRUE(images.queries[0].cropToDocument);
    EXPECT_TRUE(images.queries[0].forceVisible);
    EXPECT_EQ(images.queries[0].indexPath, std::vector<std::int64_t>{0});
}

TEST(PreviewCanvas, UncroppedRendersAgainOnlyWhenTheNaturalSizeIsTooLarge)
{
    const struct {
        std::int64_t naturalWidth, naturalHeight, maxDimension;
        std::size_t renderings;
        std::int64_t width, height;
        double scale;
    } cases[]{
        {100, 50, 100, 1, 100, 50, 1},   // the longest side equals the limit
        {200, 200, 100, 2, 100, 100, 0.5},
        {400, 100, 100, 2, 100, 25, 0.25},
    };
    for (const auto& item : cases) {
        ScriptedImages images{item.naturalWidth, item.naturalHeight};
        PreviewCanvas canvas = images.canvas();
        const PreviewRender render = canvas.render({{0, 1}, item.maxDimension, false, false, 64, 32}, directly);
        EXPECT_EQ(images.queries.size(), item.renderings) << item.naturalWidth;
        EXPECT_EQ(render.width, item.width) << item.naturalWidth;
        EXPECT_EQ(render.height, item.height) << item.naturalWidth;
        EXPECT_DOUBLE_EQ(render.scale, item.scale) << item.naturalWidth;
        EXPECT_FALSE(images.queries.front().size.has_value());
        EXPECT_DOUBLE_EQ(images.queries.front().limit, static_cast<double>(item.maxDimension));
    }
}

TEST(PreviewCanvas, NoImageAndUnrenderableLayersFail)
{
    ScriptedImages empty{.empty = true};
    PreviewCanvas emptyCanvas = empty.canvas();
    const std::string noImage =
        "renderFailed: TarvoCore gave no image. The layer can be empty or hidden. Try forceVisible or cropToDocument";
    EXPECT_EQ(toolFailure([&] { (void)emptyCanvas.render({{0}, 1024, true, false, 64, 32}, directly); }), noImage);
    EXPECT_EQ(toolFailure([&] { (void)emptyCanvas.render({{0, 0}, 1024, false, false, 64, 32}, directly); }), noImage);

    ScriptedImages huge{.naturalWidth = 20000, .naturalHeight = 300, .unrenderable = std::pair<std::int64_t, std::int64_t>(20000, 300)};
    PreviewCanvas hugeCanvas = huge.canvas();
    EXPECT_EQ(toolFailure([&] { (void)hugeCanvas.render({{0, 0}, 1024, false, false, 64, 32}, directly); }),
              "renderFailed: The layer is 20000 x 300 pixels at 1x, more than TarvoCore can render. Try "
              "cropToDocument");
    EXPECT_EQ(huge.queries.size(), 1u) << "no second rendering of a layer that cannot be drawn whole";
}

class ExampleCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto path = std::filesystem::path(TARVO_SOURCE_DIR) / "examples" / "Icons.tarvo";
        TarvoCoreError error;
        document = TarvoCoreActionDocument::init()->openDocumentFromURL(TarvoCoreURL::fileURLWithPath(path.string()),
                                                                         &error);
        ASSERT_NE(document, nullptr) << error.localizedDescription;
        url = path;
    }

    std::shared_ptr<TarvoCoreDataDocument> document;
    std::optional<std::filesystem::path> url;
};

TEST_F(ExampleCanvas, RendersTheBoardAsAnSRGBPNG)
{
    const std::shared_ptr<PreviewCanvas> canvas = PreviewCanvas::make(document, url);
    const PreviewRender render = canvas->render({{0}, 1024, true, false, 128, 64}, directly);
    EXPECT_EQ(TarvoTest::pngSize(render.png), (std::pair<std::int64_t, std::int64_t>(128, 64)));
    EXPECT_EQ(render.width, 128);
    EXPECT_EQ(render.height, 64);
    EXPECT_DOUBLE_EQ(render.scale, 1);
    EXPECT_EQ(TarvoTest::pngPixel(render.png, 32, 32), (std::array<int, 4>{255, 0, 0, 255}));

    const PreviewRender half = canvas->render({{0}, 64, true, false, 128, 64}, directly);
    EXPECT_EQ(TarvoTest::pngSize(half.png), (std::pair<std::int64_t, std::int64_t>(64, 32)));
    EXPECT_DOUBLE_EQ(half.scale, 0.5);
}

TEST_F(ExampleCanvas, WithoutADeviceNothingIsMade)
{
    setDeviceQueryForTesting([] { return false; });
    EXPECT_EQ(toolFailure([&] { (void)PreviewCanvas::make(document, url); }),
              "noDevice: A preview needs a GPU, and this machine has no Metal device. All other tools still work");
    setDeviceQueryForTesting({});
    EXPECT_NE(PreviewCanvas::make(document, url), nullptr);
}

} // namespace
