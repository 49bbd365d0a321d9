// The frame's document pass over a 1920 x 1080 view at zoom 1 showing a
// page of 10,000 rectangles (100 vector groups of 100): the first pass,
// which draws every visible tile, beside the page drawn whole at the same
// scale by the page-layer image query; a pass with nothing changed (no tile
// drawn); and a pan by 256 pixels to the page's left edge (one new column
// of tiles, 5). Each pass is timed until the GPU has finished it.
//
//   bin/tarvo_canvas_bench --benchmark_filter='DocumentPass|PageImage'

#include "GridDocument.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <benchmark/benchmark.h>

#include <future>
#include <memory>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using Vector3 = Events::Vector3;

constexpr double kWidth = 1920.0;
constexpr double kHeight = 1080.0;

// A live canvas controller showing the grid's page in a 1920 x 1080 view.
struct Scene {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    Scene() {
        controller.setDocument(TarvoBench::gridDocument());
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
