/*
 * Checks the conversion of the core's frame statistics into the flat record given to clients. One
 * helper fills a core record with fifty distinct numbers, and the main test looks for each of them
 * at its place in the result, so a swapped, dropped or repeated member shows up as a wrong number.
 * Further tests fix the byte offsets of the client record, the treatment of a negative level and
 * the values of a fresh record. A new member needs a number in the helper, a check in the main
 * test and, if it shifts later members, new offsets.
 */
#include "TarvoCore/api/TarvoCoreActionFrameStatistics.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

using Core = TarvoCore::Graphics::Canvas::FrameStatistics;

// Fifty distinct values in the core record's member order: counts n, durations n + 0.5.
[[nodiscard]] Core numbered()
{
    Core s;
    s.frameNumber = 1;
    s.mergeSeconds = 2.5;
    s.updateSeconds = 3.5;
    s.querySeconds = 4.5;
    s.documentSeconds = 5.5;
    s.canvasSeconds = 6.5;
    s.frameSeconds = 7.5;
    s.totalMergeSeconds = 8.5;
    s.totalUpdateSeconds = 9.5;
    s.totalQuerySeconds = 10.5;
    s.totalDocumentSeconds = 11.5;
    s.totalCanvasSeconds = 12.5;
    s.planSeconds = 13.5;
    s.totalPlanSeconds = 14.5;
    // The list fills the members in declaration order, so reordering that struct changes which
    // counter each number lands in.
    s.planStatistics = {15, 16, 17, 18, 19, 20, 21, 22};
    s.resolutionScale = 23.5;
    s.detailLevel = 24;
    s.rasterScale = 25.5;
    s.tilesNeeded = 26;
    s.tilesRendered = 27;
    s.totalTilesRendered = 28;
    s.tilesHeld = 29;
    s.heldTileBytes = 30;
    s.instancePoolStatistics = {31, 32, 33, 34, 35, 36, 37};
    s.includeLoadsPending = 38;
    s.assetsSubmitted = 39;
    s.documentSubmitted = 40;
    s.canvasSubmitted = 41;
    s.assetsCompleted = 42;
    s.documentCompleted = 43;
    s.canvasCompleted = 44;
    s.assetsLastGPUSeconds = 45.5;
    s.documentLastGPUSeconds = 46.5;
    s.canvasLastGPUSeconds = 47.5;
    s.assetsTotalGPUSeconds = 48.5;
    s.documentTotalGPUSeconds = 49.5;
    s.canvasTotalGPUSeconds = 50.5;
    return s;
}

TEST(TarvoCoreToFrameStatistics, PutsEachOfFiftyValuesAtItsMember)
{
    const TarvoCoreActionFrameStatistics r = TarvoCoreToFrameStatistics(numbered());
    EXPECT_EQ(r.frameCount, 1u);
    // Several members change name on the way: merge becomes events, query becomes the assets pass
    // and plan becomes plan build. The numbers, not the names, show which belongs to which.
    EXPECT_EQ(r.eventsDuration, 2.5);
    EXPECT_EQ(r.updateDuration, 3.5);
    EXPECT_EQ(r.assetsPassDuration, 4.5);
    EXPECT_EQ(r.documentPassDuration, 5.5);
    EXPECT_EQ(r.canvasPassDuration, 6.5);
    EXPECT_EQ(r.frameDuration, 7.5);
    EXPECT_EQ(r.totalEventsDuration, 8.5);
    EXPECT_EQ(r.totalUpdateDuration, 9.5);
    EXPECT_EQ(r.totalAssetsPassDuration, 10.5);
    EXPECT_EQ(r.totalDocumentPassDuration, 11.5);
    EXPECT_EQ(r.totalCanvasPassDuration, 12.5);
    EXPECT_EQ(r.planBuildDuration, 13.5);
    EXPECT_EQ(r.totalPlanBuildDuration, 14.5);
    EXPECT_EQ(r.planCounters, (std::array<std::uint64_t, 8>{15, 16, 17, 18, 19, 20, 21, 22}));
    const TarvoCoreActionDocumentFigures& f = r.documentFigures;
    EXPECT_EQ(f.resolutionScale, 23.5);
    EXPECT_EQ(f.detailLevel, 24u);
    EXPECT_EQ(f.rasterScale, 25.5);
    EXPECT_EQ(f.tilesNeeded, 26u);
    EXPECT_EQ(f.tilesRendered, 27u);
    EXPECT_EQ(f.totalTilesRendered, 28u);
    EXPECT_EQ(f.tilesHeld, 29u);
    EXPECT_EQ(f.heldTileBytes, 30u);
    EXPECT_EQ(f.instancePool, (std::array<std::uint64_t, 7>{31, 32, 33, 34, 35, 36, 37}));
    EXPECT_EQ(f.includeLoadsPending, 38u);
    // Three separate core members are gathered into one array in the order assets, document,
    // canvas; the other GPU arrays use the same order.
    EXPECT_EQ(r.gpuSubmitted, (std::array<std::uint64_t, 3>{39, 40, 41}));
    EXPECT_EQ(r.gpuCompleted, (std::array<std::uint64_t, 3>{42, 43, 44}));
    EXPECT_EQ(r.gpuLastDuration, (std::array<double, 3>{45.5, 46.5, 47.5}));
    EXPECT_EQ(r.gpuTotalDuration, (std::array<double, 3>{48.5, 49.5, 50.5}));
}

TEST(TarvoCoreToFrameStatistics, LaysTheMembersOutInTheirOrder)
{
    // frameCount first, the durations from offset 8, the figures from
    // member 22, the GPU figures last.
    EXPECT_EQ(offsetof(TarvoCoreActionFrameStatistics, frameCount), 0u);
    EXPECT_EQ(offsetof(TarvoCoreActionFrameStatistics, eventsDuration), 8u);
    // One count and thirteen durations come first, which makes 14 members of 8 bytes.
    EXPECT_EQ(offsetof(TarvoCoreActionFrameStatistics, planCounters), 14u * 8u);
    EXPECT_EQ(offsetof(TarvoCoreActionFrameStatistics, documentFigures), 22u * 8u);
    // The eight plan counters end at member 22. The figures add 8 single values, 7 pool counters
    // and the pending loads, 16 in all, so the GPU arrays start at 22 + 16 = 38.
    EXPECT_EQ(offsetof(TarvoCoreActionFrameStatistics, gpuSubmitted), 38u * 8u);
    // Three arrays of three values precede this one: 38 + 9 = 47.
    EXPECT_EQ(offsetof(TarvoCoreActionFrameStatistics, gpuTotalDuration), 47u * 8u);
}

TEST(TarvoCoreToFrameStatistics, KeepsTheBitsOfANegativeLevel)
{
    Core s;
    s.detailLevel = -2;
    // The client member is unsigned, so -2 arrives as 2^64 - 2. Casting it back to a signed 64-bit
    // integer recovers the level.
    EXPECT_EQ(TarvoCoreToFrameStatistics(s).documentFigures.detailLevel, 0xFFFF'FFFF'FFFF'FFFEull);
}

TEST(TarvoCoreToFrameStatistics, ANewRecordHasNoFrameAndUnitScales)
{
    const TarvoCoreActionFrameStatistics r = TarvoCoreToFrameStatistics(Core{});
    EXPECT_EQ(r.frameCount, 0u);
    // Both scales start at 1 and not 0, so a record read before the first frame describes unscaled
    // output.
    EXPECT_EQ(r.documentFigures.resolutionScale, 1.0);
    EXPECT_EQ(r.documentFigures.rasterScale, 1.0);
}

} // namespace
