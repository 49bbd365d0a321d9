#pragma once
// What a canvas reports of its frames: the record `frameStatistics`
// answers and the stage clock of a frame, which keeps a copy of the
// document controller's counters as the frame last took them.
//
//   Canvas::FrameClock clock;                    // stamped at construction
//   clock.beginFrame();                          // idle time since the last frame
//   clock.stage(clock.merge); ... clock.stage(clock.canvas);
//   clock.endFrame();                            // totals and the frame count
//   Canvas::FrameStatistics s = clock.statistics(assets, document, canvas);
//
// Stage durations are nanoseconds of the steady clock between stage
// boundaries; the totals are seconds since the clock was made. Nothing here
// fails; one thread (the canvas queue) uses a clock.

#include "TarvoCore/graphics/canvas/FramePacing.hpp"
#include "TarvoCore/graphics/document/controller/FrameCounters.hpp"

#include <array>
#include <chrono>
#include <cstdint>

namespace TarvoCore::Graphics::Canvas {

struct FrameStatistics {
    std::uint64_t frameNumber = 0;
    double mergeSeconds = 0.0;
    double updateSeconds = 0.0;
    double querySeconds = 0.0;
    double documentSeconds = 0.0;
    double canvasSeconds = 0.0;
    double frameSeconds = 0.0;
    double totalMergeSeconds = 0.0;
    double totalUpdateSeconds = 0.0;
    double totalQuerySeconds = 0.0;
    double totalDocumentSeconds = 0.0;
    double totalCanvasSeconds = 0.0;
    double planSeconds = 0.0;
    double totalPlanSeconds = 0.0;
    // Plan surfaces, plan passes, masks made and reused, tiles rendered and
    // the transient allocator's three figures.
    std::array<std::uint64_t, 8> planStatistics{};
    double resolutionScale = 1.0;
    std::int64_t detailLevel = 0;
    double rasterScale = 1.0;
    std::uint64_t tilesNeeded = 0;
    std::uint64_t tilesRendered = 0;
    std::uint64_t totalTilesRendered = 0;
    std::uint64_t tilesHeld = 0;
    std::uint64_t heldTileBytes = 0;
    std::array<std::uint64_t, 7> instancePoolStatistics{};
    std::uint64_t includeLoadsPending = 0;
    std::uint64_t assetsSubmitted = 0;
    std::uint64_t documentSubmitted = 0;
    std::uint64_t canvasSubmitted = 0;
    std::uint64_t assetsCompleted = 0;
    std::uint64_t documentCompleted = 0;
    std::uint64_t canvasCompleted = 0;
    double assetsLastGPUSeconds = 0.0;
    double documentLastGPUSeconds = 0.0;
    double canvasLastGPUSeconds = 0.0;
    double assetsTotalGPUSeconds = 0.0;
    double documentTotalGPUSeconds = 0.0;
    double canvasTotalGPUSeconds = 0.0;
};

// The stage clock and the cumulative figures of a canvas's frames.
class FrameClock {
public:
    enum Stage : std::uint8_t { idle, merge, update, query, document, canvas, stageCount };

    FrameClock() noexcept : lastStamp(std::chrono::steady_clock::now()) {}

    // The idle stage: the time since the previous frame's last boundary.
    void beginFrame() noexcept { stage(idle); }
    // Stores the time since the last boundary as the stage's duration.
    void stage(Stage which) noexcept;
    // Sums the stages, adds them and the plan seconds to the totals, and
    // counts the frame.
    void endFrame() noexcept;

    // Called at the start of the query stage.
    void resetPlanSeconds() noexcept { planSeconds = 0.0; }
    // Takes a copy of the document controller's counters: the plan counters
    // only when they counted plan surfaces, the rendered tiles only when
    // some were rendered (those are also added to the total); their plan
    // seconds are added to the frame's.
    void takeSnapshot(const Document::FrameCounters& counters) noexcept;

    [[nodiscard]] std::uint64_t frameNumber() const noexcept { return frames; }
    [[nodiscard]] FrameStatistics statistics(const GPUTime& assets, const GPUTime& document,
                                             const GPUTime& canvas) const noexcept;

private:
    std::chrono::steady_clock::time_point lastStamp;
    std::array<std::int64_t, stageCount> durations{};
    std::int64_t frameDuration = 0;
    std::array<double, stageCount> totals{};
    double planSeconds = 0.0;
    double totalPlanSeconds = 0.0;
    Document::FrameCounters snapshot{};
    std::uint64_t totalTilesRendered = 0;
    std::uint64_t frames = 0;
};

} // namespace TarvoCore::Graphics::Canvas
