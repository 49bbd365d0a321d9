// render_preview of a 2048 x 2048 page through the session store (the
// preview canvas made once, then one call per iteration: render, PNG, the
// answer) beside the client offscreen canvas called directly for the same
// image and the same PNG encoder: the time to PNG bytes. Then one layer of
// 4096 x 4096 at 1x previewed at maxDimension 1024 without the crop: the
// time, and the peak resident memory of the process (run it alone). And
// the example's square layer without the crop, through the tool (a measure,
// then the rendering) beside the offscreen canvas's one rendering.
//
//   build/bin/tarvo_cli_bench --benchmark_filter=Preview2048
//   build/bin/tarvo_cli_bench --benchmark_filter=PreviewLargeLayer
//   build/bin/tarvo_cli_bench --benchmark_filter=PreviewLayer
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"
#include "TarvoCore/api/TarvoCoreActionOffscreenCanvas.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::JSONValue;

[[nodiscard]] fs::path iconsExample()
{
    return fs::path(TARVO_BENCH_SDK_STUB).parent_path().parent_path().parent_path().parent_path() / "examples" /
           "Icons.tarvo";
}

// The example board, made 2048 x 2048.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> largeBoard()
{
    const fs::path example = iconsExample();
    TarvoCoreError error;
    auto document = TarvoCoreActionDocument::init()->openDocumentFromURL(
        TarvoCoreURL::fileURLWithPath(example.string()), &error);
    if (document == nullptr) throw std::runtime_error(error.localizedDescription);
    document->setSize({2048, 2048});
    return document;
}

void Preview2048Tool(benchmark::State& state)
{
    SessionStore store;
    const auto session = store.addDocument(largeBoard(), std::nullopt);
    std::string page;
    for (const auto& entry : session->index().entries()) {
        if (page.empty() && entry.type == "page") page = entry.id;
    }
    const ToolArguments arguments{
        *JSONValue::fromText(R"({"doc":"doc1","ids":[")" + page + R"("],"maxDimension":2048})")->objectValue()};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ToolOutput output = store.runTool(store.admit(), "render_preview", arguments);
        bytes = output.images.at(0).data.size();
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

void Preview2048Canvas(benchmark::State& state)
{
    namespace PNG = TarvoCore::Foundation::FileFormat::PNG;
    const auto canvas = TarvoCoreActionOffscreenCanvas::initWithDocument(largeBoard(), TarvoCoreURL{});
    const auto sRGB = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::promise<TarvoCoreArray<const TarvoCoreImageObject>> promise;
        auto images = promise.get_future();
        canvas->imageForPageLayersAt({TarvoCoreActionOffscreenCanvas::IndexPath{0}}, TarvoCoreSize{2048, 2048}, 2, true,
                                     false, false, sRGB, 5, 0,
                                     [&promise](TarvoCoreArray<const TarvoCoreImageObject> made) {
                                         promise.set_value(std::move(made));
                                     });
        const auto made = images.get();
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.targetProfile = TarvoCore::Foundation::Colorimetry::Profile::sRGB();
        std::stringbuf png;
        PNG::Encoder::Detail::ProcessImage(made.at(0)->storage(), options, png);
        bytes = png.str().size();
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

// The example with its square layer (C101) made 4096 x 4096 at 1x, written
// beside the system's other temporary files.
[[nodiscard]] fs::path largeLayerDocument()
{
    std::ifstream input(iconsExample());
    std::string text(std::istreambuf_iterator<char>(input), {});
    text.replace(text.find("<x>32</x>"), 9, "<x>4096</x>");
    text.replace(text.find("<y>32</y>"), 9, "<y>4096</y>");
    const fs::path path = fs::temp_directory_path() / "tarvo-bench-large-layer.tarvo";
    std::ofstream(path) << text;
    return path;
}

void PreviewLargeLayerTool(benchmark::State& state)
{
    const fs::path path = largeLayerDocument();
    SessionStore store;
    (void)store.runTool(store.admit(), "open_document",
                        ToolArguments{*JSONValue::fromText(R"({"path":")" + path.string() + "\"}")->objectValue()});
    const ToolArguments arguments{
        *JSONValue::fromText(R"({"doc":"doc1","ids":["C101"],"maxDimension":1024})")->objectValue()};
    std::string answer;
    for (auto _ : state) {
        // A failure is an answer too: its time and memory count.
        try {
            answer = store.runTool(store.admit(), "render_preview", arguments).json.text(false);
        } catch (const std::exception& error) {
            answer = error.what();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetLabel(answer);
    fs::remove(path);
}

// The example's square layer (C101) without the crop: the tool measures
// it, then renders it at its natural 32 x 32; beside it the offscreen canvas
// renders the same image once and encodes it.
void PreviewLayerTool(benchmark::State& state)
{
    SessionStore store;
    (void)store.runTool(store.admit(), "open_document",
                        ToolArguments{*JSONValue::fromText(R"({"path":")" + iconsExample().string() + "\"}")->objectValue()});
    const ToolArguments arguments{*JSONValue::fromText(R"({"doc":"doc1","ids":["C101"]})")->objectValue()};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ToolOutput output = store.runTool(store.admit(), "render_preview", arguments);
        bytes = output.images.at(0).data.size();
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

void PreviewLayerCanvas(benchmark::State& state)
{
    namespace PNG = TarvoCore::Foundation::FileFormat::PNG;
    TarvoCoreError error;
    auto document = TarvoCoreActionDocument::init()->openDocumentFromURL(
        TarvoCoreURL::fileURLWithPath(iconsExample().string()), &error);
    if (document == nullptr) throw std::runtime_error(error.localizedDescription);
    const auto canvas = TarvoCoreActionOffscreenCanvas::initWithDocument(document, TarvoCoreURL{});
    const auto sRGB = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::promise<TarvoCoreArray<const TarvoCoreImageObject>> promise;
        auto images = promise.get_future();
        canvas->imageForPageLayersAt({TarvoCoreActionOffscreenCanvas::IndexPath{0, 0}}, false, false, false, sRGB, 5, 0,
                                     [&promise](TarvoCoreArray<const TarvoCoreImageObject> made) {
                                         promise.set_value(std::move(made));
                                     });
        const auto made = images.get();
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.sourceProfile = TarvoCore::Foundation::Colorimetry::Profile::sRGB();
        options.colorimetry.targetProfile = TarvoCore::Foundation::Colorimetry::Profile::sRGB();
        std::stringbuf png;
        PNG::Encoder::Detail::ProcessImage(made.at(0)->storage(), options, png);
        bytes = png.str().size();
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(Preview2048Tool)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewLargeLayerTool)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Preview2048Canvas)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewLayerTool)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewLayerCanvas)->Unit(benchmark::kMillisecond);

} // namespace
