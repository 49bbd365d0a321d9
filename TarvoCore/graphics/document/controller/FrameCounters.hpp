#pragma once
// The statistics a document controller gathers while it draws, which the
// frame loop reads and copies into the canvas's frame statistics.
//
//   controller.frameCounters.render = {};                  // a query or pass starts
//   ... drawLayerSurfaces(...) ...
//   statistics.planSeconds += controller.frameCounters.render.planSeconds;
//
// Plain values; nothing here fails.

#include <array>
#include <cstdint>

namespace TarvoCore::Graphics::Document {

// What plan building, the transient allocator and the instance pool fill;
// cleared at the start of every query and document pass.
struct RenderCounters {
    double planSeconds = 0.0;
    // Plans' surfaces and passes (summed over their surfaces).
    std::uint64_t planSurfaces = 0;
    std::uint64_t planPasses = 0;
    std::uint64_t masksMade = 0;
    std::uint64_t masksReused = 0;
    // The transient allocator's figures at the end of its frame.
    std::uint64_t transientHeapBytes = 0;
    std::uint64_t transientPeakBytes = 0;
    std::uint64_t transientDeclaredBytes = 0;
    std::uint64_t tilesRendered = 0;
    std::array<std::uint64_t, 7> instancePoolStatistics{};
    std::uint64_t includeLoadsPending = 0;
};

// What the frame loop records about the pages it drew.
struct PageCounters {
    double resolutionScale = 1.0;
    double rasterScale = 1.0;
    std::int64_t detailLevel = 0;
    std::uint64_t tilesNeeded = 0;
    std::uint64_t tilesHeld = 0;
    std::uint64_t heldTileBytes = 0;
};

struct FrameCounters {
    RenderCounters render{};
    PageCounters pages{};
};

} // namespace TarvoCore::Graphics::Document
