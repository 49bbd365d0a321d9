/*
 * These tests pin down how a range is cut into contiguous pieces for a number of threads, and how
 * ParallelTransform behaves on top of such ranges. The two splitting tests compare exact
 * boundaries, first on integers and then on iterators. The remaining tests run whole transforms
 * and check the results, the number of calls per element, the empty range and the passing on of an
 * exception. Lambdas that run on several threads count in atomics.
 */
#include "TarvoCore/image/ParallelTransform.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace
{
    namespace Concurrency = TarvoCore::Foundation::Concurrency;

    TEST(ParallelTransformTest, RangeDomainKnownAnswers)
    {
        using Pieces = std::vector<std::pair<std::int64_t, std::int64_t>>;
        struct Case
        {
            std::int64_t n;
            std::size_t threads;
            // Half-open [begin, end) pairs in ascending order, each starting where the one before
            // ends.
            Pieces expected;
        };
        // For 1001 on 8 the piece size is 1001 / 8 = 125. Eight pieces reach 1000, and the one
        // element left is less than half a piece, so the last piece grows to 126. Counts of zero
        // or below give no pieces, five elements on eight threads give five pieces of one, and
        // zero threads split like one.
        const Case cases[] = {
            {1001, 8, {{0, 125}, {125, 250}, {250, 375}, {375, 500}, {500, 625}, {625, 750}, {750, 875}, {875, 1001}}},
            {0, 8, {}},
            {-3, 8, {}},
            {5, 8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
            {10, 1, {{0, 10}}},
            {10, 0, {{0, 10}}},
            // c = 2, half = 1: the last piece of one element is not shorter than half.
            {17, 8, {{0, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}, {10, 12}, {12, 14}, {14, 16}, {16, 17}}},
            // c = 6, half = 3: the last piece of two elements joins the one before.
            {20, 3, {{0, 6}, {6, 12}, {12, 20}}},
        };
        for (const auto& c : cases)
            EXPECT_EQ(Concurrency::Detail::makeRangeDomains(c.n, c.threads), c.expected) << c.n << " on " << c.threads;
    }

    TEST(ParallelTransformTest, IteratorDomainList)
    {
        std::vector<int> values(1001);
        const auto list = Concurrency::Detail::MakeDomainList(values.begin(), values.end(), 8);
        ASSERT_EQ(list.size(), 8u);
        EXPECT_EQ(list.front().first, values.begin());
        EXPECT_EQ(list.back().second, values.end());
        // 125 elements plus the one left over, as in the integer case of 1001 on 8.
        EXPECT_EQ(list.back().second - list.back().first, 126);
        for (std::size_t k = 1; k < list.size(); ++k)
            EXPECT_EQ(list[k].first, list[k - 1].second);
        EXPECT_TRUE(Concurrency::Detail::MakeDomainList(values.begin(), values.begin()).empty());
    }

    TEST(ParallelTransformTest, TransformsEveryElementOnceForAnyThreadCount)
    {
        // Each element equals its own index, so the lambda can use the value to find its call
        // counter. The largest square, 100002 * 100002, does not fit in 32 bits, hence the 64-bit
        // results.
        std::vector<std::uint32_t> input(100003);
        std::iota(input.begin(), input.end(), 0u);
        std::vector<std::uint64_t> reference(input.size());
        for (std::size_t i = 0; i < input.size(); ++i)
            reference[i] = std::uint64_t{input[i]} * input[i] + 7;
        for (const std::size_t threads : {1u, 3u, 16u, 64u})
        {
            std::vector<std::atomic<int>> calls(input.size());
            // Five extra elements hold 99; the first of them shows whether a write ran past the
            // end of the input's range.
            std::vector<std::uint64_t> output(input.size() + 5, 99);
            Concurrency::ParallelTransform(
                input.begin(), input.end(), output.begin(),
                [&](std::uint32_t v)
                {
                    calls[v].fetch_add(1);
                    return std::uint64_t{v} * v + 7;
                },
                threads);
            for (std::size_t i = 0; i < input.size(); ++i)
            {
                ASSERT_EQ(output[i], reference[i]) << i << " on " << threads;
                ASSERT_EQ(calls[i].load(), 1) << i << " on " << threads;
            }
            EXPECT_EQ(output[input.size()], 99u);
        }
    }

    TEST(ParallelTransformTest, EmptyRangeDoesNothing)
    {
        std::vector<int> input;
        // A plain int is enough, since no call is expected on an empty range.
        int calls = 0;
        Concurrency::ParallelTransform(input.begin(), input.end(), input.begin(), [&](int v) { ++calls; return v; });
        EXPECT_EQ(calls, 0);
    }

    TEST(ParallelTransformTest, FirstExceptionIsRethrownAfterAllFinished)
    {
        std::vector<int> input(50000, 1);
        std::vector<int> output(input.size());
        std::atomic<int> running{0};
        std::size_t index = 0;
        for (int& v : input)
            v = static_cast<int>(index++);
        try
        {
            Concurrency::ParallelTransform(
                input.begin(), input.end(), output.begin(),
                [&](int v)
                {
                    running.fetch_add(1);
                    const bool fail = v == 31000;
                    // Counted down before the throw, so the failing call does not leave the
                    // counter raised. A nonzero value in the handler then means another call was
                    // still in progress when the exception arrived.
                    running.fetch_sub(1);
                    if (fail)
                        throw std::invalid_argument("element failed");
                    return v;
                },
                8);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::invalid_argument& error)
        {
            EXPECT_STREQ(error.what(), "element failed");
            EXPECT_EQ(running.load(), 0);
        }
    }
} // namespace
