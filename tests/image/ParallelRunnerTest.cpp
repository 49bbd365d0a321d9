#include "TarvoCore/image/ParallelRunner.hpp"

#include "TarvoCore/image/IterateRegion.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
    namespace Concurrency = TarvoCore::Foundation::Concurrency;
    namespace Utility = TarvoCore::Foundation::Image::Utility;

    TEST(ParallelRunnerTest, EveryItemRunsOnce)
    {
        for (const std::size_t threads : {0u, 1u, 4u, 16u, 100u})
            // Up to counts that participants take in runs, with a short last run.
            for (const std::size_t count : {0u, 1u, 2u, 17u, 1000u, 4099u, 65537u})
            {
                std::vector<std::atomic<int>> runs(count);
                auto work = [&](std::size_t index) { runs[index].fetch_add(1); };
                Concurrency::Detail::runParallel(count, threads, work);
                for (const auto& r : runs)
                    ASSERT_EQ(r.load(), 1) << count << " items on " << threads;
            }
    }

    TEST(ParallelRunnerTest, NestedParallelWorkCompletes)
    {
        // Every outer item runs a parallel region of its own; with more outer
        // items than hardware threads the pool's workers all wait inside
        // nested calls, which must still finish.
        const std::size_t outer = 4 * Concurrency::Detail::hardwareThreadCount() + 3;
        std::vector<std::atomic<long>> sums(outer);
        auto work = [&](std::size_t index)
        {
            Utility::ParallelIterateRegion<2>(
                Utility::Position{0, 0}, Utility::Position{300, 300},
                [&](const Utility::Position& p) { sums[index].fetch_add(p[0] + p[1], std::memory_order_relaxed); },
                16);
        };
        Concurrency::Detail::runParallel(outer, 16, work);
        for (const auto& sum : sums)
            EXPECT_EQ(sum.load(), 2 * 300L * (299L * 300 / 2));
    }

    TEST(ParallelRunnerTest, SkipsUnstartedItemsAfterAFailure)
    {
        std::atomic<int> ran{0};
        auto work = [&](std::size_t index)
        {
            ran.fetch_add(1);
            if (index == 0)
                throw std::out_of_range("first");
        };
        EXPECT_THROW(Concurrency::Detail::runParallel(10000, 1, work), std::out_of_range);
        EXPECT_EQ(ran.load(), 1);

        // On many threads, taking items in runs: the call still returns
        // only after every item that started has ended.
        std::atomic<int> started{0};
        std::atomic<int> ended{0};
        auto failing = [&](std::size_t index)
        {
            started.fetch_add(1);
            if (index == 5000)
            {
                ended.fetch_add(1);
                throw std::out_of_range("middle");
            }
            volatile double sink = 0;
            for (int i = 0; i < 200; ++i)
                sink = sink + i;
            ended.fetch_add(1);
        };
        EXPECT_THROW(Concurrency::Detail::runParallel(100000, 8, failing), std::out_of_range);
        EXPECT_EQ(started.load(), ended.load());
        EXPECT_GE(started.load(), 1);
    }

    TEST(ParallelRunnerTest, HardwareThreadCountIsPositive)
    {
        EXPECT_GE(Concurrency::Detail::hardwareThreadCount(), 1u);
    }

    // Under a limit of one thread every item runs on the caller, in order.
    TEST(ParallelRunnerTest, ALimitOfOneThreadRunsEveryItemOnTheCaller)
    {
        const std::size_t reported = Concurrency::Detail::hardwareThreadCount();
        Concurrency::Detail::setHardwareThreadLimit(1);
        EXPECT_EQ(Concurrency::Detail::hardwareThreadCount(), 1u);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::size_t> order;
        bool elsewhere = false;
        auto work = [&](std::size_t index)
        {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            order.push_back(index);
        };
        Concurrency::Detail::runParallel(64, Concurrency::Detail::hardwareThreadCount(), work);
        Concurrency::Detail::setHardwareThreadLimit(0);
        EXPECT_FALSE(elsewhere);
        ASSERT_EQ(order.size(), 64u);
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(order[i], i);
        EXPECT_EQ(Concurrency::Detail::hardwareThreadCount(), reported);
    }
} // namespace
