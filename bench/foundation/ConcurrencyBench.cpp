// Throughput of the dispatch layer and the loggers.

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/TaskQueue.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

namespace Concurrency = TarvoCore::Foundation::Concurrency;
namespace Debug = TarvoCore::Foundation::Debug;

namespace {

constexpr int millionItems = 1'000'000;

void SerialQueueMillionItems(benchmark::State& state) {
    Concurrency::TaskQueue queue("bench");
    for (auto _ : state) {
        // A plain long is enough because the queue runs one task at a time. The total,
        // 499,999,500,000, does not fit in 32 bits.
        long sum = 0;
        std::future<void> last;
        for (int i = 0; i < millionItems; ++i)
            last = queue([&sum, i] { sum += i; });
        // Tasks run in order, so the last future covers all the earlier ones. The wait also keeps
        // sum alive until no task refers to it.
        last.get();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * millionItems);
}
BENCHMARK(SerialQueueMillionItems)->Unit(benchmark::kMillisecond)->UseRealTime();

void SerialQueuePlainWork(benchmark::State& state) {
    Concurrency::TaskQueue queue("bench-plain");
    for (auto _ : state) {
        long sum = 0;
        for (int i = 0; i < millionItems; ++i)
            queue.post([&sum, i] { sum += i; });
        // Posted work gives no future to wait on, so an empty task queued behind it serves as the
        // marker that it has finished.
        queue([] {}).get();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * millionItems);
}
BENCHMARK(SerialQueuePlainWork)->Unit(benchmark::kMillisecond)->UseRealTime();

void AsyncMillionItems(benchmark::State& state) {
    for (auto _ : state) {
        // Atomic because these tasks may run at the same time. Relaxed additions suffice, as the
        // get calls below order the final load after them.
        std::atomic<long> sum{0};
        std::vector<std::future<void>> futures;
        futures.reserve(millionItems);
        for (int i = 0; i < millionItems; ++i)
            futures.push_back(Concurrency::Async([&sum, i] { sum.fetch_add(i, std::memory_order_relaxed); }));
        for (std::future<void>& f : futures)
            f.get();
        benchmark::DoNotOptimize(sum.load());
    }
    state.SetItemsProcessed(state.iterations() * millionItems);
}
BENCHMARK(AsyncMillionItems)->Unit(benchmark::kMillisecond)->UseRealTime();

void LogHundredThousandEntries(benchmark::State& state) {
    constexpr int entries = 100'000;
    std::ostringstream sink;
    // Waiting here ensures the new target is in place before the first entry is logged.
    Debug::Error.redirect(&sink).get();
    // Built once and shared, so taking the time is not part of the cost per entry.
    const Debug::Information info{Debug::now(), Debug::Level::warning, nullptr, __PRETTY_FUNCTION__, -1};
    for (auto _ : state) {
        for (int i = 0; i < entries; ++i)
            Debug::Error(info, "Skipped layer ", i, '\n');
        // Entries are written asynchronously, so the sink may be emptied only after the barrier
        // has passed.
        Debug::Error.barrier().get();
        sink.str(std::string());
    }
    // The sink is a local, so the logger must have let go of it before this function returns.
    Debug::Error.redirect(nullptr).get();
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(LogHundredThousandEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
