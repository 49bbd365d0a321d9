#pragma once
// What a canvas reports of its frames, as clients read it: fifty 8-byte
// members in a fixed order (durations in seconds, counts unsigned), and
// the conversion from the canvas's own record, member by member.
//
//   TarvoCoreActionFrameStatistics s = TarvoCoreToFrameStatistics(controller.frameStatistics());
//   s.frameCount;              // frames that completed the canvas pass
//   s.planCounters[0];         // plan steps of the last render that had some
//   s.gpuTotalDuration[2];     // summed GPU seconds of the canvas pass
//
// The last frame is the most recent one that completed the canvas pass.
// The GPU members are written by completion handlers and read without
// waiting, so a record may show more submitted than completed buffers.
//
// Failure contract: nothing throws; the conversion holds no state.

#include "TarvoCore/graphics/canvas/FrameStatistics.hpp"

#include <array>
#include <cstdint>

// The document pass's figures (members 22 to 37): what each counts is the
// document controller's business.
struct TarvoCoreActionDocumentFigures {
    double resolutionScale = 0.0;
    std::uint64_t detailLevel = 0;
    double rasterScale = 0.0;
    std::uint64_t tilesNeeded = 0;
    // Kept from the last pass that reported one, and its running sum.
    std::uint64_t tilesRendered = 0;
    std::uint64_t totalTilesRendered = 0;
    std::uint64_t tilesHeld = 0;
    std::uint64_t heldTileBytes = 0;
    std::array<std::uint64_t, 7> instancePool{};
    // Flagged entries of the include table.
    std::uint64_t includeLoadsPending = 0;
};

struct TarvoCoreActionFrameStatistics {
    std::uint64_t frameCount = 0;
    // The last frame's stages.
    double eventsDuration = 0.0;
    double updateDuration = 0.0;
    double assetsPassDuration = 0.0;
    double documentPassDuration = 0.0;
    double canvasPassDuration = 0.0;
    // From the end of the frame before to the frame's own end, idle time included.
    double frameDuration = 0.0;
    // The sums of the stages over all frames.
    double totalEventsDuration = 0.0;
    double totalUpdateDuration = 0.0;
    double totalAssetsPassDuration = 0.0;
    double totalDocumentPassDuration = 0.0;
    double totalCanvasPassDuration = 0.0;
    double planBuildDuration = 0.0;
    double totalPlanBuildDuration = 0.0;
    // Plan steps, draw items in them, and six further plan counters.
    std::array<std::uint64_t, 8> planCounters{};
    TarvoCoreActionDocumentFigures documentFigures{};
    // Per pass: assets, document, canvas.
    std::array<std::uint64_t, 3> gpuSubmitted{};
    std::array<std::uint64_t, 3> gpuCompleted{};
    std::array<double, 3> gpuLastDuration{};
    std::array<double, 3> gpuTotalDuration{};
};

static_assert(sizeof(TarvoCoreActionFrameStatistics) == 50 * 8, "fifty 8-byte members");

[[nodiscard]] TarvoCoreActionFrameStatistics
TarvoCoreToFrameStatistics(const TarvoCore::Graphics::Canvas::FrameStatistics& statistics) noexcept;
