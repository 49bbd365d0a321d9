/*
 * Counts how often a wrapped callback runs, first for a single handle and then for a set that owns
 * several.
 */
#include "Quenda/platform/Cancellable.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace Quenda::Platform;

TEST(AnyCancellable, CancelsOnceWhenAskedOrWhenDestroyed) {
    int cancels = 0;
    {
        AnyCancellable c([&] { ++cancels; });
        EXPECT_TRUE(c.isActive());
        c.cancel();
        c.cancel();
        EXPECT_FALSE(c.isActive());
    }
    EXPECT_EQ(cancels, 1);
    {
        AnyCancellable c([&] { ++cancels; });
        // The move hands the callback over and leaves c inactive, so two destructors run here but
        // the count rises by one, from 1 to 2.
        AnyCancellable moved = std::move(c);
        EXPECT_FALSE(c.isActive());
    }
    EXPECT_EQ(cancels, 2);
}

TEST(CancellableSet, ClearCancelsEveryMemberInOrder) {
    std::vector<int> order;
    CancellableSet set;
    AnyCancellable([&] { order.push_back(1); }).store(set);
    AnyCancellable([&] { order.push_back(2); }).store(set);
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(order.empty());
    set.clear();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(set.empty());
    {
        CancellableSet scoped;
        // No clear() follows: the set's destructor cancels what it still holds.
        scoped.insert(AnyCancellable([&] { order.push_back(3); }));
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
