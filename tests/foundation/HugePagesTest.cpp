#include "TarvoCore/foundation/HugePages.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include <sys/mman.h>

namespace
{
    using TarvoCore::Foundation::adviseHugePages;
    using TarvoCore::Foundation::hugePageBytes;
    using TarvoCore::Foundation::hugePagesAdvised;

    // Only the whole huge pages of a block at least `leastBytes` long are
    // advised, and nothing beside the block: a block ending short of a huge
    // page boundary, below the least size, or inside one huge page is left
    // as it was, as is the memory before and after it.
    TEST(HugePages, OnlyTheWholeHugePagesOfALargeEnoughBlockAreAdvised)
    {
        if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
            GTEST_SKIP() << "this system has no transparent huge pages";
        struct Case
        {
            const char* name;
            std::size_t offset, bytes, leastBytes; // offset and bytes from a huge page boundary
            bool firstAdvised, secondAdvised;      // the first and second huge pages after the boundary
        };
        constexpr std::size_t huge = hugePageBytes;
        constexpr std::size_t page = 4096;
        const Case cases[] = {
            {"two whole pages", 0, 2 * huge, 2 * huge, true, true},
            {"below the least size", 0, 2 * huge, 3 * huge, false, false},
            {"starting past a boundary", page, 2 * huge, 0, false, true},
            {"ending short of a boundary", 0, 2 * huge - page, 0, true, false},
            {"inside one huge page", page, huge - 2 * page, 0, false, false},
        };
        for (const Case& c : cases)
        {
            // Four huge pages of address space, of which the middle two are
            // the ones looked at.
            const std::size_t mapped = 5 * huge;
            void* const memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            ASSERT_NE(memory, MAP_FAILED);
            const auto start = (reinterpret_cast<std::uintptr_t>(memory) + 2 * huge - 1) & ~(huge - 1);
            auto* const first = reinterpret_cast<std::byte*>(start);
            ASSERT_FALSE(hugePagesAdvised(first)) << c.name;
            adviseHugePages(first + c.offset, c.bytes, c.leastBytes);
            EXPECT_EQ(hugePagesAdvised(first), c.firstAdvised) << c.name;
            EXPECT_EQ(hugePagesAdvised(first + huge), c.secondAdvised) << c.name;
            EXPECT_FALSE(hugePagesAdvised(first - page)) << c.name << ": before the block";
            EXPECT_FALSE(hugePagesAdvised(first + 2 * huge)) << c.name << ": after the block";
            ::munmap(memory, mapped);
        }
    }

    TEST(HugePages, ANullBlockAndMemoryNotMappedAreNotAdvised)
    {
        adviseHugePages(nullptr, 4 * hugePageBytes, 0);
        EXPECT_FALSE(hugePagesAdvised(nullptr));
    }
} // namespace
