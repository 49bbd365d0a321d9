// A pan drag at pointer rate: 1, 100 or 10,000 pan steps queued between two
// frames of a headless canvas controller, each with its callback. The steps
// merge into one applied pan per frame, so what grows with the count is the
// queue's own work (merging, answering every callback), not the panning.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;

void BM_PanStepsPerFrame(benchmark::State& state) {
    const auto steps = static_cast<std::size_t>(state.range(0));
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
    controller.setHeadless(true);
    TarvoCore::Data::Document document;
    document.size = {1000.0, 1000.0};
    controller.setDocument(std::move(document));
    controller.setViewSize({{400.0, 200.0}});
    controller.navigationInteractionBegin({{0.0, 0.0, 0.0}});
    controller.flush();
    std::size_t answers = 0;
    const auto answered = [&answers](const Events::NavigationInfoResponse&) { ++answers; };
    double x = 0.0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < steps; ++i) {
            x = x > 100.0 ? 0.0 : x + 0.5;
            controller.navigationInteractionPanViewTo({{x, 0.0, 0.0}}, answered);
        }
        controller.flush();
    }
    benchmark::DoNotOptimize(answers);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_PanStepsPerFrame)->Arg(1)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

} // namespace
