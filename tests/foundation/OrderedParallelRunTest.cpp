/*
 * Checks a run that computes items on several threads while one consumer waits for them by index.
 * Each test builds a work callable over local data, gives it to the run, then calls wait to learn
 * when an item's result may be read or to receive the failure that stopped the work. The callable
 * refers to that data, so both are declared before the run and outlive it.
 */
#include "TarvoCore/foundation/OrderedParallelRun.hpp"

#include "TarvoCore/foundation/Async.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
    namespace Concurrency = TarvoCore::Foundation::Concurrency;

    TEST(OrderedParallelRunTest, TheConsumerSeesEveryItemOnceInOrder)
    {
        // Zero threads and more threads than items, such as 16 for a single item, must give the
        // same outcome as the plain cases.
        for (const std::size_t threads : {0u, 1u, 4u, 16u})
            for (const std::size_t count : {1u, 2u, 17u, 1000u})
            {
                std::vector<std::atomic<int>> runs(count);
                std::vector<std::size_t> squares(count);
                auto work = [&](std::size_t index) {
                    runs[index].fetch_add(1);
                    squares[index] = index * index;
                };
                Concurrency::Detail::OrderedParallelRun run(count, threads, work);
                ASSERT_EQ(run.count(), count);
                for (std::size_t i = 0; i < count; ++i)
                {
                    // The squares are plain values, so the wait alone makes the next read free of
                    // a race: item i must have finished, with its writes visible, when wait
                    // returns.
                    run.wait(i);
                    ASSERT_EQ(squares[i], i * i) << i << " of " << count << " on " << threads;
                    ASSERT_EQ(runs[i].load(), 1);
                }
                run.wait(0); // again: already finished
            }
    }

    TEST(OrderedParallelRunTest, AFailureIsRethrownAndLaterItemsAreSkipped)
    {
        std::vector<int> ran(10, 0);
        auto work = [&](std::size_t index) {
            ++ran[index];
            if (index == 3)
                throw std::out_of_range("three");
        };
        Concurrency::Detail::OrderedParallelRun run(10, 1, work);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NO_THROW(run.wait(i));
        EXPECT_THROW(run.wait(3), std::out_of_range);
        EXPECT_THROW(run.wait(3), std::out_of_range);
        EXPECT_THROW(run.wait(7), std::out_of_range); // skipped: the first failure
        // Item 3 counts as run because the increment comes before the throw; items 4 to 9 stay at
        // zero.
        EXPECT_EQ(ran, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    }

    // Stopping early: the destructor waits for the items that run, and
    // nothing runs after it (the work's data goes with the run).
    TEST(OrderedParallelRunTest, StopsEarlyWithoutTouchingWhatWentAway)
    {
        for (int repeat = 0; repeat < 20; ++repeat)
        {
            // Declared outside the inner block so that it can still be read once the run, the work
            // and the data are gone.
            std::atomic<int> started{0};
            {
                auto data = std::make_unique<std::vector<int>>(4000, 0);
                auto work = [&](std::size_t index) {
                    started.fetch_add(1);
                    (*data)[index] += 1;
                };
                Concurrency::Detail::OrderedParallelRun run(data->size(), 16, work);
                run.wait(1);
                // run ends here, before data and work
            }
            // After wait(1), items 0 and 1 are both expected to have started. How many more did
            // depends on timing, so just the bounds are checked.
            EXPECT_GE(started.load(), 2);
            EXPECT_LE(started.load(), 4000);
        }
    }

    // A consumer inside pool work, with every worker busy consuming: each
    // finishes, running what no helper takes.
    TEST(OrderedParallelRunTest, ConsumersInsidePoolWorkFinish)
    {
        const std::size_t consumers = 40;
        std::vector<std::future<long>> results;
        for (std::size_t c = 0; c < consumers; ++c)
            results.push_back(Concurrency::Async([] {
                std::vector<long> values(64);
                auto work = [&](std::size_t index) { values[index] = static_cast<long>(index); };
                Concurrency::Detail::OrderedParallelRun run(values.size(), 16, work);
                long sum = 0;
                for (std::size_t i = 0; i < values.size(); ++i)
                {
                    run.wait(i);
                    sum += values[i];
                }
                return sum;
            }));
        // The values are 0 to 63, so each sum is 2016.
        for (auto& result : results)
            EXPECT_EQ(result.get(), 63 * 64 / 2);
    }
} // namespace
