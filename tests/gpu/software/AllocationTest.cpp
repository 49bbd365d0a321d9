#include "TarvoCore/gpu/software/Allocation.hpp"
#include "TarvoCore/gpu/software/AllocationKept.hpp"

#include "TarvoCore/foundation/HugePages.hpp"

#include <gtest/gtest.h>

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
    using TarvoCore::Foundation::GPU::Software::Detail::Allocation;
    using TarvoCore::Foundation::GPU::Software::Detail::allocationAlignment;
    using TarvoCore::Foundation::GPU::Software::Detail::keptAllocationBytes;

    [[nodiscard]] bool allZero(const Allocation& block)
    {
        const std::byte* data = block.data();
        return std::all_of(data, data + block.size(), [](std::byte b) { return b == std::byte{0}; });
    }

    [[nodiscard]] std::shared_ptr<Allocation> dirtied(std::uint64_t size)
    {
        auto block = Allocation::make(size);
        if (block != nullptr)
            std::memset(block->data(), 0xA5, static_cast<std::size_t>(size));
        return block;
    }

    // A block freed dirty and made again, of its size or of another size of
    // the same class, is handed out zero-filled, aligned, and of the size
    // asked for: below the kept sizes, small images' textures, either side
    // of the large class, and large blocks.
    TEST(AllocationTest, ReusedBlocksAreZeroFilledAndOfTheSizeAsked)
    {
        struct Case
        {
            std::uint64_t first;
            std::uint64_t second;
        };
        const Case cases[] = {
            {1000, 1000},          {4032, 4032},           {4033, 4100},         {9216, 9216},
            {20480, 18000},        {36864, 36900},         {36900, 33000},       {200000, 199000},
            {256 << 10, 255 << 10}, {(256 << 10) - 64, (256 << 10) - 64}, {(256 << 10) + 1, 256 << 10},
            {3 << 20, (3 << 20) - 4096},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
            ASSERT_NE(dirtied(c.first), nullptr);
            auto again = Allocation::make(c.second);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->size(), c.second);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again->data()) % allocationAlignment, 0u);
            EXPECT_TRUE(allZero(*again));
            // The whole size is writable (a block of a smaller class handed
            // out for a larger size would fail here under the sanitizers).
            std::memset(again->data(), 0x5A, static_cast<std::size_t>(c.second));
        }
    }

    // A block for overwrite is of the size asked for, aligned and wholly
    // writable; from a kept block it keeps the bytes it held (no zeroing),
    // and a plain block made after it is still zero-filled. Mid-sized and
    // large classes.
    TEST(AllocationTest, BlocksForOverwriteSkipTheZeroFill)
    {
        for (const std::uint64_t size : {std::uint64_t{36864}, std::uint64_t{3} << 20})
        {
            SCOPED_TRACE(size);
            ASSERT_NE(dirtied(size), nullptr);
            auto reused = Allocation::makeForOverwrite(size);
            ASSERT_NE(reused, nullptr);
            EXPECT_EQ(reused->size(), size);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reused->data()) % allocationAlignment, 0u);
            const std::byte* data = reused->data();
            EXPECT_TRUE(std::all_of(data, data + size, [](std::byte b) { return b == std::byte{0xA5}; }));
            std::memset(reused->data(), 0x5A, static_cast<std::size_t>(size));
            reused.reset();
            auto plain = Allocation::make(size);
            ASSERT_NE(plain, nullptr);
            EXPECT_TRUE(allZero(*plain));
        }
        EXPECT_EQ(Allocation::makeForOverwrite(0), nullptr);
    }

    // Blocks alive together are distinct, and a block taken again is not
    // handed out twice.
    TEST(AllocationTest, BlocksAliveTogetherAreDistinct)
    {
        for (const std::uint64_t size : {std::uint64_t{20480}, std::uint64_t{300} << 10})
        {
            SCOPED_TRACE(size);
            {
                std::vector<std::shared_ptr<Allocation>> warm;
                for (int i = 0; i < 8; ++i)
                    warm.push_back(dirtied(size));
            }
            std::vector<std::shared_ptr<Allocation>> blocks;
            for (int i = 0; i < 8; ++i)
            {
                blocks.push_back(Allocation::make(size));
                ASSERT_NE(blocks.back(), nullptr);
                EXPECT_TRUE(allZero(*blocks.back()));
                std::memset(blocks.back()->data(), i + 1, static_cast<std::size_t>(size));
            }
            for (std::size_t i = 0; i < blocks.size(); ++i)
                EXPECT_EQ(blocks[i]->data()[size - 1], static_cast<std::byte>(i + 1));
        }
    }

    // A freed block kept for reuse is poisoned for AddressSanitizer, as freed
    // memory is; the next allocation made on it is readable again.
    TEST(AllocationTest, KeptBlocksArePoisonedUnderAddressSanitizer)
    {
#if defined(__SANITIZE_ADDRESS__)
        for (const std::uint64_t size : {std::uint64_t{12000}, std::uint64_t{200000}})
        {
            SCOPED_TRACE(size);
            std::shared_ptr<Allocation> block = Allocation::make(size);
            ASSERT_NE(block, nullptr);
            const void* stale = block->data();
            block.reset();
            EXPECT_TRUE(__asan_address_is_poisoned(stale));
            block = Allocation::make(size);
            ASSERT_NE(block, nullptr);
            EXPECT_FALSE(__asan_address_is_poisoned(block->data()));
            EXPECT_FALSE(__asan_address_is_poisoned(block->data() + size - 1));
        }
#else
        GTEST_SKIP() << "built without AddressSanitizer";
#endif
    }

    // What is held for reuse stays bounded, whatever is freed: many blocks of
    // one class, and many blocks whose count bound alone would hold far more
    // bytes than the bound in bytes allows.
    TEST(AllocationTest, KeptBlocksAreBounded)
    {
        struct Case
        {
            std::uint64_t size;
            std::size_t count;
            std::uint64_t atMost; ///< bytes kept from these blocks
        };
        const Case cases[] = {
            {12000, 400, std::uint64_t{400} * 12000},
            {200000, 300, std::uint64_t{32} << 20},
            {std::uint64_t{1} << 20, 12, std::uint64_t{256} << 20},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.size);
            std::vector<std::shared_ptr<Allocation>> blocks;
            for (std::size_t i = 0; i < c.count; ++i)
            {
                blocks.push_back(Allocation::make(c.size));
                ASSERT_NE(blocks.back(), nullptr);
            }
            const std::uint64_t before = keptAllocationBytes();
            blocks.clear();
            const std::uint64_t kept = keptAllocationBytes() - before;
            EXPECT_GT(kept, 0u);
            EXPECT_LE(kept, c.atMost);
            // Not every block is kept: each class holds a bounded number.
            EXPECT_LT(kept, c.count * c.size);
        }
    }
} // namespace

