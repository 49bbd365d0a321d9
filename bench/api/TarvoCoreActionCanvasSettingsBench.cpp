// 10,000 setting round trips (set the guide line width, then read it back,
// waiting for the answer) through the client canvas beside the core canvas
// facade's setter and the future of its getter, reported as the median and
// 99th percentile of the single round trips.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

namespace {

constexpr int kRoundTrips = 10000;

// Runs the round trip once per iteration with the next width, timing each
// from the setter to the answer.
template <typename RoundTrip>
void timeRoundTrips(benchmark::State& state, RoundTrip roundTrip)
{
    std::vector<double> seconds;
    seconds.reserve(kRoundTrips);
    double width = 1.0;
    double answered = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        answered += roundTrip(width);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        width += 0.5;
    }
    benchmark::DoNotOptimize(answered);
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_us"] = 1e6 * seconds[seconds.size() / 2];
    state.counters["p99_us"] = 1e6 * seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)];
}

void SettingRoundTripsAction(benchmark::State& state)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    timeRoundTrips(state, [&](double width) {
        canvas->setGuideLineWidth(width);
        auto answer = std::make_shared<std::promise<double>>();
        std::future<double> future = answer->get_future();
        canvas->guideLineWidthWithCompletion([answer](double value) { answer->set_value(value); });
        return future.get();
    });
}
BENCHMARK(SettingRoundTripsAction)->Iterations(kRoundTrips)->Unit(benchmark::kMicrosecond)->UseRealTime();

void SettingRoundTripsCore(benchmark::State& state)
{
    const TarvoCore::Action::Canvas canvas;
    timeRoundTrips(state, [&](double width) {
        canvas.setGuideLineWidth(width);
        return canvas.guideLineWidth().get();
    });
}
BENCHMARK(SettingRoundTripsCore)->Iterations(kRoundTrips)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
