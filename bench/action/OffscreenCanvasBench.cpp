// Latency of layer queries on an offscreen canvas: answered by the flush
// posted behind each query, beside the same queries answered by the 60 Hz
// render loop alone (the peer), in one program; and making and destroying
// an offscreen canvas on a render context that already exists.
//
// Each latency row runs 1,000 queries of one 64 x 64 layer, one at a time,
// and reports the median and the 99th percentile in milliseconds.

#include "TarvoCore/action/OffscreenCanvas.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
namespace Events = TarvoCore::Graphics::Canvas::Events;
using Backend = Action::CanvasImpl::Backend;
using Controller = Action::CanvasImpl::Controller;
using Clock = std::chrono::steady_clock;

constexpr int kQueries = 1000;

Data::Document squareDocument() {
    Data::Document document;
    document.size = {64.0, 64.0};
    auto page = TarvoCore::Foundation::Memory::ClonePtr<Data::Page>::make();
    Data::PageLayer layer;
    layer.name = "Square";
    layer.content = Data::PageRectangleShape{};
    page->layerList.emplace_back(TarvoCore::Foundation::Memory::ClonePtr<Data::PageLayer>::make(std::move(layer)));
    document.pageList.emplace_back(std::move(page));
    return document;
}

void reportLatencies(benchmark::State& state, std::vector<double>& milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p99_ms"] = milliseconds[milliseconds.size() * 99 / 100];
}

void runQueries(benchmark::State& state, bool postedFlush) {
    const Action::OffscreenCanvas canvas(Backend::makeDevice(), {});
    canvas.setDocument(squareDocument());
    Events::ImageForPageLayersOptions options;
    options.size = TarvoCore::Foundation::Math::Vector::vec<double, 2>{64.0, 64.0};
    std::vector<double> milliseconds;
    milliseconds.reserve(kQueries);
    for (auto _ : state) {
        milliseconds.clear();
        for (int i = 0; i < kQueries; ++i) {
            auto answered = std::make_shared<std::promise<void>>();
            auto future = answered->get_future();
            Events::PlacedImagesCompletion completion = [answered](const auto&, auto&&, auto&&) {
                answered->set_value();
            };
            const auto start = Clock::now();
            if (postedFlush) {
                canvas.placedImageForPageLayersAt({{0, 0}}, options, completion);
            } else {
                (void)Action::CanvasImpl::call(canvas.impl, &Controller::placedImageForPageLayersAt,
                                               TarvoCore::Foundation::Locator::IndexPathList{{0, 0}}, options,
                                               completion);
            }
            future.wait();
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    reportLatencies(state, milliseconds);
}

void BM_QueryLatency_PostedFlush(benchmark::State& state) { runQueries(state, true); }
void BM_QueryLatency_RenderLoopAlone(benchmark::State& state) { runQueries(state, false); }

void BM_MakeAndDestroyOffscreenCanvas(benchmark::State& state) {
    const Action::OffscreenCanvas keeper(Backend::makeDevice(), {});  // holds the render context
    for (auto _ : state) {
        auto done = std::make_shared<std::promise<void>>();
        auto future = done->get_future();
        {
            const Action::OffscreenCanvas canvas(Backend::makeDevice(), {});
            canvas.impl->queue.post([done] { done->set_value(); });
        }
        future.wait();
    }
}

BENCHMARK(BM_QueryLatency_PostedFlush)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryLatency_RenderLoopAlone)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeAndDestroyOffscreenCanvas)->Unit(benchmark::kMicrosecond);

} // namespace
