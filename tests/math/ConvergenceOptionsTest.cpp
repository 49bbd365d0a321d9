/*
 * Checks the default limits and that the tolerance is 2 to the power of minus the precision bits.
 */
#include "TarvoCore/math/ConvergenceOptions.hpp"

#include <gtest/gtest.h>

using TarvoCore::Foundation::Math::Bezier::ConvergenceOptions;

namespace {

TEST(ConvergenceOptionsTest, DefaultsAndTolerance) {
    ConvergenceOptions const options;
    EXPECT_EQ(options.precisionBits, 24u);
    EXPECT_EQ(options.maxIterations, 64u);
    EXPECT_EQ(options.tolerance(), 0x1p-24);
    EXPECT_EQ((ConvergenceOptions{16, 64}.tolerance()), 0x1p-16);
    EXPECT_EQ(TarvoCore::Foundation::Math::Bezier::hitTestConvergence, (ConvergenceOptions{16, 64}));
    // 2^-5000 lies far below the smallest positive double, so the tolerance underflows to exactly
    // 0.
    EXPECT_EQ((ConvergenceOptions{5000, 1}.tolerance()), 0.0);
    EXPECT_EQ((ConvergenceOptions{0, 1}.tolerance()), 1.0);
}

} // namespace
