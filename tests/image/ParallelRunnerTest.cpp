#include "TarvoCore/image/ParallelRunner.hpp"

#include "TarvoCore/image/IterateRegion.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

    // A small run starts on its caller alone and, when its items take long,
    // brings in helpers for the rest. Either way each item runs once and the
    // results are those of the run on one thread, for every size around the
    // point where runs stop starting alone.
    TEST(ParallelRunnerTest, SmallRunsGiveTheResultsOfTheSerialRun)
    {
        struct Case
        {
            std::size_t count;
            std::size_t threads;
            bool slowItems; // items that sleep, so that helpers are brought in
        };
        const Case cases[] = {{2, 2, false}, {3, 16, false}, {5, 4, false}, {8, 8, false}, {9, 4, false},
                              {3, 16, true},  {5, 2, true},   {8, 8, true},  {9, 4, true}};
        for (const Case& c : cases)
        {
            const auto value = [](std::size_t index) { return index * 2654435761u + 17; };
            std::vector<std::size_t> out(c.count, 0);
            std::vector<std::atomic<int>> runs(c.count);
            auto work = [&](std::size_t index)
            {
                runs[index].fetch_add(1);
                if (c.slowItems)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                out[index] = value(index);
            };
            Concurrency::Detail::runParallel(c.count, c.threads, work);
            for (std::size_t i = 0; i < c.count; ++i)
            {
                EXPECT_EQ(runs[i].load(), 1) << c.count << " items on " << c.threads << ", item " << i;
                EXPECT_EQ(out[i], value(i)) << c.count << " items on " << c.threads << ", item " << i;
            }
        }
    }

    // A failing item of a small run ends the run with the error the run on
    // one thread gives, after every earlier item ran once.
    TEST(ParallelRunnerTest, AFailureInASmallRunReportsTheSerialError)
    {
        for (const std::size_t threads : {1u, 2u, 8u})
            for (const bool slow : {false, true})
            {
                std::vector<std::atomic<int>> runs(6);
                auto work = [&](std::size_t index)
                {
                    runs[index].fetch_add(1);
                    if (slow)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    if (index == 2)
                        throw std::out_of_range("item 2 of 6");
                };
                try
                {
                    Concurrency::Detail::runParallel(6, threads, work);
                    ADD_FAILURE() << "no error on " << threads;
                }
                catch (const std::out_of_range& error)
                {
                    EXPECT_STREQ(error.what(), "item 2 of 6") << threads;
                }
                for (std::size_t i = 0; i <= 2; ++i)
                    EXPECT_EQ(runs[i].load(), 1) << threads << ", item " << i;
                for (std::size_t i = 3; i < runs.size(); ++i)
                    EXPECT_LE(runs[i].load(), 1) << threads << ", item " << i;
            }
    }

    // With every pool thread held by work that waits without telling the
    // pool, small runs nested in small runs still finish: what no helper
    // takes, the callers run.
    TEST(ParallelRunnerTest, NestedSmallRunsFinishUnderASaturatedPool)
    {
        auto& pool = Concurrency::ThreadPool::shared();
        const std::size_t holders = pool.options().baseThreads;
        std::atomic<bool> release{false};
        std::atomic<std::size_t> holding{0};
        for (std::size_t i = 0; i < holders; ++i)
            pool.post(
                [&]
                {
                    holding.fetch_add(1);
                    while (!release.load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    holding.fetch_sub(1);
                });
        std::vector<std::atomic<int>> runs(6 * 5);
        auto outer = [&](std::size_t i)
        {
            auto inner = [&](std::size_t j)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                runs[i * 5 + j].fetch_add(1);
            };
            Concurrency::Detail::runParallel(5, 8, inner);
        };
        Concurrency::Detail::runParallel(6, 8, outer);
        release.store(true);
        for (std::size_t k = 0; k < runs.size(); ++k)
            EXPECT_EQ(runs[k].load(), 1) << k;
        while (holding.load() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
} // namespace
