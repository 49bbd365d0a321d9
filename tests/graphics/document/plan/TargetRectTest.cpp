/*
 * Pins the integer arithmetic of TargetRect, given as x, y, width and height: intersection, union,
 * growing, moving, clipping and counting pixels, above all for empty rectangles and edges at the
 * 32-bit limits.
 */
#include "TarvoCore/graphics/document/plan/TargetRect.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using TarvoCore::Graphics::Document::Plan::TargetRect;
using TarvoCore::Graphics::Document::Plan::int2;

constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t minInt = std::numeric_limits<std::int32_t>::min();

TEST(TargetRectTest, IntersectionsAndUnions) {
    struct Case {
        TargetRect a, b, intersection, united;
    };
    // Rectangles that only share an edge do not intersect, and an empty intersection is always all
    // zeros here. A zero or negative extent makes a rectangle empty, and a union then ignores it,
    // position included.
    Case const cases[] = {
        {{0, 0, 100, 50}, {90, 40, 20, 20}, {90, 40, 10, 10}, {0, 0, 110, 60}},
        {{0, 0, 100, 50}, {200, 0, 5, 5}, {0, 0, 0, 0}, {0, 0, 205, 50}},
        {{0, 0, 100, 50}, {100, 0, 5, 5}, {0, 0, 0, 0}, {0, 0, 105, 50}},
        {{5, 5, 0, 10}, {0, 0, 20, 20}, {0, 0, 0, 0}, {0, 0, 20, 20}},
        {{-10, -10, 5, 5}, {7, 8, -1, 3}, {0, 0, 0, 0}, {-10, -10, 5, 5}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.a.intersected(c.b), c.intersection) << c.a.x << " " << c.b.x;
        EXPECT_EQ(c.a.united(c.b), c.united) << c.a.x << " " << c.b.x;
    }
}

// Edges near the integer limits are computed in 64 bits and clamped, so a
// box never wraps into a small or negative rectangle.
TEST(TargetRectTest, NearTheLimitsNothingWraps) {
    TargetRect const wide{maxInt - 10, 0, 100, 10};
    // The right edge, maxInt + 95, is clamped to maxInt, which leaves a width of 15 from maxInt -
    // 15.
    EXPECT_EQ(wide.grown({5, 5}), (TargetRect{maxInt - 15, -5, 15, 20}));
    EXPECT_EQ(wide.moved({100, 0}), (TargetRect{maxInt, 0, 0, 10}));
    EXPECT_TRUE(wide.moved({100, 0}).empty());
    TargetRect const low{minInt + 5, minInt + 5, 10, 10};
    EXPECT_EQ(low.grown({10, 10}), (TargetRect{minInt, minInt, 25, 25}));
    TargetRect const huge{minInt, minInt, maxInt, maxInt};
    // The union would span 2^32 - 1 columns, more than a width can hold, so the corner stays and
    // the extent is clamped.
    EXPECT_EQ(huge.united(TargetRect{maxInt - 1, maxInt - 1, 1, 1}), (TargetRect{minInt, minInt, maxInt, maxInt}));
    EXPECT_EQ(huge.grown({maxInt, maxInt}), (TargetRect{minInt, minInt, maxInt, maxInt}));
    // An empty rectangle stays empty instead of growing to 8 x 8.
    EXPECT_EQ(TargetRect{}.grown({4, 4}), TargetRect{});
}

TEST(TargetRectTest, ClippingAndPixels) {
    EXPECT_EQ((TargetRect{-5, -5, 20, 20}).clippedTo({10, 8}), (TargetRect{0, 0, 10, 8}));
    // The product exceeds 2^32, so the count needs 64 bits.
    EXPECT_EQ((TargetRect{0, 0, 70000, 70000}).pixels(), 4900000000ULL);
    EXPECT_EQ((TargetRect{0, 0, -3, 5}).pixels(), 0u);
}

} // namespace
