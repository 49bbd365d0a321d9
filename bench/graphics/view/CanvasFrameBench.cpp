// Whole live frames of a 1920 x 1080 view at zoom 1 showing a page of
// 10,000 rectangles (100 vector groups of 100), each asked for by a full
// draw request and timed until the GPU has finished it: the first frame,
// which draws every visible tile before the canvas pass composes them,
// beside a frame with nothing changed, which draws no tile and finds every
// canvas target and the canvas texture holding what it would draw.
//
//   bin/tarvo_view_bench --benchmark_filter='CanvasFrame'

#include "../canvas/GridDocument.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using Vector3 = Canvas::Events::Vector3;

// A live canvas controller showing the grid's page in a 1920 x 1080 view,
// its first frame drawn.
struct Scene {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    Scene() {
        controller.setDocument(TarvoBench::gridDocument());
        controller.showPages({{0}});
        controller.setViewSize({{1920.0, 1080.0}});
        controller.draw();
        controller.messages->navigationChanged(Vector3{{0.0, 0.0, 0.0}}, Vector3{{1.0, 1.0, 1.0}});
        frame();
    }
    // A full draw request (storing a setting that asks for one) and the
    // frame that answers it, until the GPU has run it.
    void frame() {
        controller.setLevelOfDetail(0);
        controller.draw();
        const Backend::CommandBuffer buffer = controller.queue.makeCommandBuffer({"Finish", true, 0});
        buffer.commit();
        buffer.waitUntilCompleted();
    }
    [[nodiscard]] std::uint64_t tilesRendered() const { return controller.document->frameCounters.render.tilesRendered; }
};

void BM_CanvasFrameFirst(benchmark::State& state) {
    Scene scene;
    std::uint64_t drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.controller.document->dropTiles();
        scene.controller.document->surfaceStore.entries.clear();
        state.ResumeTiming();
        scene.frame();
        drawn = scene.tilesRendered();
    }
    state.counters["tiles"] = static_cast<double>(drawn);
}
BENCHMARK(BM_CanvasFrameFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasFrameUnchanged(benchmark::State& state) {
    Scene scene;
    std::uint64_t drawn = 0;
    for (auto _ : state) {
        scene.frame();
        drawn += scene.tilesRendered();
    }
    state.counters["tiles"] = static_cast<double>(drawn);
}
BENCHMARK(BM_CanvasFrameUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
