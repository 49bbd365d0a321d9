/*
 * Tests how a 2D region is split into domains and how serial and parallel iteration visit it.
 * MakeDomainList is checked first, by known answers and by random regions that must be covered
 * without gaps or overlaps. The iteration functions then have to visit each position once, stay on
 * the calling thread for small regions and pass exceptions on only when no callback is still
 * running. The last test runs one kernel over 48 storage kinds and requires parallel results
 * identical to the serial ones.
 */
#include "TarvoCore/image/IterateRegion.hpp"

#include "TarvoCore/image/Storage.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Utility = TarvoCore::Foundation::Image::Utility;
    using Utility::Domain;
    using Utility::Position;

    // The minimum corner is included and the maximum corner excluded, as the loops over domains
    // below assume.
    Domain<2> box(int x0, int y0, int x1, int y1)
    {
        return {Position{x0, y0}, Position{x1, y1}};
    }

    TEST(IterateRegionTest, DomainSplitKnownAnswers)
    {
        struct Case
        {
            const char* name;
            Position min, max;
            std::size_t threads;
            std::vector<Domain<2>> expected;
        };
        // The answers fit one rule: halve a domain while its halves are larger than both 16384
        // positions and the area divided by the thread count. 256x256 has halves of 32768 and is
        // cut once, since the next halves would be exactly 16384. 1000x1000 on 2 stays whole
        // because its halves only equal the share of 500000. An odd length gives the extra
        // position to the second half, as in 20000 and 20001. Empty and inverted regions come back
        // as one unchanged domain.
        const Case cases[] = {
            {"100x100", {0, 0}, {100, 100}, 8, {box(0, 0, 100, 100)}},
            {"256x256", {0, 0}, {256, 256}, 8, {box(0, 0, 128, 256), box(128, 0, 256, 256)}},
            {"1920x1080",
             {0, 0},
             {1920, 1080},
             8,
             {box(0, 0, 960, 540), box(0, 540, 960, 1080), box(960, 0, 1920, 540), box(960, 540, 1920, 1080)}},
            {"1000x1000 on 2", {0, 0}, {1000, 1000}, 2, {box(0, 0, 1000, 1000)}},
            {"one thread", {0, 0}, {4096, 4096}, 1, {box(0, 0, 4096, 4096)}},
            {"40001x1", {0, 0}, {40001, 1}, 8, {box(0, 0, 20000, 1), box(20000, 0, 40001, 1)}},
            {"empty", {5, 5}, {5, 9}, 8, {box(5, 5, 5, 9)}},
            {"inverted", {9, 9}, {2, 2}, 8, {box(9, 9, 2, 2)}},
            {"offset 256x256", {10, 20}, {266, 276}, 8, {box(10, 20, 138, 276), box(138, 20, 266, 276)}},
        };
        for (const auto& c : cases)
            EXPECT_EQ(Utility::Detail::MakeDomainList<2>(c.min, c.max, c.threads), c.expected) << c.name;
    }

    TEST(IterateRegionTest, SplitOf1024SquareOnTenThreads)
    {
        // The count need not equal the thread count: a tenth of the area is 104857, three halvings
        // reach 131072 and a fourth would fall to 65536, so there are 8 domains of 256x512.
        const auto list = Utility::Detail::MakeDomainList<2>(Position{0, 0}, Position{1024, 1024}, 10);
        ASSERT_EQ(list.size(), 8u);
        EXPECT_EQ(list[0], box(0, 0, 256, 512));
        EXPECT_EQ(list[1], box(256, 0, 512, 512));
        for (const auto& domain : list)
        {
            EXPECT_EQ(domain.max[0] - domain.min[0], 256);
            EXPECT_EQ(domain.max[1] - domain.min[1], 512);
        }
    }

    TEST(IterateRegionTest, DomainsCoverEveryRegionExactlyOnce)
    {
        // The fixed seed and plain remainders, in place of library distributions, give the same
        // trials with each standard library, so a reported trial number can be reproduced.
        std::mt19937 random(20261218);
        for (int trial = 0; trial < 200; ++trial)
        {
            const int x0 = static_cast<int>(random() % 50);
            const int y0 = static_cast<int>(random() % 50);
            const int w = static_cast<int>(random() % 900) + 1;
            const int h = static_cast<int>(random() % 900) + 1;
            const std::size_t threads = random() % 33 + 1;
            const auto list =
                Utility::Detail::MakeDomainList<2>(Position{x0, y0}, Position{x0 + w, y0 + h}, threads);
            ASSERT_FALSE(list.empty());
            EXPECT_LE(list.size(), threads) << w << 'x' << h << " on " << threads;
            std::vector<int> hits(static_cast<std::size_t>(w) * h, 0);
            for (const auto& d : list)
                for (int y = d.min[1]; y < d.max[1]; ++y)
                    for (int x = d.min[0]; x < d.max[0]; ++x)
                    {
                        // Must come before the increment, which would write outside hits for a
                        // position beyond the region.
                        ASSERT_TRUE(x >= x0 && x < x0 + w && y >= y0 && y < y0 + h);
                        ++hits[static_cast<std::size_t>(y - y0) * w + (x - x0)];
                    }
            for (const int count : hits)
                ASSERT_EQ(count, 1) << w << 'x' << h << " on " << threads << " (seed trial " << trial << ')';
            // The minimum area applies only after a split, since an undivided region may be as
            // small as 1x1.
            if (list.size() > 1)
                for (const auto& d : list)
                {
                    EXPECT_GE(std::int64_t{d.max[0] - d.min[0]} * (d.max[1] - d.min[1]), 16384 / 2);
                }
        }
    }

    TEST(IterateRegionTest, HugeRegionSplitsWithoutOverflow)
    {
        // 65536 x 65536 is 2^32 positions: beyond 32-bit areas. The target is
        // 2^29; halving stops at quarters of 2^30, whose halves are not above it.
        const auto list = Utility::Detail::MakeDomainList<2>(Position{0, 0}, Position{65536, 65536}, 8);
        ASSERT_EQ(list.size(), 4u);
        EXPECT_EQ(list[1], box(0, 32768, 32768, 65536));
        // Each quarter has 2^30 positions, but their sum of 2^32 does not fit in 32 bits.
        std::int64_t area = 0;
        for (const auto& d : list)
            area += std::int64_t{d.max[0] - d.min[0]} * (d.max[1] - d.min[1]);
        EXPECT_EQ(area, std::int64_t{1} << 32);
    }

    TEST(IterateRegionTest, SerialOrderIsRowsThenColumns)
    {
        // The plain vector is filled without a lock, which only works because this iteration is
        // serial. x runs fastest, and the maximum (4, 4) is excluded, leaving 3 x 2 positions.
        std::vector<Position> visited;
        Utility::IterateRegion(Position{1, 2}, Position{4, 4}, [&](const Position& p) { visited.push_back(p); });
        const std::vector<Position> expected = {{1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
        EXPECT_EQ(visited, expected);

        // One axis with equal ends is enough to make a region empty, whichever axis it is, and the
        // callback must then not run, even with 8 threads allowed.
        int calls = 0;
        Utility::IterateRegion(Position{3, 0}, Position{3, 10}, [&](const Position&) { ++calls; });
        Utility::ParallelIterateRegion<2>(Position{0, 3}, Position{10, 3}, [&](const Position&) { ++calls; }, 8);
        Utility::ParallelIterateRegionRows<2>(Position{0, 3}, Position{0, 9}, [&](int, int, int) { ++calls; }, 8);
        EXPECT_EQ(calls, 0);
    }

    TEST(IterateRegionTest, SmallRegionRunsOnTheCallingThread)
    {
        const auto caller = std::this_thread::get_id();
        std::atomic<int> elsewhere{0};
        std::atomic<int> calls{0};
        // 10000 positions are too few to split, so even with 16 threads allowed the work is one
        // domain and stays on the caller.
        Utility::ParallelIterateRegion<2>(
            Position{0, 0}, Position{100, 100},
            [&](const Position&)
            {
                ++calls;
                if (std::this_thread::get_id() != caller)
                    ++elsewhere;
            },
            16);
        EXPECT_EQ(calls.load(), 10000);
        EXPECT_EQ(elsewhere.load(), 0);
    }

    TEST(IterateRegionTest, ParallelVisitsEveryPositionOnce)
    {
        const int w = 700, h = 500;
        for (const std::size_t threads : {1u, 2u, 7u, 16u})
        {
            // Atomics can be neither copied nor moved, so the vector gets its full size here, with
            // counters at zero, and is not resized. Atomic counters also keep a double visit from
            // being lost in a data race.
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(w) * h);
            Utility::ParallelIterateRegion<2>(
                Position{0, 0}, Position{w, h},
                [&](const Position& p) { hits[static_cast<std::size_t>(p[1]) * w + p[0]].fetch_add(1); }, threads);
            for (const auto& count : hits)
                ASSERT_EQ(count.load(), 1) << threads;

            std::vector<std::atomic<int>> rowHits(static_cast<std::size_t>(w) * h);
            // The row callback receives one row y and the half-open span [x0, x1). A domain cut in
            // x covers only part of a row, so the same y can arrive in several calls; the test
            // therefore counts positions, not calls.
            Utility::ParallelIterateRegionRows<2>(
                Position{0, 0}, Position{w, h},
                [&](int y, int x0, int x1)
                {
                    for (int x = x0; x < x1; ++x)
                        rowHits[static_cast<std::size_t>(y) * w + x].fetch_add(1);
                },
                threads);
            for (const auto& count : rowHits)
                ASSERT_EQ(count.load(), 1) << threads;
        }
    }

    TEST(IterateRegionTest, ExceptionIsRethrownAfterEveryDomainFinished)
    {
        std::atomic<int> running{0};
        try
        {
            Utility::ParallelIterateRegion<2>(
                Position{0, 0}, Position{1024, 1024},
                [&](const Position& p)
                {
                    running.fetch_add(1);
                    // Just one position throws, so there is a single exception to pass on and its
                    // message is predictable.
                    if (p[0] == 700 && p[1] == 700)
                    {
                        // Needed before the throw, because the decrement below is skipped;
                        // otherwise running would stay at 1 and the final check would fail even
                        // with every domain finished.
                        running.fetch_sub(1);
                        throw std::runtime_error("pixel failed");
                    }
                    running.fetch_sub(1);
                },
                16);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "pixel failed");
            // Nothing may still run once the call has returned.
            EXPECT_EQ(running.load(), 0);
        }
    }

    // A kernel that is the same for every element type: out = in x 3 + channel,
    // computed in the element type.
    template <typename T, std::size_t N>
    void fillPattern(Container::Storage<T, N>& s)
    {
        // Values run from -40 to 56. The remainder is unsigned, so it is cast to int before 40 is
        // subtracted; otherwise a small remainder would wrap to a huge number and reach the
        // floating-point types that way. In unsigned element types -40 wraps instead, to 216 for
        // UInt8.
        for (std::uint64_t i = 0; i < s.countPerVolume; ++i)
            for (std::size_t c = 0; c < N; ++c)
                s.data[i][c] = static_cast<T>(static_cast<int>((i * 31 + c * 7) % 97) - 40);
    }

    template <typename T, std::size_t N>
    auto kernel(const Container::Storage<T, N>& in, Container::Storage<T, N>& out)
    {
        // The lambda keeps references, so both storages must outlive it. Each call writes only the
        // element at p, so calls for different positions can run at once without a lock. Narrow
        // integers are multiplied as int and wrapped by the outer cast: 56 * 3 = 168 becomes -88
        // in Int8.
        return [&in, &out](const Position& p)
        {
            const std::uint64_t i = in.indexOf(p[0], p[1]);
            for (std::size_t c = 0; c < N; ++c)
                out.data[i][c] = static_cast<T>(in.data[i][c] * static_cast<T>(3) + static_cast<T>(c));
        };
    }

    TEST(IterateRegionTest, ParallelEqualsSerialForEveryStorageKind)
    {
        const Channel::Format formatOfCount[] = {Channel::Format::Y, Channel::Format::YA, Channel::Format::RGB,
                                                 Channel::Format::RGBA};
        for (std::uint32_t type = 1; type <= 12; ++type)
            for (int count = 1; count <= 4; ++count)
            {
                auto input = Container::MakeStorage(static_cast<Channel::Type>(type), formatOfCount[count - 1],
                                                    Channel::Encoding::Literal, {517, 389, 1});
                // The copies are made before the pattern is written, so only input holds it. They
                // need memory of their own: if they shared it with input, the last assertion would
                // find input and serial identical.
                auto serial = input;
                auto parallel1 = input;
                auto parallel16 = input;
                std::visit([](auto& s) { fillPattern(s); }, input.base());
                const Position max{517, 389};
                // Visiting input once supplies the static type S. The copies hold the same
                // alternative, so std::get<S> succeeds; a different one would throw
                // std::bad_variant_access.
                std::visit(
                    [&](const auto& in)
                    {
                        using S = std::remove_cvref_t<decltype(in)>;
                        Utility::IterateRegion(Position{0, 0}, max, kernel(in, std::get<S>(serial)));
                        Utility::ParallelIterateRegion<2>(Position{0, 0}, max, kernel(in, std::get<S>(parallel1)), 1);
                        Utility::ParallelIterateRegion<2>(Position{0, 0}, max, kernel(in, std::get<S>(parallel16)),
                                                          16);
                    },
                    input.base());
                ASSERT_TRUE(Container::isIdentical(parallel1, serial)) << "type " << type << " count " << count;
                ASSERT_TRUE(Container::isIdentical(parallel16, serial)) << "type " << type << " count " << count;
                // The kernel changed something, so the comparison is not vacuous.
                ASSERT_FALSE(Container::isIdentical(input, serial));
            }
    }
} // namespace
