/*
 * Checks how a preview's size and scale are chosen and how many renderings that choice costs. The
 * first tests feed PreviewCanvas from a scripted image source that logs its queries, so they can
 * assert on what was asked as well as on the result. An uncropped render sends a measure query
 * first, then a rendering at the natural or the reduced size. A second rendering follows when the
 * measure gave no answer and the natural size turns out too large. The later tests draw the
 * example document, or a variant of it with an effect written in, and read pixels back from the
 * PNG.
 */
#include "TarvoCLI/mcp/PreviewCanvas.hpp"

#include "TarvoCLI/mcp/GPUDevice.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"
#include "TarvoCore/api/TarvoCoreActionOffscreenCanvas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PreviewPixels.hpp"
#include "TestFolder.hpp"
#include "TestPaths.hpp"
#include "ToolFailure.hpp"

namespace {

using namespace TarvoCLI::MCP;
using TarvoTest::toolFailure;

// Runs the work at once on the calling thread, so the tests need no store to release while a
// render waits.
const CanvasWait directly = [](const std::function<void()>& work) { work(); };

TEST(PreviewCanvas, FittedSizesNeverEnlargeAndKeepOnePixel)
{
    // 4000 x 2000 at 1024 gives the scale 1024 / 4000 = 0.256 and the height 2000 x 0.256 = 512. A
    // side that is zero, NaN or rounds to zero becomes 1: in 3000 x 1 at 1000 the height 1/3 would
    // round to 0.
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
        // The scale is the ratio before rounding, not one worked out again from the rounded sides:
        // 10 x 5 at 5 has the height 3 but the scale 0.5, not 0.6.
        EXPECT_DOUBLE_EQ(size.scale, item.expectedScale) << item.width << " x " << item.height;
    }
}

// A canvas whose renderings are an image of a given natural size, scaled
// to the size asked for; it records every query, and its measures in
// their own list. Without `measured` a measure gives no answer.
struct ScriptedImages {
    // The size answered to a rendering query that asks for none.
    std::int64_t naturalWidth = 0;
    std::int64_t naturalHeight = 0;
    // Makes rendering queries give no image. Measures do not look at it.
    bool empty = false;
    // Copied into the outcomes of measures and renderings alike, so a test can have the refusal
    // come from either step.
    std::optional<std::pair<std::int64_t, std::int64_t>> unrenderable;
    std::optional<std::pair<std::int64_t, std::int64_t>> measured;
    // Rendering queries, without the measures, so its size is the number of renderings.
    std::vector<PreviewCanvas::ImageQuery> queries;
    std::vector<PreviewCanvas::ImageQuery> measures;

