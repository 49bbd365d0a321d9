#include "TarvoCore/math/ArrangementOrder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

namespace Detail = TarvoCore::Foundation::Path::Arrangement::Detail;

// The order of the sorted (left, number) pairs.
std::vector<std::uint32_t> sortedPairs(std::vector<double> const& lefts) {
    std::vector<std::pair<double, std::uint32_t>> byLeft;
    for (std::uint32_t i = 0; i < lefts.size(); ++i) {
        byLeft.emplace_back(lefts[i], i);
    }
    std::sort(byLeft.begin(), byLeft.end());
    std::vector<std::uint32_t> order;
    for (auto const& [left, i] : byLeft) {
        order.push_back(i);
    }
    return order;
}

// Left sides drawn from a few values (so that many are equal), with both
// zeros, numbers of either sign far apart in magnitude, the smallest and
// largest doubles and the infinities; a few lists small enough for the
// pairs' own sort, and one with a NaN, which the pairs' sort orders.
TEST(ArrangementOrder, LeftSidesComeInTheOrderOfTheSortedPairs) {
    double const inf = std::numeric_limits<double>::infinity();
    std::vector<double> const values = {0.0,     -0.0,    1.0,   -1.0,   0.5,          -0.5,    1e-300, -1e-300,
                                        4.9e-324, -4.9e-324, 1e300, -1e300, 12.375,    -12.375, inf,    -inf,
                                        0x1p-1022, -0x1p-1022, 3.0, 3.0000000000000004, -2.9999999999999996};
    struct Case {
        std::size_t count;
        std::size_t distinct; // drawn from the first this many values
        bool nan;
    };
    Case const cases[] = {{0, 1, false},     {1, 1, false},    {63, 4, false},    {64, 2, false},
                          {65, 21, false},   {1000, 2, false}, {1000, 21, false}, {5000, 8, false},
                          {20000, 21, false}, {300, 21, true}};
    std::mt19937_64 rng(11);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.count);
        std::uniform_int_distribution<std::size_t> pick(0, c.distinct - 1);
        std::vector<double> lefts;
        for (std::size_t i = 0; i < c.count; ++i) {
            lefts.push_back(values[pick(rng)]);
        }
        if (c.nan) {
            lefts[c.count / 2] = std::numeric_limits<double>::quiet_NaN();
        }
        std::vector<std::uint32_t> order{7, 7, 7};
        Detail::orderByLeft(lefts, order);
        EXPECT_EQ(order, sortedPairs(lefts));
    }
    // Numbers spread over all magnitudes, each bit of the key in play.
    std::uniform_int_distribution<std::uint64_t> bits;
    std::vector<double> spread;
    while (spread.size() < 3000) {
        double const x = std::bit_cast<double>(bits(rng));
        if (!std::isnan(x)) {
            spread.push_back(x);
        }
    }
    std::vector<std::uint32_t> order;
    Detail::orderByLeft(spread, order);
    EXPECT_EQ(order, sortedPairs(spread));
}

} // namespace
