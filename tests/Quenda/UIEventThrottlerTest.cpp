/*
 * Checks that a throttler runs only the latest callback it was given, repeats it until cancelled,
 * and reports whether it is armed. The callbacks signal a counter that the test thread waits on,
 * so the test needs no fixed sleeps.
 */
#include "Quenda/UIEventThrottler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Counts runs and lets the test wait, under a generous limit, for a number
// of them.
struct Runs {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    void add() {
        std::lock_guard lock(mutex);
        ++count;
        changed.notify_all();
    }
    bool waitFor(int n) {
        std::unique_lock lock(mutex);
        // The predicate is checked before the first wait, so runs that came earlier count and
        // spurious wake-ups do no harm. The result is false if n is not reached in 30 seconds.
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return count >= n; });
    }
};

TEST(UIEventThrottler, OnlyTheLastOfABurstRunsAndRepeats) {
    Quenda::UIEventThrottler throttler(0.2);
    EXPECT_FALSE(throttler.isArmed());
    std::atomic<int> first = 0;
    Runs second;
    throttler.throttle([&] { ++first; });
    throttler.throttle([&] { second.add(); });
    EXPECT_TRUE(throttler.isArmed());
    // Two runs from a single throttle call show that the timer repeats.
    ASSERT_TRUE(second.waitFor(2));
    throttler.cancelTimer();
    EXPECT_FALSE(throttler.isArmed());
    EXPECT_EQ(first.load(), 0);
    int const after = [&] {
        std::lock_guard lock(second.mutex);
        return second.count;
    }();
    // Cancelling stops the timer: no run starts after cancelTimer returns.
    Quenda::UIEventThrottler other(0.01);
    Runs probe;
    other.throttle([&] { probe.add(); });
    ASSERT_TRUE(probe.waitFor(3));
    std::lock_guard lock(second.mutex);
    EXPECT_EQ(second.count, after);
}

TEST(UIEventThrottler, CancelOnAnIdleThrottlerDoesNothing) {
    Quenda::UIEventThrottler throttler(1);
    throttler.cancelTimer();
    EXPECT_FALSE(throttler.isArmed());
    EXPECT_EQ(throttler.interval(), 1);
}

} // namespace
