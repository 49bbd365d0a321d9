/*
 * Checks that a shake effect turns animation progress into a purely horizontal translation matrix.
 */
#include "Quenda/ShakeEffect.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ShakeEffect, OffsetAlongTheAnimation) {
    struct Case {
        double progress;
        double offset;
    };
    // The offsets fit 10 · sin(progress · π · 3): at 1/6 the angle is π/2, giving 10, and at 0.5
    // it is 3π/2, giving -10.
    Case const cases[] = {{0, 0}, {1.0 / 6, 10}, {1.0 / 3, 0}, {0.5, -10}};
    Quenda::ShakeEffect shake{10, 3};
    for (auto const& c : cases) {
        shake.animatableData = c.progress;
        auto const m = shake.effectValue({40, 20});
        EXPECT_NEAR(m[2][0], c.offset, 1e-12) << c.progress;
        EXPECT_EQ(m[0], (std::array<double, 3>{1, 0, 0}));
        EXPECT_EQ(m[1], (std::array<double, 3>{0, 1, 0}));
        EXPECT_EQ(m[2][1], 0);
        EXPECT_EQ(m[2][2], 1);
    }
    EXPECT_EQ(shake.amount(), 10);
    EXPECT_EQ(shake.shakes(), 3);
}

} // namespace
