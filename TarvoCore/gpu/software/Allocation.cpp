#include "TarvoCore/gpu/software/Allocation.hpp"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    namespace
    {
        std::atomic<std::uint64_t> allocatedBytes{0};

        constexpr std::uint64_t hugePage = std::uint64_t{2} << 20;

        // Large textures are first touched by every worker at once: in 4 KiB
        // pages each write faults, and the faults of neighbouring tiles queue
        // on one page-table lock. Huge pages take 512 faults to one. Only the
        // whole 2 MiB pages inside the allocation are advised; a refusal
        // leaves ordinary pages, with the same (zeroed) contents.
        void adviseHugePages(std::uintptr_t address, std::uint64_t size) noexcept
        {
            constexpr std::uintptr_t huge = hugePage;
            if (size < 2 * huge)
                return;
            const std::uintptr_t first = (address + huge - 1) & ~(huge - 1);
            const std::uintptr_t last = (address + size) & ~(huge - 1);
            if (last > first)
                (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        }

        [[nodiscard]] std::uint64_t systemPageBytes() noexcept
        {
            const long page = ::sysconf(_SC_PAGESIZE);
            return page > 0 ? static_cast<std::uint64_t>(page) : 4096;
        }

        /// value rounded up to a multiple of the power of two `step`; the
        /// maximum on overflow.
        [[nodiscard]] std::uint64_t roundUp(std::uint64_t value, std::uint64_t step) noexcept
        {
            if (value > std::numeric_limits<std::uint64_t>::max() - (step - 1))
                return std::numeric_limits<std::uint64_t>::max();
            return (value + step - 1) & ~(step - 1);
        }

        /// The readable and writable bytes a growable block of `size` bytes
        /// keeps: whole huge pages for large blocks, so the system can back
        /// them with huge pages, never past the reserve.
        [[nodiscard]] std::uint64_t usableFor(std::uint64_t size, std::uint64_t reserve) noexcept
        {
            const std::uint64_t step = size >= 2 * hugePage ? hugePage : systemPageBytes();
            return std::min(roundUp(size, step), reserve);
        }
    } // namespace

    std::uint64_t Allocation::totalAllocated() noexcept
    {
        return allocatedBytes.load(std::memory_order_relaxed);
    }

    Allocation::~Allocation()
    {
        if (mapping != nullptr)
            (void)::munmap(mapping, static_cast<std::size_t>(mappingBytes));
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
            allocation->length.store(size, std::memory_order_release);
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

    std::shared_ptr<Allocation> Allocation::makeGrowable(std::uint64_t size, std::uint64_t reserve) noexcept
    {
        if (size == 0 || size > std::numeric_limits<std::size_t>::max() - allocationAlignment)
            return nullptr;
        // The reserve in whole huge pages, and one more so that the block can
        // start on a huge-page boundary.
        const std::uint64_t reserved = roundUp(std::max(size, reserve), hugePage);
        if (reserved > std::numeric_limits<std::size_t>::max() / 2 - hugePage)
            return make(size);
        std::shared_ptr<Allocation> allocation;
        try
        {
            allocation = std::make_shared<Allocation>();
        }
        catch (...)
        {
            return nullptr;
        }
        // Address space only: no access, so it counts against no memory limit
        // until grow() opens it.
        const std::uint64_t mapped = reserved + hugePage;
        void* base = ::mmap(nullptr, static_cast<std::size_t>(mapped), PROT_NONE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED)
            return make(size);
        const auto address = reinterpret_cast<std::uintptr_t>(base);
        const std::uintptr_t start = (address + hugePage - 1) & ~(std::uintptr_t{hugePage} - 1);
        const std::uint64_t usable = usableFor(size, reserved);
        if (::mprotect(reinterpret_cast<void*>(start), static_cast<std::size_t>(usable), PROT_READ | PROT_WRITE) != 0)
        {
            (void)::munmap(base, static_cast<std::size_t>(mapped));
            return make(size);
        }
        allocation->mapping = base;
        allocation->mappingBytes = mapped;
        allocation->reserveBytes = reserved;
        allocation->usableBytes = usable;
        allocation->aligned = reinterpret_cast<std::byte*>(start);
        allocation->length.store(size, std::memory_order_release);
        adviseHugePages(start, usable);
        allocatedBytes.fetch_add(size, std::memory_order_relaxed);
        return allocation;
    }

    bool Allocation::grow(std::uint64_t size) noexcept
    {
        const std::uint64_t current = length.load(std::memory_order_acquire);
        if (mapping == nullptr || size < current || size > reserveBytes)
            return false;
        const std::uint64_t usable = usableFor(size, reserveBytes);
        if (usable > usableBytes)
        {
            // Opens the pages past the usable end; the pages below, which
            // kernels may be using, are left as they are.
            if (::mprotect(aligned + usableBytes, static_cast<std::size_t>(usable - usableBytes),
                           PROT_READ | PROT_WRITE) != 0)
                return false;
            usableBytes = usable;
            adviseHugePages(reinterpret_cast<std::uintptr_t>(aligned), usable);
        }
        length.store(size, std::memory_order_release);
        allocatedBytes.fetch_add(size - current, std::memory_order_relaxed);
        return true;
    }
} // namespace TarvoCore::Foundation::GPU::Software::Detail
