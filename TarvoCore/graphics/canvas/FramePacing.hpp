#pragma once
// How a canvas measures its GPU work and paces its frames: the GPU-time
// record of one kind of command buffer, the recent cost of canvas frames,
// and the rule that defers a paced frame while the GPU is behind.
//
//   auto canvasTime = std::make_shared<Canvas::GPUTime>();
//   auto cost = std::make_shared<Canvas::FrameCost>();
//   if (Canvas::shouldDeferPacedFrame(*canvasTime, *cost, Canvas::steadySeconds(), lastPacedDraw)) { ... }
//   Canvas::recordGPUTime(canvasTime, dispatcher);          // before the commit
//   Canvas::recordFrameCost(cost, startSeconds, dispatcher); // canvas passes only
//
// The records are written from command-buffer completion handlers on GPU
// threads while the canvas queue reads them: every field is atomic and no
// lock is shared. Fails only for exhausted memory (installing a handler).

#include "TarvoCore/graphics/renderer/Dispatcher.hpp"

#include <atomic>
#include <cstdint>
#include <memory>

namespace TarvoCore::Graphics::Canvas {

// Command buffers of one kind: how many were submitted and completed, and
// their GPU durations in seconds.
struct GPUTime {
    std::atomic<std::uint64_t> submitted{0};
    std::atomic<std::uint64_t> completed{0};
    std::atomic<double> lastDuration{0.0};
    std::atomic<double> totalDuration{0.0};

    // What the completion handler records for one buffer.
    void complete(double duration) noexcept;
};

// The cost of recent canvas frames, in seconds.
struct FrameCost {
    std::atomic<double> lastCompletion{0.0};
    std::atomic<double> lastCost{0.0};
    // 0 until the first frame completed; then smoothed by a quarter.
    std::atomic<double> smoothedCost{0.0};

    // What the completion handler records for a frame started at `start`
    // that completed at `now` (steady-clock seconds).
    void complete(double now, double start) noexcept;
};

// The steady clock in seconds.
[[nodiscard]] double steadySeconds() noexcept;

// The pacing rule for a paced frame that would draw: defer while more than
// one canvas frame is in flight, or while the smaller recent cost less 4 ms
// exceeds the time since the last paced frame (a NaN lets the frame through).
[[nodiscard]] bool shouldDeferPacedFrame(const GPUTime& canvasTime, const FrameCost& cost, double now,
                                         double lastPacedDraw) noexcept;

// Installs the GPU-time completion on the dispatcher's command buffer, then
// counts the buffer as submitted.
template <typename Backend>
void recordGPUTime(const std::shared_ptr<GPUTime>& time, Renderer::Dispatcher<Backend>& dispatcher) {
    dispatcher.commandBuffer.addCompletedHandler([time, buffer = dispatcher.commandBuffer] {
        time->complete(buffer.gpuEndTime() - buffer.gpuStartTime());
    });
    time->submitted.fetch_add(1);
}

// Installs the frame-cost completion of a canvas pass started at `start`.
template <typename Backend>
void recordFrameCost(const std::shared_ptr<FrameCost>& cost, double start, Renderer::Dispatcher<Backend>& dispatcher) {
    dispatcher.commandBuffer.addCompletedHandler([cost, start] { cost->complete(steadySeconds(), start); });
}

} // namespace TarvoCore::Graphics::Canvas
