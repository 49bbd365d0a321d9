/*
 * Checks which ids a PageBoxIndex returns for a query box, and what it holds after a move. Each
 * index is built from pairs of box and id, and the answers are sorted before they are compared, so
 * the tests fix which ids come back but not their order.
 */
#include "TarvoCore/graphics/interaction/PageBoxIndex.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

using TarvoCore::Graphics::Interaction::Support::Detail::PageBoxIndex;
using Box = PageBoxIndex::Box;

// Takes two opposite corners, minimum first, not a corner and a size.
[[nodiscard]] Box box(double x0, double y0, double x1, double y1) { return Box{{x0, y0}, {x1, y1}}; }

[[nodiscard]] std::vector<std::uint32_t> sortedQuery(const PageBoxIndex& index, const Box& b) {
    std::vector<std::uint32_t> ids{};
    index.query(b, ids);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(PageBoxIndex, QueriesFindTheBoxesTheyMeetBoundsIncluded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Box 4 bridges the gap between boxes 0 and 1 only for y from 5 to 6, so a query there at y 0
    // to 4 meets nothing while one at y = 5 meets it.
    const PageBoxIndex index({{box(0, 0, 10, 10), 0},
                              {box(20, 0, 30, 10), 1},
                              {box(-1e300, 40, 5, 50), 2},
                              {box(nan, 0, 10, 10), 3},
                              {box(5, 5, 25, 6), 4}});
    EXPECT_EQ(index.size(), 4u); // the NaN box is left out
    const struct {
        Box query;
        std::vector<std::uint32_t> ids;
    } cases[] = {
        {box(10, 10, 12, 12), {0}},        // a shared corner
        {box(11, 0, 19, 4), {}},           // between the first two
        {box(11, 5, 19, 5), {4}},          // a flat query on the long box
        {box(-5000, 45, -4000, 46), {2}},  // far along the unbounded side
        {box(-100, -100, 100, 100), {0, 1, 2, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sortedQuery(index, c.query), c.ids) << c.query.min[0] << ", " << c.query.min[1];
    }
}

TEST(PageBoxIndex, AnEmptyOrMovedFromIndexFindsNothing) {
    PageBoxIndex empty;
    EXPECT_TRUE(sortedQuery(empty, box(0, 0, 1, 1)).empty());
    // The id 7 on a lone box tells the stored id from the box's position, 0.
    PageBoxIndex full({{box(0, 0, 1, 1), 7}});
    PageBoxIndex moved = std::move(full);
    EXPECT_EQ(sortedQuery(moved, box(0, 0, 1, 1)), (std::vector<std::uint32_t>{7}));
    EXPECT_TRUE(sortedQuery(full, box(0, 0, 1, 1)).empty()); // NOLINT: the moved-from state is defined
    EXPECT_EQ(full.size(), 0u);
}

} // namespace
