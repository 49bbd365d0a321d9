// The bounds road on a page of 10,000 layers: 1,000 bounds requests (select
// one layer by key, then ask for the selection's box, waiting for the
// answer) through the client canvas beside the core canvas facade it
// drives, reported as the median and 99th percentile of the single
// requests; and making and dropping a canvas with that document.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
namespace Events = TarvoCore::Graphics::Canvas::Events;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using Key = TarvoCore::Foundation::Hash::Key;
using TarvoCore::Graphics::Interaction::InteractionMode;

constexpr int kRequests = 1000;
constexpr std::uint64_t kLayers = 10000;
constexpr std::uint64_t kFirstKey = 0x10000;

// One page of 10,000 rectangles with the keys kFirstKey onwards.
[[nodiscard]] const Data::Document& largeDocument()
{
    static const Data::Document document = [] {
        Data::Document made;
        made.size = {1024.0, 1024.0};
        Data::Page& page = made.pageList.append();
        for (std::uint64_t i = 0; i < kLayers; ++i) {
            Data::PageLayer& layer = page.layerList.append();
            layer.key = Key{kFirstKey + i};
            layer.content = Data::PageRectangleShape{};
        }
        return made;
    }();
    return document;
}

[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> clientDocument()
{
    return TarvoCoreDataDocument::initWithImpl(std::make_shared<Data::Document>(largeDocument()));
}

// Runs the request once per iteration with the next layer's key, timing
// each from posting to its answer.
template <typename Request>
void timeRequests(benchmark::State& state, Request request)
{
    std::vector<double> seconds;
    seconds.reserve(kRequests);
    std::uint64_t next = 0;
    for (auto _ : state) {
        auto answered = std::make_shared<std::promise<void>>();
        std::future<void> future = answered->get_future();
        const auto start = std::chrono::steady_clock::now();
        request(Key{kFirstKey + (next++ * 7919) % kLayers}, [answered] { answered->set_value(); });
        future.get();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = 1e3 * seconds[seconds.size() / 2];
    state.counters["p99_ms"] = 1e3 * seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)];
}

void BoundsRequestsAction(benchmark::State& state)
{
    const auto canvas =
        TarvoCoreActionCanvas::canvasWithDocument(clientDocument(), TarvoCoreURL{}, {1024, 1024}, 1.0, nullptr);
    canvas->setInteractionMode(6);
    canvas->showPagesAt({IndexPath{0}});
    timeRequests(state, [&](Key key, auto done) {
        canvas->selectKeys({TarvoCoreDataKey::initWithImpl(key)});
        canvas->transformBoundingBoxForSelectionWithCompletion([done](TarvoCoreRect) { done(); });
    });
}
BENCHMARK(BoundsRequestsAction)->Iterations(kRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

void BoundsRequestsCore(benchmark::State& state)
{
    const Action::Canvas canvas;
    canvas.setDocument(largeDocument());
    canvas.setViewSize({1024, 1024});
    canvas.setHudScale(1.0);
    canvas.setInteractionMode(InteractionMode::MoveTool);
    canvas.showPages({IndexPath{0}});
    timeRequests(state, [&](Key key, auto done) {
        canvas.select({key});
        canvas.transformBoundingBoxForSelection([done](const Events::TransformBoundingBoxResponse&) { done(); });
    });
}
BENCHMARK(BoundsRequestsCore)->Iterations(kRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

// Making a canvas with the document and dropping it (its final flush and
// render-loop stop included, as the last owner lets go).
void MakeAndDropAction(benchmark::State& state)
{
    const auto document = clientDocument();
    for (auto _ : state) {
        auto canvas = TarvoCoreActionCanvas::canvasWithDocument(document, TarvoCoreURL{}, {1024, 1024}, 1.0, nullptr);
        canvas.reset();
    }
}
BENCHMARK(MakeAndDropAction)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void MakeAndDropCore(benchmark::State& state)
{
    for (auto _ : state) {
        auto canvas = std::make_unique<Action::Canvas>();
        canvas->setDocumentURI({});
        canvas->setDocument(largeDocument());
        canvas->setViewSize({1024, 1024});
        canvas->setHudScale(1.0);
        canvas.reset();
    }
}
BENCHMARK(MakeAndDropCore)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
