#include "TarvoCore/graphics/canvas/FrameStatistics.hpp"

namespace TarvoCore::Graphics::Canvas {

void FrameClock::stage(Stage which) noexcept {
    const auto now = std::chrono::steady_clock::now();
    durations[which] = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastStamp).count();
    lastStamp = now;
}

void FrameClock::endFrame() noexcept {
    frameDuration = 0;
    for (std::size_t i = 0; i < stageCount; ++i) {
        frameDuration += durations[i];
        if (i != idle) {
            totals[i] += static_cast<double>(durations[i]) / 1e9;
        }
    }
    totalPlanSeconds += planSeconds;
    ++frames;
}

void FrameClock::takeSnapshot(const RenderStatisticsSnapshot& block, double blockPlanSeconds) noexcept {
    const std::array<std::uint64_t, 8> plans = snapshot.planStatistics;
    const std::uint64_t rendered = snapshot.tilesRendered;
    snapshot = block;
    if (block.planStatistics[0] == 0) {
        snapshot.planStatistics = plans;
    }
    if (block.tilesRendered == 0) {
        snapshot.tilesRendered = rendered;
    }
    totalTilesRendered += block.tilesRendered;
    planSeconds += blockPlanSeconds;
}

FrameStatistics FrameClock::statistics(const GPUTime& assetsTime, const GPUTime& documentTime,
                                       const GPUTime& canvasTime) const noexcept {
    const auto seconds = [](std::int64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; };
    FrameStatistics s;
    s.frameNumber = frames;
    s.mergeSeconds = seconds(durations[merge]);
    s.updateSeconds = seconds(durations[update]);
    s.querySeconds = seconds(durations[query]);
    s.documentSeconds = seconds(durations[document]);
    s.canvasSeconds = seconds(durations[canvas]);
    s.frameSeconds = seconds(frameDuration);
    s.totalMergeSeconds = totals[merge];
    s.totalUpdateSeconds = totals[update];
    s.totalQuerySeconds = totals[query];
    s.totalDocumentSeconds = totals[document];
    s.totalCanvasSeconds = totals[canvas];
    s.planSeconds = planSeconds;
    s.totalPlanSeconds = totalPlanSeconds;
    s.planStatistics = snapshot.planStatistics;
    s.resolutionScale = snapshot.resolutionScale;
    s.detailLevel = snapshot.detailLevel;
    s.rasterScale = snapshot.rasterScale;
    s.tilesNeeded = snapshot.tilesNeeded;
    s.tilesRendered = snapshot.tilesRendered;
    s.totalTilesRendered = totalTilesRendered;
    s.tilesHeld = snapshot.tilesHeld;
    s.heldTileBytes = snapshot.heldTileBytes;
    s.instancePoolStatistics = snapshot.instancePoolStatistics;
    s.includeLoadsPending = snapshot.includeLoadsPending;
    s.assetsSubmitted = assetsTime.submitted.load();
    s.documentSubmitted = documentTime.submitted.load();
    s.canvasSubmitted = canvasTime.submitted.load();
    s.assetsCompleted = assetsTime.completed.load();
    s.documentCompleted = documentTime.completed.load();
    s.canvasCompleted = canvasTime.completed.load();
    s.assetsLastGPUSeconds = assetsTime.lastDuration.load();
    s.documentLastGPUSeconds = documentTime.lastDuration.load();
    s.canvasLastGPUSeconds = canvasTime.lastDuration.load();
    s.assetsTotalGPUSeconds = assetsTime.totalDuration.load();
    s.documentTotalGPUSeconds = documentTime.totalDuration.load();
    s.canvasTotalGPUSeconds = canvasTime.totalDuration.load();
    return s;
}

} // namespace TarvoCore::Graphics::Canvas
