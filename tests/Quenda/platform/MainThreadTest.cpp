#include "Quenda/platform/MainThread.hpp"

#include "TarvoCore/foundation/Async.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace Concurrency = TarvoCore::Foundation::Concurrency;
using namespace Quenda::Platform;

TEST(MainThread, RunsNowOnTheMainThreadAndQueuesFromOthers) {
    std::vector<int> order;
    runOnMainThread([&] { order.push_back(1); });
    EXPECT_EQ(order, std::vector<int>{1});

    bool queuedRanOnMain = false;
    bool done = false;
    Concurrency::Async([&] {
        runOnMainThread([&] {
            queuedRanOnMain = isMainThread();
            done = true;
        });
    }).get();
    EXPECT_FALSE(done);
    EXPECT_TRUE(Concurrency::MainQueue::shared().runUntil([&] { return done; }, std::chrono::seconds(30)));
    EXPECT_TRUE(queuedRanOnMain);
}

TEST(MainThreadDeathTest, AnEntryPointOffTheMainThreadStopsWithItsText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    requireMainThread("View.pinEdges");
    EXPECT_DEATH(Concurrency::Async([] { requireMainThread("View.pinEdges"); }).get(),
                 "^View.pinEdges must run on the main thread\n$");
}
