#include "TarvoCore/api/TarvoCoreActionFrameStatistics.hpp"

TarvoCoreActionFrameStatistics TarvoCoreToFrameStatistics(const TarvoCore::Graphics::Canvas::FrameStatistics& s) noexcept
{
    TarvoCoreActionFrameStatistics r;
    r.frameCount = s.frameNumber;
    r.eventsDuration = s.mergeSeconds;
    r.updateDuration = s.updateSeconds;
    r.assetsPassDuration = s.querySeconds;
    r.documentPassDuration = s.documentSeconds;
    r.canvasPassDuration = s.canvasSeconds;
    r.frameDuration = s.frameSeconds;
    r.totalEventsDuration = s.totalMergeSeconds;
    r.totalUpdateDuration = s.totalUpdateSeconds;
    r.totalAssetsPassDuration = s.totalQuerySeconds;
    r.totalDocumentPassDuration = s.totalDocumentSeconds;
    r.totalCanvasPassDuration = s.totalCanvasSeconds;
    r.planBuildDuration = s.planSeconds;
    r.totalPlanBuildDuration = s.totalPlanSeconds;
    r.planCounters = s.planStatistics;
    TarvoCoreActionDocumentFigures& f = r.documentFigures;
    f.resolutionScale = s.resolutionScale;
    // A level below zero keeps its bits, as the 8-byte member holds them.
    f.detailLevel = static_cast<std::uint64_t>(s.detailLevel);
    f.rasterScale = s.rasterScale;
    f.tilesNeeded = s.tilesNeeded;
    f.tilesRendered = s.tilesRendered;
    f.totalTilesRendered = s.totalTilesRendered;
    f.tilesHeld = s.tilesHeld;
    f.heldTileBytes = s.heldTileBytes;
    f.instancePool = s.instancePoolStatistics;
    f.includeLoadsPending = s.includeLoadsPending;
    r.gpuSubmitted = {s.assetsSubmitted, s.documentSubmitted, s.canvasSubmitted};
    r.gpuCompleted = {s.assetsCompleted, s.documentCompleted, s.canvasCompleted};
    r.gpuLastDuration = {s.assetsLastGPUSeconds, s.documentLastGPUSeconds, s.canvasLastGPUSeconds};
    r.gpuTotalDuration = {s.assetsTotalGPUSeconds, s.documentTotalGPUSeconds, s.canvasTotalGPUSeconds};
    return r;
}
