/*
 * Checks that MainQueue runs posted work in order, on the main thread, and only when that thread
 * turns the queue. runPending runs what is waiting and returns the number of items, while runUntil
 * keeps turning until a condition holds or a time limit passes. Apart from the check of the shared
 * queue, tests that need a queue build their own, so no items carry over between them.
 */
#include "TarvoCore/foundation/MainQueue.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace Concurrency = TarvoCore::Foundation::Concurrency;
namespace Debug = TarvoCore::Foundation::Debug;

TEST(MainQueueTest, TheTestThreadIsTheMainThreadAndPoolThreadsAreNot) {
    EXPECT_TRUE(Concurrency::MainQueue::isMainThread());
    EXPECT_FALSE(Concurrency::Async([] { return Concurrency::MainQueue::isMainThread(); }).get());
}

TEST(MainQueueTest, PostNeverRunsInlineAndPendingItemsRunInOrder) {
    Concurrency::MainQueue queue;
    std::vector<int> order;
    queue.post([&] { order.push_back(1); });
    // Posts item 4 from inside a running item, after item 3 is already waiting, to show that a
    // turn takes only what was there when it began.
    queue.post([&] {
        order.push_back(2);
        queue.post([&] { order.push_back(4); });
    });
    queue.post([&] { order.push_back(3); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(queue.pendingCount(), 3u);

    // The item posted during the turn waits for the next one.
    EXPECT_EQ(queue.runPending(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.runPending(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(queue.runPending(), 0u);
}

TEST(MainQueueTest, WorkPostedFromThePoolRunsOnTheMainThreadWhenTurned) {
    Concurrency::MainQueue queue;
    std::atomic<int> ranOnMain = 0;
    for (int i = 0; i < 4; ++i) {
        Concurrency::dispatchGlobal(Concurrency::Priority::UserInitiated, [&] {
            // Adds 1 on the main thread and 100 elsewhere, so four correct runs give exactly 4 and
            // a single misplaced one gives at least 100.
            queue.post([&] { ranOnMain += Concurrency::MainQueue::isMainThread() ? 1 : 100; });
        });
    }
    EXPECT_TRUE(queue.runUntil([&] { return ranOnMain.load() >= 4; }, std::chrono::seconds(30)));
    EXPECT_EQ(ranOnMain.load(), 4);
}

TEST(MainQueueTest, RunUntilTestsTheConditionFirstAndGivesUpAtTheLimit) {
    Concurrency::MainQueue queue;
    bool ran = false;
    queue.post([&] { ran = true; });
    // The condition already holds, so even a waiting item must stay untouched.
    EXPECT_TRUE(queue.runUntil([] { return true; }, std::chrono::seconds(0)));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(queue.runUntil([] { return false; }, std::chrono::seconds(0)));
    EXPECT_FALSE(queue.runUntil(nullptr, std::chrono::seconds(0)));
}

TEST(MainQueueTest, WithoutALimitItServesUntilTheConditionHolds) {
    Concurrency::MainQueue queue;
    std::atomic<bool> done = false;
    Concurrency::dispatchGlobal(Concurrency::Priority::UserInitiated, [&] {
        queue.post([] {});
        // The first item leaves the condition false, so the queue has to go on to this one.
        queue.post([&] { done = true; });
    });
    EXPECT_TRUE(queue.runUntil([&] { return done.load(); }));
    // Adding this longest duration to the current time would overflow, so the call must cope with
    // it as a limit.
    EXPECT_TRUE(queue.runUntil([&] { return done.load(); }, std::chrono::steady_clock::duration::max()));
    // No condition can ever hold: it answers at once.
    EXPECT_FALSE(queue.runUntil(nullptr));
}

TEST(MainQueueTest, AFailingItemIsDiscardedAndTheQueueGoesOn) {
    Concurrency::MainQueue queue;
    int after = 0;
    queue.post([] { throw std::runtime_error("item failed"); });
    queue.post([&] { ++after; });
    // The item that threw still counts, hence 2.
    EXPECT_EQ(queue.runPending(), 2u);
    EXPECT_EQ(after, 1);
}

TEST(MainQueueTest, TurningOffTheMainThreadOrInsideAnItemThrows) {
    Concurrency::MainQueue queue;
    auto offMain = Concurrency::Async([&] { return queue.runPending(); });
    // The exception is raised on the pool thread and reaches the test through get().
    EXPECT_THROW((void)offMain.get(), Debug::Exception);

    bool nestedThrew = false;
    // Caught inside the item, because the queue discards whatever an item throws and the test
    // would not see it.
    queue.post([&] {
        try {
            (void)queue.runPending();
        } catch (const Debug::Exception&) {
            nestedThrew = true;
        }
    });
    EXPECT_EQ(queue.runPending(), 1u);
    EXPECT_TRUE(nestedThrew);
    // The failed nested turn leaves the queue usable.
    queue.post([] {});
    EXPECT_EQ(queue.runPending(), 1u);
}

TEST(MainQueueTest, TheSharedQueueIsOne) {
    EXPECT_EQ(&Concurrency::MainQueue::shared(), &Concurrency::MainQueue::shared());
}
