// The hover highlight of a vector group of 1,000 rectangles (20 x 20 view
// pixels each, 40 to a row) in a 1024 x 1024 view at zoom 1:
//   - HoverMasks/repeated:0, the first hover: the preparation with no masks
//     kept, so that every shape gets a new mask and its raster is drawn
//     into it, until the GPU has run the drawing; the peer of
//   - HoverMasks/repeated:1: the same hover again, the masks reused through
//     the signature. The ratio repeated / first should stay at or below
//     0.05;
//   - HoverFrame/repeated:0 and :1: the same with the pass that draws the
//     highlight (1,000 mask fills and the box) after it, so that the share
//     of the reuse in a whole interactive frame shows.
//
//   bin/tarvo_view_bench --benchmark_filter='Hover'

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"
#include "graphics/canvas/CanvasTestSupport.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;

constexpr int shapeCount = 1000;

[[nodiscard]] TarvoCore::Data::Document groupDocument() {
    std::string layers;
    for (int i = 0; i < shapeCount; ++i) {
        layers += "<layer id=\"C" + std::to_string(100 + i) +
                  "\"><name>R</name><transform><scale><x>20</x><y>20</y><z>1</z></scale><translate><x>" +
                  std::to_string(2 + 25 * (i % 40)) + "</x><y>" + std::to_string(2 + 40 * (i / 40)) +
                  "</y></translate></transform><content xsi:type=\"Data.PageRectangleShape\"/></layer>";
    }
    return TarvoTest::Graphics::documentFromText(TarvoTest::Graphics::greyGroupDocument(layers, 1024));
}

struct Scene {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    Scene() {
        controller.setViewSize({{1024.0, 1024.0}});
        controller.setDocument(groupDocument());
        controller.showPages({{0}});
        controller.setInteractionMode(TarvoCore::Graphics::Interaction::InteractionMode::MoveTool);
        controller.messages->navigationChanged(Canvas::Events::Vector3{{0.0, 0.0, 0.0}},
                                               Canvas::Events::Vector3{{1.0, 1.0, 1.0}});
        controller.draw();
        controller.interaction->hoverHighlightPath = TarvoCore::Foundation::Locator::IndexPath{0, 0};
    }

    // The preparation, and with `draw` the highlight's pass, run to the end.
    void hover(bool draw) {
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Hover Bench", false, 0}));
        View::prepareHoverHighlight(*controller.view, *controller.interaction, dispatcher.postprocess);
        if (draw) {
            auto inserter =
                View::Detail::interactiveInserter(controller.view->monochromeHudPassDescriptor, dispatcher.postprocess);
            View::Detail::startPass(*controller.view, inserter, "Draw Interactive Monochrome HUD");
            View::drawHoverHighlight(*controller.view, inserter);
        }
        Backend::CommandBuffer buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
    }
};

void run(benchmark::State& state, bool draw) {
    const bool repeated = state.range(0) != 0;
    Scene scene;
    scene.hover(draw);
    if (scene.controller.view->hoverHighlight.rasters.size() != shapeCount) {
        state.SkipWithError("not every shape got a mask");
        return;
    }
    for (auto _ : state) {
        if (!repeated) {
            scene.controller.view->hoverHighlight.reset();
        }
        scene.hover(draw);
    }
    state.SetLabel(repeated ? "repeated" : "first");
    state.counters["shapes"] = benchmark::Counter(double(shapeCount), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HoverMasks(benchmark::State& state) { run(state, false); }
void BM_HoverFrame(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_HoverMasks)->ArgName("repeated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HoverFrame)->ArgName("repeated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