    // The returned canvas holds a pointer to this object, so the object must stay in place and
    // outlive the canvas.
    [[nodiscard]] PreviewCanvas canvas()
    {
        return PreviewCanvas([this](const PreviewCanvas::ImageQuery& query, const CanvasWait&) {
            if (query.measure) {
                // Logged before the check for an answer, so a measure that gave none still counts.
                measures.push_back(query);
                if (!measured) return std::optional<PreviewCanvas::Outcome>();
                PreviewCanvas::Outcome outcome;
                outcome.width = measured->first;
                outcome.height = measured->second;
                outcome.unrenderable = unrenderable;
                return std::optional(outcome);
            }
            queries.push_back(query);
            if (empty) return std::optional<PreviewCanvas::Outcome>();
            PreviewCanvas::Outcome outcome;
            // A query with a size gets exactly that size, one without gets the natural size.
            outcome.width = query.size ? query.size->width : naturalWidth;
            outcome.height = query.size ? query.size->height : naturalHeight;
            outcome.unrenderable = unrenderable;
            // Over the limit the outcome has a size but no PNG bytes. With a natural 200 x 200 and
            // the limit 100, the first query yields the size alone, and the canvas has to ask
            // again with a size of 100 x 100. A longest side equal to the limit still gets its
            // bytes.
            if (query.limit >= static_cast<double>(std::max(outcome.width, outcome.height))) {
                // Text in place of real PNG bytes: it names the size drawn, so a test can tell
                // which rendering the result came from.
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
    // The request's values are, in order: index path, maxDimension, cropToDocument, forceVisible,
    // and the document's width and height.
    const PreviewRender render = canvas.render({{0}, 1024, true, true, 4000, 2000}, directly);
    EXPECT_EQ(render.png, "1024x512");
    EXPECT_EQ(render.width, 1024);
    EXPECT_EQ(render.height, 512);
    EXPECT_DOUBLE_EQ(render.scale, 0.256);
    // The document's size is in the request, so the fitted size is known before anything is drawn
    // and one rendering is enough.
    ASSERT_EQ(images.queries.size(), 1u);
    EXPECT_TRUE(images.queries[0].cropToDocument);
    EXPECT_TRUE(images.queries[0].forceVisible);
    EXPECT_EQ(images.queries[0].indexPath, std::vector<std::int64_t>{0});
}

TEST(PreviewCanvas, UncroppedRendersAgainOnlyWhenTheNaturalSizeIsTooLarge)
{
    // With no measure to go by, the natural size is learned from the first rendering. 400 x 100 at
    // 100 is too large, so a second one follows at the scale 0.25, which makes it 100 x 25.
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
        // Only the natural size is set. Leaving measured empty is what sends the canvas down the
        // path with two renderings.
        ScriptedImages images{item.naturalWidth, item.naturalHeight};
        PreviewCanvas canvas = images.canvas();
        // The document size 64 x 32 differs from every expected size, so a result taken from the
        // document box would fail here.
        const PreviewRender render = canvas.render({{0, 1}, item.maxDimension, false, false, 64, 32}, directly);
        EXPECT_EQ(images.queries.size(), item.renderings) << item.naturalWidth;
        EXPECT_EQ(render.width, item.width) << item.naturalWidth;
        EXPECT_EQ(render.height, item.height) << item.naturalWidth;
        EXPECT_DOUBLE_EQ(render.scale, item.scale) << item.naturalWidth;
        // The first rendering asks for the natural size, with maxDimension as the limit above
        // which no bytes are needed.
        EXPECT_FALSE(images.queries.front().size.has_value());
        EXPECT_DOUBLE_EQ(images.queries.front().limit, static_cast<double>(item.maxDimension));
        // The measure came first and gave no answer.
        EXPECT_EQ(images.measures.size(), 1u) << item.naturalWidth;
    }
}

TEST(PreviewCanvas, NoImageAndUnrenderableLayersFail)
{
    // Neither a measure nor a rendering gives an answer here.
    ScriptedImages empty{.empty = true};
    PreviewCanvas emptyCanvas = empty.canvas();
    const std::string noImage =
        "renderFailed: TarvoCore gave no image. The layer can be empty or hidden. Try forceVisible or cropToDocument";
    // The cropped and the uncropped path must end in the same message.
    EXPECT_EQ(toolFailure([&] { (void)emptyCanvas.render({{0}, 1024, true, false, 64, 32}, directly); }), noImage);
    EXPECT_EQ(toolFailure([&] { (void)emptyCanvas.render({{0, 0}, 1024, false, false, 64, 32}, directly); }), noImage);

    // No measured size is set, so the canvas learns that the layer cannot be drawn from its first
    // rendering.
    ScriptedImages huge{.naturalWidth = 20000, .naturalHeight = 300, .unrenderable = std::pair<std::int64_t, std::int64_t>(20000, 300)};
    PreviewCanvas hugeCanvas = huge.canvas();
    EXPECT_EQ(toolFailure([&] { (void)hugeCanvas.render({{0, 0}, 1024, false, false, 64, 32}, directly); }),
              "renderFailed: The layer is 20000 x 300 pixels at 1x, more than TarvoCore can render. Try "
              "cropToDocument");
    EXPECT_EQ(huge.queries.size(), 1u) << "no second rendering of a layer that cannot be drawn whole";
}

TEST(PreviewCanvas, AMeasuredNaturalSizeOverTheLimitRendersOnceAtTheReducedSize)
{
    // A measured size lets the canvas pick the final size up front, so even the reduced cases cost
    // one rendering. 1030 x 1030 at 1024 has the scale 1024 / 1030, and 1024 x 1000 fits as it is.
    const struct {
        std::pair<std::int64_t, std::int64_t> measured;
        std::int64_t maxDimension;
        std::size_t renderings;
        bool reduced;
        std::int64_t width, height;
        double scale;
    } cases[]{
        {{1030, 1030}, 1024, 1, true, 1024, 1024, 1024.0 / 1030},
        {{2048, 512}, 1024, 1, true, 1024, 256, 0.5},
        {{1024, 1000}, 1024, 1, false, 1024, 1000, 1},
        {{1, 1}, 1024, 1, false, 1, 1, 1},
    };
    for (const auto& item : cases) {
        // The natural size equals the measured one, so a query without a size answers what the
        // measure promised.
        ScriptedImages images{item.measured.first, item.measured.second};
        images.measured = item.measured;
        PreviewCanvas canvas = images.canvas();
        const PreviewRender render = canvas.render({{0, 1}, item.maxDimension, false, true, 64, 32}, directly);
        // The measure must ask about the same layer with the same visibility as the rendering, or
        // its size would belong to another image.
        ASSERT_EQ(images.measures.size(), 1u) << item.measured.first;
        EXPECT_FALSE(images.measures[0].size.has_value());
        EXPECT_FALSE(images.measures[0].cropToDocument);
        EXPECT_TRUE(images.measures[0].forceVisible);
        EXPECT_EQ(images.measures[0].indexPath, (std::vector<std::int64_t>{0, 1}));
        ASSERT_EQ(images.queries.size(), item.renderings) << item.measured.first;
        // A size is passed when the measured one is over the limit. Otherwise the layer is drawn
        // at its natural size.
        EXPECT_EQ(images.queries[0].size.has_value(), item.reduced) << item.measured.first;
        EXPECT_FALSE(images.queries[0].measure);
        EXPECT_EQ(render.width, item.width) << item.measured.first;
        EXPECT_EQ(render.height, item.height) << item.measured.first;
        EXPECT_DOUBLE_EQ(render.scale, item.scale) << item.measured.first;
    }

    // The document box is never measured.
    ScriptedImages cropped{.measured = std::pair<std::int64_t, std::int64_t>(5000, 5000)};
    PreviewCanvas croppedCanvas = cropped.canvas();
    // The width 300 is that of the document box. Had the measured 5000 x 5000 been used, the
    // result would be 1024 wide.
    EXPECT_EQ(croppedCanvas.render({{0}, 1024, true, false, 300, 200}, directly).width, 300);
    EXPECT_TRUE(cropped.measures.empty());
}

TEST(PreviewCanvas, AMeasuredUnrenderableLayerIsRefusedWithoutARendering)
{
    // The measured 1 x 1 is far below the limit, so the refusal can come from unrenderable alone,
    // and the message must give its 20000 x 300.
    ScriptedImages huge{.naturalWidth = 20000,
                        .naturalHeight = 300,
                        .unrenderable = std::pair<std::int64_t, std::int64_t>(20000, 300),
                        .measured = std::pair<std::int64_t, std::int64_t>(1, 1)};
    PreviewCanvas canvas = huge.canvas();
    EXPECT_EQ(toolFailure([&] { (void)canvas.render({{0, 0}, 1024, false, false, 64, 32}, directly); }),
              "renderFailed: The layer is 20000 x 300 pixels at 1x, more than TarvoCore can render. Try "
              "cropToDocument");
    EXPECT_TRUE(huge.queries.empty());
}

// Opens the example document anew for each test. A failed assertion in SetUp keeps the test body
// from running, so the tests use the document without a null check.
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
    // The Square is red around (32, 32) and the Dot blue around (88, 32). The transparent points
    // lie outside both: were the Dot drawn 32 wide around 88, it would cover x = 100.
    EXPECT_EQ(TarvoTest::pngPixel(render.png, 32, 32), (std::array<int, 4>{255, 0, 0, 255}));
    // Each icon where it lies on the board, at its size.
    EXPECT_EQ(TarvoTest::pngPixel(render.png, 88, 32), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(TarvoTest::pngPixel(render.png, 60, 32), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(TarvoTest::pngPixel(render.png, 100, 32), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(TarvoTest::pngPixel(render.png, 8, 8), (std::array<int, 4>{0, 0, 0, 0}));

    // The same canvas serves a second request with a smaller limit: 64 / 128 = 0.5, so the height
    // is 32.
    const PreviewRender half = canvas->render({{0}, 64, true, false, 128, 64}, directly);
    EXPECT_EQ(TarvoTest::pngSize(half.png), (std::pair<std::int64_t, std::int64_t>(64, 32)));
    EXPECT_DOUBLE_EQ(half.scale, 0.5);
}

// Square's shape made `side` points wide and high, with an effect of the
// masking below its red fill: what the effect reaches is part of the
// natural size.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> paintedSquare(const std::filesystem::path& folder, int side,
                                                                   const std::string& masking)
{
    std::ifstream input(std::filesystem::path(TARVO_SOURCE_DIR) / "examples" / "Icons.tarvo");
    std::string text(std::istreambuf_iterator<char>(input), {});
    // Both search texts are 9 characters long, which is the count replaced. If the example no
    // longer held one of them, find would give npos and replace would throw, so the test fails
    // instead of running on an unchanged shape.
    text.replace(text.find("<x>32</x>"), 9, "<x>" + std::to_string(side) + "</x>");
    text.replace(text.find("<y>32</y>"), 9, "<y>" + std::to_string(side) + "</y>");
    const std::string fill = R"(<layer id="A101">)";
    // The black effect goes in ahead of the red fill and is covered by it, so black shows only
    // where the effect reaches past the shape.
    text.insert(text.find(fill), R"(<layer id="A102"><name>Effect</name><masking>)" + masking +
                                     R"(</masking><content xsi:type="Data.MaterialColorGenerator">)"
                                     R"(<color xsi:type="Data.Color"><components>0 0 0 1</components></color>)"
                                     R"(<noiseType>Uniform</noiseType></content></layer>)");
    const std::filesystem::path path = folder / ("Painted" + std::to_string(side) + ".tarvo");
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the document is opened.
    std::ofstream(path) << text;
    TarvoCoreError error;
    auto document =
        TarvoCoreActionDocument::init()->openDocumentFromURL(TarvoCoreURL::fileURLWithPath(path.string()), &error);
    // ASSERT_NE cannot be used in a function that returns a value, so the caller has to stop on
    // null.
    EXPECT_NE(document, nullptr) << error.localizedDescription;
    return document;
}

TEST(PreviewCanvasEffects, ALayerOverTheLimitOnlyWithItsEffectIsDrawnOnceAtTheReducedSize)
{
    TarvoTest::TestFolder folder("preview-canvas");
    // An outset of 10 adds 10 pixels on both sides, so 1010 becomes 1030 and 1000 becomes 1020.
    const std::string stroke = "<type>Outset</type><thickness>10</thickness>";
    const std::string shadow = "<type>Outset</type><offset><x>3</x><y>8</y></offset><blur>16</blur>";
    const struct {
        const char* name;
        int side;
        const std::string& masking;
        bool reduced;
        // False for the shadow, whose blurred rim is not solid black.
        bool blackAtTheEdge;
    } cases[]{
        // 1010 points of box, 1030 pixels with the stroke: over 1024.
        {"stroke over", 1010, stroke, true, true},
        // 1000 points of box, 1020 pixels with the stroke: drawn as it is.
        {"stroke under", 1000, stroke, false, true},
        // The blur reaches well past 12 pixels on each side.
        {"shadow over", 1000, shadow, true, false},
    };
    for (const auto& item : cases) {
        const std::shared_ptr<TarvoCoreDataDocument> document = paintedSquare(folder.path, item.side, item.masking);
        ASSERT_NE(document, nullptr);
        const PreviewCanvas::ImageStep images =
            PreviewCanvas::offscreenImages(TarvoCoreActionOffscreenCanvas::initWithDocument(document));
        std::vector<PreviewCanvas::ImageQuery> renderings;
        std::vector<std::pair<std::int64_t, std::int64_t>> measures;
        // Passes each query on to the real offscreen renderer and logs it on the way, so the
        // drawing is real and can still be counted.
        PreviewCanvas canvas([&](const PreviewCanvas::ImageQuery& query, const CanvasWait& wait) {
            std::optional<PreviewCanvas::Outcome> outcome = images(query, wait);
            if (query.measure) {
                // Unanswered measures are left out, so the count of one below also proves that the
                // renderer gave a size.
                if (outcome) measures.emplace_back(outcome->width, outcome->height);
            } else {
                renderings.push_back(query);
            }
            return outcome;
        });
        const PreviewRender render = canvas.render({{0, 0}, 1024, false, false, 128, 64}, directly);
        ASSERT_EQ(measures.size(), 1u) << item.name;
        const auto [width, height] = measures[0];
        // Checked exactly for the stroke, whose reach is known. For the shadow it is enough that
        // the size grows.
        if (item.masking == stroke) EXPECT_EQ(width, item.side + 20) << "the stroke's reach is measured";
        EXPECT_GT(width, item.side) << item.name;
        EXPECT_GT(height, item.side) << item.name;
        // One rendering, at the size and scale the natural one would lead to.
        ASSERT_EQ(renderings.size(), 1u) << item.name;
        EXPECT_EQ(renderings[0].size.has_value(), item.reduced) << item.name;
        // Worked out from the measured size: 1030 gives 1024 at the scale 1024 / 1030.
        const PreviewSize expected = fittedPreviewSize(static_cast<double>(width), static_cast<double>(height), 1024);
        EXPECT_EQ(render.width, expected.width) << item.name;
        EXPECT_EQ(render.height, expected.height) << item.name;
        EXPECT_DOUBLE_EQ(render.scale, expected.scale) << item.name;
        EXPECT_EQ(render.scale < 1, item.reduced) << item.name;
        EXPECT_EQ(TarvoTest::pngSize(render.png), (std::pair<std::int64_t, std::int64_t>(expected.width, expected.height)));
        const int middle = static_cast<int>(expected.width / 2);
        EXPECT_EQ(TarvoTest::pngPixel(render.png, middle, middle), (std::array<int, 4>{255, 0, 0, 255})) << item.name;
        if (item.blackAtTheEdge) {
            // Two pixels in from the left is inside the stroke, which is about 10 pixels wide at
            // either scale.
            EXPECT_EQ(TarvoTest::pngPixel(render.png, 2, middle), (std::array<int, 4>{0, 0, 0, 255})) << item.name;
        }
    }
}

TEST_F(ExampleCanvas, WithoutADeviceNothingIsMade)
{
    // This setting is global to the process and outlives the test.
    setDeviceQueryForTesting([] { return false; });
    EXPECT_EQ(toolFailure([&] { (void)PreviewCanvas::make(document, url); }),
              "noDevice: A preview needs a GPU, and this machine has no Metal device. All other tools still work");
    // An empty function brings the real device query back. The check above is an EXPECT, so this
    // line is reached even when it fails, and later tests are not left without a device.
    setDeviceQueryForTesting({});
    EXPECT_NE(PreviewCanvas::make(document, url), nullptr);
}

} // namespace
