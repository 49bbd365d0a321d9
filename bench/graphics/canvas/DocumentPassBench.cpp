// The frame's document pass over a 1920 x 1080 view at zoom 1 showing a
// page of 10,000 rectangles (100 vector groups of 100): the first pass,
// which draws every visible tile, beside the page drawn whole at the same
// scale by the page-layer image query; a pass with nothing changed (no tile
// drawn); and a pan by 256 pixels to the page's left edge (one new column
// of tiles, 5). Each pass is timed until the GPU has finished it.
//
//   bin/tarvo_canvas_bench --benchmark_filter='DocumentPass|PageImage'

#include "TarvoCore/file/Unserialiser.hpp"
#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Data = TarvoCore::Data;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using Vector3 = Events::Vector3;

constexpr double kWidth = 1920.0;
constexpr double kHeight = 1080.0;

// 100 groups of 100 rectangles of 16 x 8 on a grid of 19.2 x 10.8 units,
// in four materials.
[[nodiscard]] Data::Document gridDocument() {
    std::ostringstream text;
    text << R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document><version>1.0.0</version><size>1920 1080</size><materialList>)";
    const char* colors[] = {"1 0 0 1", "0 1 0 1", "0 0 1 1", "1 1 0 0.5"};
    for (int m = 0; m < 4; ++m) {
        text << "<material id=\"A" << m + 1 << "\"><name>M</name><layerList><layer id=\"B" << m + 1
             << "\"><content xsi:type=\"Data.MaterialColorGenerator\"><color xsi:type=\"Data.Color\"><components>"
             << colors[m] << "</components></color><noiseType>Uniform</noiseType></content></layer></layerList></material>";
    }
    text << "</materialList><pageList><page id=\"C1\"><name>Page</name><layerList>";
    for (int g = 0; g < 100; ++g) {
        text << "<layer><name>G</name><content xsi:type=\"Data.PageVectorGroup\"><materialKey>A" << g % 4 + 1
             << "</materialKey></content><layerList>";
        for (int i = 0; i < 100; ++i) {
            const int n = g * 100 + i;
            text << "<layer><name>R</name><transform><scale><x>16</x><y>8</y><z>1</z></scale><translate><x>"
                 << 19.2 * (n % 100) << "</x><y>" << 10.8 * (n / 100)
                 << "</y></translate></transform><content xsi:type=\"Data.PageRectangleShape\"/></layer>";
        }
        text << "</layerList></layer>";
    }
    text << "</layerList></page></pageList></document></tarvo>";
    const std::string bytes = text.str();
    auto document = TarvoCore::Action::File::Tarvo::Unserialiser::Load<Data::Document>(
        std::as_bytes(std::span(bytes.data(), bytes.size())));
    if (!document) {
        throw std::runtime_error(document.error());
    }
    return std::move(*document);
}

// A live canvas controller showing the grid's page in a 1920 x 1080 view.
struct Scene {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    Scene() {
        controller.setDocument(gridDocument());
        controller.showPages({{0}});
        controller.setViewSize({{kWidth, kHeight}});
        controller.draw();
        navigate(0.0);
        finish();
    }
    void navigate(double x) {
        controller.messages->navigationChanged(Vector3{{x, 0.0, 0.0}}, Vector3{{1.0, 1.0, 1.0}});
    }
    // Waits until the GPU has run everything committed so far.
    void finish() {
        const Backend::CommandBuffer buffer = controller.queue.makeCommandBuffer({"Finish", true, 0});
        buffer.commit();
        buffer.waitUntilCompleted();
    }
    // A first pass: no tile and no kept surface.
    void forget() {
        controller.document->dropTiles();
        controller.document->surfaceStore.entries.clear();
    }
    [[nodiscard]] std::uint64_t tilesRendered() const { return controller.document->frameCounters.render.tilesRendered; }
};

void BM_DocumentPassFirst(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.forget();
        state.ResumeTiming();
        scene.controller.drawDocumentPass();
        scene.finish();
    }
    state.counters["tiles"] = static_cast<double>(scene.tilesRendered());
}
BENCHMARK(BM_DocumentPassFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same page drawn whole at scale 1 and read back.
void BM_PageImageQuery(benchmark::State& state) {
    Scene scene;
    Events::ImageForPageLayersOptions options;
    for (auto _ : state) {
        state.PauseTiming();
        scene.forget();
        state.ResumeTiming();
        std::promise<void> done;
        scene.controller.imageForPageLayersAt({{0}}, options,
                                              [&done](const auto&, auto&&) { done.set_value(); });
        scene.controller.draw();
        done.get_future().wait();
    }
}
BENCHMARK(BM_PageImageQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DocumentPassUnchanged(benchmark::State& state) {
    Scene scene;
    scene.controller.drawDocumentPass();
    scene.finish();
    std::uint64_t drawn = 0;
    for (auto _ : state) {
        scene.controller.drawDocumentPass();
        scene.finish();
        drawn += scene.tilesRendered();
    }
    state.counters["tiles"] = static_cast<double>(drawn);
}
BENCHMARK(BM_DocumentPassUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DocumentPassPan256(benchmark::State& state) {
    Scene scene;
    std::uint64_t drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.forget();
        scene.navigate(256.0);
        scene.controller.drawDocumentPass();
        scene.finish();
        scene.navigate(0.0);
        state.ResumeTiming();
        scene.controller.drawDocumentPass();
        scene.finish();
        drawn = scene.tilesRendered();
    }
    state.counters["tiles"] = static_cast<double>(drawn);
}
BENCHMARK(BM_DocumentPassPan256)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
