#include "TarvoCore/foundation/HugePages.hpp"

#include <cstdint>

#include <sys/mman.h>

namespace TarvoCore::Foundation
{
    void adviseHugePages(void* memory, std::size_t bytes, std::size_t leastBytes) noexcept
    {
        if (memory == nullptr || bytes < leastBytes)
            return;
        constexpr std::uintptr_t huge = hugePageBytes;
        const auto address = reinterpret_cast<std::uintptr_t>(memory);
        const std::uintptr_t first = (address + huge - 1) & ~(huge - 1);
        const std::uintptr_t last = (address + bytes) & ~(huge - 1);
        if (last > first)
            (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
} // namespace TarvoCore::Foundation
