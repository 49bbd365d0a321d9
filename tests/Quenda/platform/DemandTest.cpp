/*
 * Checks demand arithmetic at its edges: adding 1 to max(SIZE_MAX) becomes unlimited instead of
 * wrapping to zero, consuming from none stays at none, and consuming leaves unlimited as it is.
 */
#include "Quenda/platform/Demand.hpp"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Quenda::Platform;

TEST(Demand, SumsSaturateAtUnlimitedAndConsumeStopsAtZero) {
    EXPECT_EQ(Demand::max(2) + Demand::max(1), Demand::max(3));
    EXPECT_TRUE((Demand::unlimited() + Demand::max(5)).isUnlimited());
    EXPECT_TRUE((Demand::max(SIZE_MAX) + Demand::max(1)).isUnlimited());
    Demand d = Demand::max(1);
    d.consumeOne();
    EXPECT_TRUE(d.isNone());
    d.consumeOne();
    EXPECT_EQ(d, Demand::none());
    Demand u = Demand::unlimited();
    u.consumeOne();
    EXPECT_TRUE(u.isUnlimited());
}
