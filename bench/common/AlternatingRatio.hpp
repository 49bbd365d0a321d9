#pragma once
// Runs our code and its peer one after the other on every iteration, on the
// same input, and reports the median time of each and their ratio (ours over
// the peer's) as counters: "ours_us", "peer_us", "ratio". Alternating keeps
// a loaded machine from favouring either side.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace TarvoBench {

template <typename Ours, typename Peer>
void alternate(benchmark::State& state, Ours&& ours, Peer&& peer)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursTimes;
    std::vector<double> peerTimes;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ours();
        const Clock::time_point middle = Clock::now();
        peer();
        const Clock::time_point end = Clock::now();
        oursTimes.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        peerTimes.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
    }
    const auto median = [](std::vector<double>& values) {
        if (values.empty())
            return 0.0;
        const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    };
    const double oursMedian = median(oursTimes);
    const double peerMedian = median(peerTimes);
    state.counters["ours_us"] = oursMedian;
    state.counters["peer_us"] = peerMedian;
    state.counters["ratio"] = peerMedian > 0 ? oursMedian / peerMedian : 0.0;
}

} // namespace TarvoBench
