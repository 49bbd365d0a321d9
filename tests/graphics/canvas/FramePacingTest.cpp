#include "TarvoCore/graphics/canvas/FramePacing.hpp"

#include "TarvoCore/graphics/canvas/FrameStatistics.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;

TEST(FramePacingTest, PacingRuleDefersWhileTheCostExceedsTheElapsedTime) {
    Canvas::GPUTime canvasTime;
    Canvas::FrameCost cost;
    // No completed frame yet: both costs are 0 and nothing is deferred.
    EXPECT_FALSE(Canvas::shouldDeferPacedFrame(canvasTime, cost, 100.0, 100.0));

    cost.lastCost = 0.030;
    cost.smoothedCost = 0.020;
    EXPECT_TRUE(Canvas::shouldDeferPacedFrame(canvasTime, cost, 100.010, 100.0));
    EXPECT_FALSE(Canvas::shouldDeferPacedFrame(canvasTime, cost, 100.020, 100.0));

    // Two canvas frames in flight defer whatever the cost.
    cost.lastCost = 0.0;
    canvasTime.submitted = 3;
    canvasTime.completed = 1;
    EXPECT_TRUE(Canvas::shouldDeferPacedFrame(canvasTime, cost, 200.0, 100.0));
    canvasTime.completed = 2;
    EXPECT_FALSE(Canvas::shouldDeferPacedFrame(canvasTime, cost, 200.0, 100.0));

    // A NaN cost lets the frame through.
    cost.lastCost = std::nan("");
    cost.smoothedCost = std::nan("");
    EXPECT_FALSE(Canvas::shouldDeferPacedFrame(canvasTime, cost, 100.0, 100.0));
}

TEST(FramePacingTest, FrameCostSmoothsByAQuarterAndCountsFromThePreviousCompletion) {
    Canvas::FrameCost cost;
    cost.complete(0.020, 0.0);
    EXPECT_DOUBLE_EQ(cost.lastCost.load(), 0.020);
    EXPECT_DOUBLE_EQ(cost.smoothedCost.load(), 0.020);
    cost.complete(0.060, 0.0);  // started before the last completion: counts from it
    EXPECT_NEAR(cost.lastCost.load(), 0.040, 1e-12);
    EXPECT_NEAR(cost.smoothedCost.load(), 0.025, 1e-12);
}

TEST(FramePacingTest, GPUTimeRecordsTheCompletionOfItsBuffer) {
    const auto device = Backend::makeDevice();
    const auto queue = device.makeCommandQueue({"pacing", 16});
    auto time = std::make_shared<Canvas::GPUTime>();
    Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer({"Draw Assets 0", false, 0}));
    Canvas::recordGPUTime(time, dispatcher);
    EXPECT_EQ(time->submitted.load(), 1u);
    const auto buffer = dispatcher.commandBuffer;
    dispatcher.commit();
    buffer.waitUntilCompleted();
    EXPECT_EQ(time->completed.load(), 1u);
    EXPECT_GE(time->lastDuration.load(), 0.0);
    EXPECT_DOUBLE_EQ(time->totalDuration.load(), time->lastDuration.load());
}

TEST(FrameStatisticsTest, ANewClockReportsFrameZeroAndUnitScales) {
    const Canvas::FrameClock clock;
    const Canvas::GPUTime none;
    const Canvas::FrameStatistics s = clock.statistics(none, none, none);
    EXPECT_EQ(s.frameNumber, 0u);
    EXPECT_EQ(s.resolutionScale, 1.0);
    EXPECT_EQ(s.rasterScale, 1.0);
    EXPECT_EQ(s.frameSeconds, 0.0);
    EXPECT_EQ(s.totalTilesRendered, 0u);
    EXPECT_EQ(s.canvasSubmitted, 0u);
}

TEST(FrameStatisticsTest, SnapshotsKeepEarlierPlanCountersAndTiles) {
    Canvas::FrameClock clock;
    clock.beginFrame();
    clock.resetPlanSeconds();
    TarvoCore::Graphics::Document::FrameCounters block;
    block.render.planSurfaces = 4;
    block.render.planPasses = 1;
    block.render.masksReused = 2;
    block.render.tilesRendered = 3;
    block.render.planSeconds = 0.5;
    clock.takeSnapshot(block);
    TarvoCore::Graphics::Document::FrameCounters empty;
    empty.pages.tilesNeeded = 7;
    empty.render.planSeconds = 0.25;
    clock.takeSnapshot(empty);
    for (auto stage : {Canvas::FrameClock::merge, Canvas::FrameClock::update, Canvas::FrameClock::query,
                       Canvas::FrameClock::document, Canvas::FrameClock::canvas}) {
        clock.stage(stage);
    }
    clock.endFrame();
    const Canvas::GPUTime none;
    const Canvas::FrameStatistics s = clock.statistics(none, none, none);
    EXPECT_EQ(s.frameNumber, 1u);
    EXPECT_EQ(s.planStatistics, (std::array<std::uint64_t, 8>{4, 1, 0, 2, 3, 0, 0, 0}));
    EXPECT_EQ(s.tilesRendered, 3u);
    EXPECT_EQ(s.tilesNeeded, 7u);
    EXPECT_EQ(s.totalTilesRendered, 3u);
    EXPECT_DOUBLE_EQ(s.planSeconds, 0.75);
    EXPECT_DOUBLE_EQ(s.totalPlanSeconds, 0.75);
    EXPECT_GE(s.frameSeconds, s.mergeSeconds + s.canvasSeconds);
}

} // namespace
