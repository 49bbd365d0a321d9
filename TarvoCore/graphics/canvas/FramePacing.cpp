/*
 * Completion handlers feed running GPU times and frame costs into atomics, from which the pacing
 * rule decides whether the next paced frame waits.
 */
#include "TarvoCore/graphics/canvas/FramePacing.hpp"

#include <algorithm>
#include <chrono>

namespace TarvoCore::Graphics::Canvas {

void GPUTime::complete(double duration) noexcept {
    lastDuration.exchange(duration);
    double total = totalDuration.load();
    // A failed exchange reloads total, so additions from concurrent handlers are not lost.
    while (!totalDuration.compare_exchange_weak(total, total + duration)) {
    }
    completed.fetch_add(1);
}

void FrameCost::complete(double now, double start) noexcept {
    const double previous = lastCompletion.exchange(now);
    // Counts from the later of start and previous completion, leaving out time queued behind
    // another frame: start 1.000, previous 1.010, now 1.018 costs 8 ms.
    const double cost = now - std::max(previous, start);
    lastCost.store(cost);
    const double smoothed = smoothedCost.load();
    smoothedCost.store(smoothed == 0.0 ? cost : smoothed + (cost - smoothed) * 0.25);
}

double steadySeconds() noexcept {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) / 1e9;
}

bool shouldDeferPacedFrame(const GPUTime& canvasTime, const FrameCost& cost, double now,
                           double lastPacedDraw) noexcept {
    const std::uint64_t submitted = canvasTime.submitted.load();
    const std::uint64_t completed = canvasTime.completed.load();
    // The first comparison prevents unsigned wrap-around, as a buffer may complete before it is
    // counted as submitted.
    if (submitted > completed && submitted - completed > 1) {
        return true;
    }
    const double m = std::min(cost.lastCost.load(), cost.smoothedCost.load());
    const double elapsed = now - lastPacedDraw;
    // Costs of 20 and 14 ms defer until 10 ms have passed.
    return m - 0.004 > elapsed;
}

} // namespace TarvoCore::Graphics::Canvas
