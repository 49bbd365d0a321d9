// A frame's event preparation on a busy queue: 100,000 events, hover,
// transform and pen bursts with their draw requests between 1,000 client
// edits, folded, batched and merged, then categorised. Reported per event
// beside the peer, one plain move of every event into a new list (what any
// frame does at the least), and the size of one event.

#include "TarvoCore/graphics/canvas/events/EventCategorising.hpp"
#include "TarvoCore/graphics/canvas/events/EventMerging.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;

constexpr std::size_t eventsPerQueue = 100'000;
constexpr std::size_t clientEdits = 1'000;

// Each run between two edits: hovers, a transform drag and pen updates of
// alternating actions, each step followed by a draw request.
[[nodiscard]] std::vector<Event> busyQueue() {
    std::vector<Event> queue;
    queue.reserve(eventsPerQueue);
    const std::size_t run = eventsPerQueue / clientEdits - 1;
    int answered = 0;
    for (std::size_t edit = 0; edit < clientEdits; ++edit) {
        for (std::size_t i = 0; queue.size() < (edit + 1) * (run + 1) - 1; ++i) {
            const Vector3 location{double(i), double(edit), 0.0};
            switch (i % 6) {
            case 0: queue.emplace_back(HoverInfoEvent{location, [&answered](const HoverInfoResponse&) { ++answered; }}); break;
            case 1: queue.emplace_back(TransformInteractionTranslateEvent{location, {}, {}}); break;
            case 2: queue.emplace_back(PenInteractionUpdateEvent{location, i % 12 == 2 ? PenAction::Drag : PenAction::Move, {}, {}, {}}); break;
            case 3: queue.emplace_back(i % 60 == 3 ? Event(TransformInteractionEndEvent{}) : Event(TransformInteractionBeginEvent{})); break;
            default: queue.emplace_back(DrawEvent{false, true, i % 2 == 0, true}); break;
            }
        }
        queue.emplace_back(SetDocumentSizeEvent{{double(edit + 1), 10.0}});
    }
    return queue;
}

void BM_EventPreparation(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ours;
    std::vector<double> peer;
    std::size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Event> queue = busyQueue();
        std::vector<Event> plain = busyQueue();
        const std::size_t count = queue.size();
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        foldDrawEvents(queue);
        Detail::CategoriseEventVisitor categories = categoriseEvents(batchEvents(std::move(queue)));
        const Clock::time_point middle = Clock::now();
        std::vector<Event> moved;
        moved.reserve(plain.size());
        for (Event& event : plain) {
            moved.push_back(std::move(event));
        }
        const Clock::time_point end = Clock::now();

        kept += categories.updates.size() + moved.size();
        ours.push_back(std::chrono::duration<double, std::nano>(middle - start).count() / double(count));
        peer.push_back(std::chrono::duration<double, std::nano>(end - middle).count() / double(count));
        state.PauseTiming();
        categories = {};
        moved.clear();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(kept);
    const auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    const double oursMedian = median(ours);
    const double peerMedian = median(peer);
    state.counters["ours_ns_per_event"] = oursMedian;
    state.counters["peer_ns_per_event"] = peerMedian;
    state.counters["ratio"] = oursMedian / peerMedian;
    state.counters["event_bytes"] = double(sizeof(Event));
    state.counters["update_event_bytes"] = double(sizeof(UpdateEvent));
}
BENCHMARK(BM_EventPreparation)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
