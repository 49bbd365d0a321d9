// The zoom levels: the next level up and down, the nearest by log2
// distance, and the range of the zooms to a scale or by a delta.

#include "TarvoCore/graphics/canvas/events/ZoomSteps.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;

TEST(ZoomStepsTest, StepsInOutAndNearest) {
    const struct {
        double unit, zoom, in, out, nearest;
    } cases[] = {
        {2.0, 2.0, 3.0, 1.5, 2.0},
        // No level 48: 64 follows 32; 40 is nearer 32 on a log2 scale.
        {1.0, 40.0, 64.0, 32.0, 32.0},
        // Above the top and below the bottom.
        {1.0, 200.0, 128.0, 128.0, 128.0},
        {1.0, 0.1, 0.125, 0.125, 0.125},
        {1.0, 128.0, 128.0, 64.0, 128.0},
        {1.0, 0.125, 0.1875, 0.125, 0.125},
        {1.0, 0.7, 0.75, 0.5, 0.75},
        {1.0, 2.9, 3.0, 2.0, 3.0},
        // The levels scale with the display scale.
        {2.0, 256.0, 256.0, 128.0, 256.0},
        {0.5, 1.0, 1.5, 0.75, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zoomStepIn(c.zoom, c.unit), c.in) << c.unit << " " << c.zoom;
        EXPECT_EQ(zoomStepOut(c.zoom, c.unit), c.out) << c.unit << " " << c.zoom;
        EXPECT_EQ(zoomStepNearest(c.zoom, c.unit), c.nearest) << c.unit << " " << c.zoom;
    }
}

TEST(ZoomStepsTest, AZoomAtTheGeometricMeanTakesTheLargerLevel) {
    // 2^5.5 lies exactly halfway between 32 and 64 on a log2 scale.
    EXPECT_EQ(zoomStepNearest(std::exp2(5.5), 1.0), 64.0);
    // Just below the middle the smaller level wins.
    EXPECT_EQ(zoomStepNearest(std::exp2(5.4999), 1.0), 32.0);
}

TEST(ZoomStepsTest, ClampZoomKeepsToAnEighthAndOneHundredTwentyEightTimesTheUnit) {
    const struct {
        double zoom, unit, expected;
    } cases[] = {
        {1000.0 * 2.0, 2.0, 256.0},
        {0.0, 2.0, 0.25},
        {-3.0, 1.0, 0.125},
        {200.0, 1.0, 128.0},
        {5.0, 1.0, 5.0},
        {std::numeric_limits<double>::infinity(), 1.0, 128.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clampZoom(c.zoom, c.unit), c.expected) << c.zoom;
    }
    EXPECT_TRUE(std::isnan(clampZoom(std::numeric_limits<double>::quiet_NaN(), 1.0)));
}

} // namespace
