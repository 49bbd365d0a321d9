// get_bounds and get_outline with bounds on a document of 10,000 page
// layers (10 pages of 1,000 rectangles), beside the canvas called directly
// for the same boxes (select one layer, ask for the selection's box):
//   GetBounds1000          one call for the 1,000 layers of the first page, canvas made
//   GetBoundsFirstAnswer   the same call on a new session: makes the canvas first
//   CanvasDirect1000       the 1,000 boxes straight from TarvoCoreActionCanvas, one
//                          question answered before the next (a frame each)
//   CanvasDirectQueued1000 the same questions all queued before the first answer
//   GetOutlineWithBounds   the whole outline with the boxes of the layers it shows,
//                          beside GetOutlineWithoutBounds

#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCLI;

constexpr int pageCount = 10;
constexpr int layersPerPage = 1000;

[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> makeDocument()
{
    auto document = TarvoCoreDataDocument::init();
    TarvoCoreArray<TarvoCoreDataPage> pages;
    for (int p = 0; p < pageCount; ++p) {
        TarvoCoreArray<TarvoCoreDataPageLayer> layers;
        for (int l = 0; l < layersPerPage; ++l) {
            auto layer = TarvoCoreDataPageLayer::layerWithRectangleShape();
            layer->setName("Layer " + std::to_string(l));
            layers.push_back(layer);
        }
        auto page = TarvoCoreDataPage::init();
        page->setName("Page " + std::to_string(p));
        page->setLayers(layers);
        pages.push_back(page);
    }
    document->setPages(pages);
    return document;
}

const std::shared_ptr<TarvoCoreDataDocument>& document()
{
    static const std::shared_ptr<TarvoCoreDataDocument> made = makeDocument();
    return made;
}

// {"doc": "doc1", "ids": the layers of the first page}.
[[nodiscard]] MCP::ToolArguments firstPageIDs()
{
    JSON::JSONArray ids;
    for (const auto& layer : document()->pages().front()->layers()) ids.emplace_back(layer->key()->string());
    JSON::JSONObject values;
    values["doc"] = JSON::JSONValue("doc1");
    values["ids"] = JSON::JSONValue(std::move(ids));
    return MCP::ToolArguments{values};
}

// A canvas as the bounds canvas makes it, showing the first page, and the
// keys of that page's layers.
[[nodiscard]] std::pair<std::shared_ptr<TarvoCoreActionCanvas>, TarvoCoreArray<TarvoCoreDataKey>> firstPageCanvas()
{
    auto delegate = std::make_shared<TarvoCoreActionCanvasDelegate>();
    delegate->updatedCanvas = [](TarvoCoreTexture) {};
    delegate->includesChangedForLayerKeys = [](TarvoCoreArray<TarvoCoreDataKey>) {};
    delegate->selectionDidChangeWithKeys = [](TarvoCoreArray<TarvoCoreDataKey>, NSUInteger) {};
    const auto canvas = TarvoCoreActionCanvas::initWithDocument(document(), TarvoCoreURL(), {1024, 1024}, 1.0, delegate);
    canvas->setInteractionMode(6);
    canvas->showPagesAt({TarvoCoreActionCanvas::IndexPath{0}});
    TarvoCoreArray<TarvoCoreDataKey> keys;
    for (const auto& layer : document()->pages().front()->layers()) keys.push_back(layer->key());
    return {canvas, keys};
}

void GetBounds1000(benchmark::State& state)
{
    MCP::SessionStore store;
    (void)store.addDocument(document(), std::nullopt);
    const MCP::ToolArguments arguments = firstPageIDs();
    (void)store.runTool(store.admit(), "get_bounds", arguments);  // makes the canvas
    for (auto _ : state) {
        MCP::ToolOutput output = store.runTool(store.admit(), "get_bounds", arguments);
        benchmark::DoNotOptimize(output);
    }
    state.counters["boxes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * layersPerPage), benchmark::Counter::kIsRate);
}

void GetBoundsFirstAnswer(benchmark::State& state)
{
    const MCP::ToolArguments arguments = firstPageIDs();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<MCP::SessionStore>();
        (void)store->addDocument(document(), std::nullopt);
        state.ResumeTiming();
        MCP::ToolOutput output = store->runTool(store->admit(), "get_bounds", arguments);
        benchmark::DoNotOptimize(output);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

void CanvasDirect1000(benchmark::State& state)
{
    const auto [canvas, keys] = firstPageCanvas();
    for (auto _ : state) {
        for (const auto& key : keys) {
            canvas->selectKeys({key});
            auto box = std::make_shared<std::promise<TarvoCoreRect>>();
            std::future<TarvoCoreRect> answer = box->get_future();
            canvas->transformBoundingBoxForSelectionWithCompletion([box](TarvoCoreRect rect) { box->set_value(rect); });
            benchmark::DoNotOptimize(answer.get());
        }
    }
    state.counters["boxes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * layersPerPage), benchmark::Counter::kIsRate);
}

// All the questions queued at once, then all answers awaited.
void CanvasDirectQueued1000(benchmark::State& state)
{
    const auto [canvas, keys] = firstPageCanvas();
    for (auto _ : state) {
        std::vector<std::future<TarvoCoreRect>> answers;
        for (const auto& key : keys) {
            canvas->selectKeys({key});
            auto box = std::make_shared<std::promise<TarvoCoreRect>>();
            answers.push_back(box->get_future());
            canvas->transformBoundingBoxForSelectionWithCompletion([box](TarvoCoreRect rect) { box->set_value(rect); });
        }
        for (auto& answer : answers) benchmark::DoNotOptimize(answer.get());
    }
    state.counters["boxes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * layersPerPage), benchmark::Counter::kIsRate);
}

// The outline of the whole document, with and without the boxes; an
// outline past one answer's size is cut to a depth that fits before the
// boxes are asked, so only the layers it still shows are measured.
void outline(benchmark::State& state, bool bounds)
{
    MCP::SessionStore store;
    (void)store.addDocument(document(), std::nullopt);
    JSON::JSONObject values;
    values["doc"] = JSON::JSONValue("doc1");
    values["bounds"] = JSON::JSONValue(bounds);
    const MCP::ToolArguments arguments{values};
    std::int64_t boxes = 0;
    for (auto _ : state) {
        MCP::ToolOutput output = store.runTool(store.admit(), "get_outline", arguments);
        const std::string text = output.json.text(false);
        boxes = 0;
        for (std::size_t at = text.find("\"bounds\""); at != std::string::npos; at = text.find("\"bounds\"", at + 1)) ++boxes;
        benchmark::DoNotOptimize(output);
    }
    state.counters["boxes"] = static_cast<double>(boxes);
}

void GetOutlineWithBounds(benchmark::State& state) { outline(state, true); }
void GetOutlineWithoutBounds(benchmark::State& state) { outline(state, false); }

BENCHMARK(GetBounds1000)->Unit(benchmark::kMillisecond);
BENCHMARK(GetBoundsFirstAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CanvasDirect1000)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasDirectQueued1000)->Unit(benchmark::kMillisecond);
BENCHMARK(GetOutlineWithBounds)->Unit(benchmark::kMillisecond);
BENCHMARK(GetOutlineWithoutBounds)->Unit(benchmark::kMillisecond);

} // namespace