namespace
{
    using TarvoCore::Foundation::hugePagesAdvised;
    using TarvoCore::Foundation::GPU::Software::Detail::growthTakesHugePages;

    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

    // A growable block asks for huge pages for a step that opens four huge
    // pages or more and at least doubles it (a frame of page-sized
    // textures), never for one that grows it by a quarter (small frames'
    // textures adding up).
    TEST(AllocationTest, GrowableBlocksTakeHugePagesOnlyForLargeSteps)
    {
        struct Case
        {
            std::uint64_t before, after;
            bool huge;
        };
        const Case cases[] = {
            {0, 4 * MiB, false},   {0, 8 * MiB - 4096, false}, {0, 8 * MiB, true},     {0, 52 * MiB, true},
            {4 * MiB, 8 * MiB, false}, {8 * MiB, 16 * MiB, true}, {20 * MiB, 28 * MiB, false},
            {64 * MiB, 80 * MiB, false}, {4 * MiB, 52 * MiB, true}, {52 * MiB, 52 * MiB, false},
            {52 * MiB, 4 * MiB, false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(growthTakesHugePages(c.before, c.after), c.huge) << c.before << " to " << c.after;
    }

    // What the system is told: a block made small and grown a quarter at a
    // time is backed page by page throughout, one made large (or grown by a
    // large step) asks for huge pages for those bytes.
    TEST(AllocationTest, GrowableBlocksAreAdvisedByTheirSteps)
    {
        if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
            GTEST_SKIP() << "this system has no transparent huge pages";
        struct Case
        {
            const char* name;
            std::vector<std::uint64_t> sizes; // made at the first, grown to the others
            std::vector<bool> advised;        // at the start of each step's bytes
        };
        const Case cases[] = {
            {"small frames", {4 * MiB, 8 * MiB, 12 * MiB, 16 * MiB, 20 * MiB, 28 * MiB},
             {false, false, false, false, false, false}},
            {"a page's frame", {52 * MiB}, {true}},
            {"small, then a page's frame", {4 * MiB, 52 * MiB}, {false, true}},
        };
        for (const Case& c : cases)
        {
            auto block = Allocation::makeGrowable(c.sizes.front(), 64 * MiB);
            ASSERT_NE(block, nullptr) << c.name;
            for (std::size_t i = 0; i < c.sizes.size(); ++i)
            {
                if (i > 0)
                    ASSERT_TRUE(block->grow(c.sizes[i])) << c.name;
                const std::uint64_t from = i == 0 ? 0 : c.sizes[i - 1];
                EXPECT_EQ(hugePagesAdvised(block->data() + from), c.advised[i]) << c.name << ", step " << i;
                EXPECT_EQ(hugePagesAdvised(block->data() + c.sizes[i] - 1), c.advised[i]) << c.name << ", step " << i;
            }
        }
    }
} // namespace
