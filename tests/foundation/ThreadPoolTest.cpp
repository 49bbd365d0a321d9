#include "TarvoCore/foundation/ThreadPool.hpp"

#include "TarvoCore/foundation/Async.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Concurrency = TarvoCore::Foundation::Concurrency;

namespace {

// Item i waits for item i + 1, which is posted after it; only the last item
// can finish on its own, so all of them must be running at the same time.
template <typename Post, typename Wait>
void chainOfWaits(int count, Post post, Wait wait) {
    std::vector<std::promise<void>> promises(count);
    std::vector<std::shared_future<void>> futures;
    for (auto& p : promises)
        futures.push_back(p.get_future().share());
    std::vector<std::future<void>> done;
    for (int i = 0; i < count; ++i) {
        std::packaged_task<void()> task([&, i] {
            if (i + 1 < count)
                wait(futures[i + 1]);
            promises[i].set_value();
        });
        done.push_back(task.get_future());
        post([task = std::move(task)]() mutable { task(); });
    }
    for (std::future<void>& f : done)
        f.get();
}

} // namespace

TEST(ThreadPoolTest, NestedAwaitsInsideSharedPoolDoNotDeadlock) {
    chainOfWaits(
        200, [](Concurrency::ThreadPool::Work work) { Concurrency::ThreadPool::shared().post(std::move(work)); },
        [](const std::shared_future<void>& f) { Concurrency::await(f); });
}

TEST(ThreadPoolTest, UnmarkedWaitsAreCoveredByTheMonitor) {
    Concurrency::ThreadPool pool(Concurrency::ThreadPool::Options{.baseThreads = 2, .maximumThreads = 128});
    chainOfWaits(
        64, [&](Concurrency::ThreadPool::Work work) { pool.post(std::move(work)); },
        [](const std::shared_future<void>& f) { f.wait(); });
    EXPECT_GE(pool.statistics().peakThreads, 64u);
    EXPECT_LE(pool.statistics().peakThreads, 128u);
}

// A worker that finds two items queued takes the first and counts on coming
// back for the second. When the first blocks without saying so, the second
// must still start on the pool's other, idle thread. The race is set up many
// times: the items are posted while the worker that just finished is still
// looking for work, so nobody is woken for them.
TEST(ThreadPoolTest, WorkLeftBehindAnUnmarkedWaitStartsOnAnIdleThread) {
    Concurrency::ThreadPool pool(Concurrency::ThreadPool::Options{.baseThreads = 2, .maximumThreads = 2});
    for (int round = 0; round < 300; ++round) {
        std::promise<void> warmed;
        pool.post([&] { warmed.set_value(); });
        warmed.get_future().wait();
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        std::promise<void> second;
        std::future<void> secondRan = second.get_future();
        pool.post([opened] { opened.wait(); });
        pool.post([&] { second.set_value(); });
        const bool started = secondRan.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        gate.set_value();
        ASSERT_TRUE(started) << "round " << round;
    }
}

TEST(ThreadPoolTest, NeverExceedsItsCap) {
    Concurrency::ThreadPool pool(Concurrency::ThreadPool::Options{.baseThreads = 2, .maximumThreads = 6});
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> finished{0};
    std::promise<void> allDone;
    for (int i = 0; i < 20; ++i)
        pool.post([&, opened] {
            Concurrency::await(opened);
            if (++finished == 20)
                allDone.set_value();
        });
    // Wait until the pool has grown as far as it may (six items blocked).
    while (pool.statistics().blocked < 6)
        std::this_thread::yield();
    EXPECT_EQ(pool.statistics().threads, 6u);
    EXPECT_EQ(pool.statistics().pending, 14u);
    gate.set_value();
    allDone.get_future().get();
    EXPECT_EQ(pool.statistics().peakThreads, 6u);
}

TEST(ThreadPoolTest, UserInitiatedWorkGoesFirst) {
    Concurrency::ThreadPool pool(Concurrency::ThreadPool::Options{.baseThreads = 1, .maximumThreads = 1});
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::promise<void> started;
    pool.post([&, opened] {
        started.set_value();
        opened.wait();
    });
    started.get_future().get();
    std::mutex mutex;
    std::string order;
    std::promise<void> allDone;
    auto record = [&](char c) {
        return [&, c] {
            std::lock_guard lock(mutex);
            order.push_back(c);
            if (order.size() == 20)
                allDone.set_value();
        };
    };
    for (int i = 0; i < 10; ++i) {
        pool.post(record('b'), Concurrency::Priority::Background);
        pool.post(record('U'), Concurrency::Priority::UserInitiated);
    }
    gate.set_value();
    allDone.get_future().get();
    // Background work is taken on every eighth pick while both kinds wait.
    EXPECT_EQ(order, "UUUUUUUbUUUbbbbbbbbb");
}

TEST(ThreadPoolTest, EscapingExceptionsAreDiscarded) {
    Concurrency::ThreadPool pool(Concurrency::ThreadPool::Options{.baseThreads = 1, .maximumThreads = 1});
    pool.post([] { throw 42; });
    std::promise<int> after;
    pool.post([&] { after.set_value(7); });
    EXPECT_EQ(after.get_future().get(), 7);
}

TEST(ThreadPoolTest, WorkerThreadsHaveLargeStacks) {
    std::future<std::size_t> size = Concurrency::Async([] {
        pthread_attr_t attributes;
        std::size_t stack = 0;
        if (::pthread_getattr_np(::pthread_self(), &attributes) == 0) {
            ::pthread_attr_getstacksize(&attributes, &stack);
            ::pthread_attr_destroy(&attributes);
        }
        return stack;
    });
    EXPECT_GE(size.get(), std::size_t(8) << 20);
    EXPECT_FALSE(Concurrency::ThreadPool::isWorkerThread());
    EXPECT_TRUE(Concurrency::Async([] { return Concurrency::ThreadPool::isWorkerThread(); }).get());
}

using ThreadPoolDeathTest = ::testing::Test;

TEST_F(ThreadPoolDeathTest, ExitDoesNotHangOnBlockedWork) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One item blocked for good in an await, one blocked without saying so:
    // exit stops the pool and returns within its bound.
    EXPECT_EXIT(
        {
            // Never destroyed: pool threads wait on them while the process exits.
            static auto* never = new std::promise<void>();
            static auto* forever = new std::shared_future<void>(never->get_future().share());
            Concurrency::Async([] { Concurrency::await(*forever); });
            Concurrency::Async([] { forever->wait(); });
            for (int i = 0; i < 1000; ++i)
                Concurrency::Async([] {});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ThreadPoolTest, WorkPostedAfterStopIsDestroyedNotRun) {
    Concurrency::ThreadPool pool(Concurrency::ThreadPool::Options{.baseThreads = 1, .maximumThreads = 2});
    pool.stop(std::chrono::milliseconds(1000));
    std::atomic<bool> ran{false};
    std::packaged_task<void()> task([&ran] { ran = true; });
    std::future<void> future = task.get_future();
    pool.post([task = std::move(task)]() mutable { task(); });
    try {
        future.get();
        FAIL() << "no exception";
    } catch (const std::future_error& e) {
        EXPECT_EQ(e.code(), std::future_errc::broken_promise);
    }
    EXPECT_FALSE(ran.load());
}
