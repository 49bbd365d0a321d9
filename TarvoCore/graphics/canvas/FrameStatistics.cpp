/*
 * Times the stages of a canvas frame and gathers the figures reported about it. Each stage call
 * closes the interval opened by the previous one, endFrame folds the stored durations into running
 * totals, and takeSnapshot merges in the document controller's counters. statistics only reads
 * this state, adding the GPU times passed to it. Durations stay integer nanoseconds until they are
 * totalled or reported as seconds.
 */
#include "TarvoCore/graphics/canvas/FrameStatistics.hpp"

namespace TarvoCore::Graphics::Canvas {

// Name the stage that has just finished, not the one about to start. The duration is overwritten,
// so a stage closed twice in a frame keeps only its second interval, and one left out still holds
// its value from an earlier frame.
void FrameClock::stage(Stage which) noexcept {
    const auto now = std::chrono::steady_clock::now();
    durations[which] = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastStamp).count();
    lastStamp = now;
}

void FrameClock::endFrame() noexcept {
    // Idle time counts towards the frame but not towards the totals: 10 ms idle and 6 ms of work
    // give a 16 ms frame, while the totals grow by 6 ms.
    frameDuration = 0;
    for (std::size_t i = 0; i < stageCount; ++i) {
        frameDuration += durations[i];
        if (i != idle) {
            totals[i] += static_cast<double>(durations[i]) / 1e9;
        }
    }
    // planSeconds is not cleared here, so resetPlanSeconds has to run in each frame or the same
    // seconds are added again.
    totalPlanSeconds += planSeconds;
    ++frames;
}

void FrameClock::takeSnapshot(const Document::FrameCounters& counters) noexcept {
    // Copied before the assignment below overwrites it, so that a frame which planned or rendered
    // nothing still reports the last real figures.
    const Document::RenderCounters kept = snapshot.render;
    snapshot = counters;
    Document::RenderCounters& render = snapshot.render;
    if (counters.render.planSurfaces == 0) {
        render.planSurfaces = kept.planSurfaces;
        render.planPasses = kept.planPasses;
        render.masksMade = kept.masksMade;
        render.masksReused = kept.masksReused;
        render.transientHeapBytes = kept.transientHeapBytes;
        render.transientPeakBytes = kept.transientPeakBytes;
        render.transientDeclaredBytes = kept.transientDeclaredBytes;
    }
    if (counters.render.tilesRendered == 0) {
        render.tilesRendered = kept.tilesRendered;
    }
    // Adds the incoming count, not the restored one: after 12 tiles and then 0, the snapshot still
    // shows 12 and the total stays 12.
    totalTilesRendered += counters.render.tilesRendered;
    planSeconds += counters.render.planSeconds;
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
    // Set only by endFrame, so a call in mid-frame pairs new stage durations with the previous
    // frame's sum.
    s.frameSeconds = seconds(frameDuration);
    s.totalMergeSeconds = totals[merge];
    s.totalUpdateSeconds = totals[update];
    s.totalQuerySeconds = totals[query];
    s.totalDocumentSeconds = totals[document];
    s.totalCanvasSeconds = totals[canvas];
    s.planSeconds = planSeconds;
    s.totalPlanSeconds = totalPlanSeconds;
    const Document::RenderCounters& render = snapshot.render;
    const Document::PageCounters& pages = snapshot.pages;
    // Readers find these by position, so the order must stay fixed.
    s.planStatistics = {render.planSurfaces,       render.planPasses,         render.masksMade,
                        render.masksReused,        render.tilesRendered,      render.transientHeapBytes,
                        render.transientPeakBytes, render.transientDeclaredBytes};
    s.resolutionScale = pages.resolutionScale;
    s.detailLevel = pages.detailLevel;
    s.rasterScale = pages.rasterScale;
    s.tilesNeeded = pages.tilesNeeded;
    s.tilesRendered = render.tilesRendered;
    s.totalTilesRendered = totalTilesRendered;
    s.tilesHeld = pages.tilesHeld;
    s.heldTileBytes = pages.heldTileBytes;
    s.instancePoolStatistics = render.instancePoolStatistics;
    s.includeLoadsPending = render.includeLoadsPending;
    // Each figure is loaded separately, so together they need not describe a single moment.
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
