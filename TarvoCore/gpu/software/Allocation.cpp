#include "TarvoCore/gpu/software/Allocation.hpp"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#include <sys/mman.h>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    namespace
    {
        std::atomic<std::uint64_t> allocatedBytes{0};

        // Large textures are first touched by every worker at once: in 4 KiB
        // pages each write faults, and the faults of neighbouring tiles queue
        // on one page-table lock. Huge pages take 512 faults to one. Only the
        // whole 2 MiB pages inside the allocation are advised; a refusal
        // leaves ordinary pages, with the same (zeroed) contents.
        void adviseHugePages(std::uintptr_t address, std::uint64_t size) noexcept
        {
            constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
            if (size < 2 * huge)
                return;
            const std::uintptr_t first = (address + huge - 1) & ~(huge - 1);
            const std::uintptr_t last = (address + size) & ~(huge - 1);
            if (last > first)
                (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        }
    } // namespace

    std::uint64_t Allocation::totalAllocated() noexcept
    {
        return allocatedBytes.load(std::memory_order_relaxed);
    }

    Allocation::~Allocation()
    {
        std::free(raw);
    }

    std::shared_ptr<Allocation> Allocation::make(std::uint64_t size) noexcept
    {
        if (size == 0 || size > std::numeric_limits<std::size_t>::max() - allocationAlignment)
            return nullptr;
        void* raw = std::calloc(static_cast<std::size_t>(size) + allocationAlignment, 1);
        if (raw == nullptr)
            return nullptr;
        try
        {
            auto allocation = std::make_shared<Allocation>();
            const auto address = reinterpret_cast<std::uintptr_t>(raw);
            const std::uintptr_t alignedAddress = (address + allocationAlignment - 1) & ~(allocationAlignment - 1);
            allocation->raw = raw;
            allocation->aligned = static_cast<std::byte*>(raw) + (alignedAddress - address);
            allocation->length = size;
            adviseHugePages(alignedAddress, size);
            allocatedBytes.fetch_add(size, std::memory_order_relaxed);
            return allocation;
        }
        catch (...)
        {
            std::free(raw);
            return nullptr;
        }
    }
} // namespace TarvoCore::Foundation::GPU::Software::Detail
