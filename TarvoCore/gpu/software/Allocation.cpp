#include "TarvoCore/gpu/software/Allocation.hpp"

#include "TarvoCore/gpu/software/AllocationKept.hpp"

#include "TarvoCore/foundation/HugePages.hpp"
#include "TarvoCore/foundation/KeptBlocks.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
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

        // Large textures are first touched by every worker at once, and the
        // faults of neighbouring tiles queue on one page-table lock: blocks
        // of two huge pages and more ask for huge pages.
        void adviseHugePages(std::uintptr_t address, std::uint64_t size) noexcept
        {
            Foundation::adviseHugePages(reinterpret_cast<void*>(address), static_cast<std::size_t>(size),
                                        2 * hugePage);
        }

        // A growable block is a frame's transient heap. A frame that asks
        // for many MiB at once (a page's textures) writes them whole; one
        // that grows a quarter at a time holds small frames' textures side
        // by side, which leave pages unwritten, and a huge page is zeroed
        // whole, written or not. Only a step that opens four huge pages or
        // more and at least doubles the block asks for huge pages.
        constexpr std::uint64_t growthHugePagesFrom = 4 * hugePage;
    } // namespace

    bool growthTakesHugePages(std::uint64_t before, std::uint64_t after) noexcept
    {
        if (after <= before)
            return false;
        const std::uint64_t opened = after - before;
        return opened >= growthHugePagesFrom && opened >= before;
    }

    namespace
    {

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

        // Freed blocks are kept for the next block of their size class: a
        // frame makes and drops the same textures over and over, and a block
        // given back costs, for a large one, an unmap (with a TLB flush on
        // every worker) and then a fault and a kernel zeroing of each page of
        // the next one. Mid-sized blocks (a small image's textures) come from
        // the heap of the thread that makes them; freed on another worker or
        // left above the heap's top, their pages are not the next block's,
        // and each new block on many workers faults fresh pages. A kept block
        // is zeroed in place, which touches pages that are already mapped.
        // Each kind is bounded in bytes overall and in blocks per class; the
        // blocks kept live for the process.
        struct KeptLimits
        {
            std::uint64_t minimum;    ///< the smallest block kept
            std::uint64_t classStep;  ///< the rounding of a block's bytes
            std::uint64_t bytesLimit; ///< all blocks kept of this kind
            std::size_t perClass;     ///< blocks kept of one size class
        };
        constexpr KeptLimits midLimits{std::uint64_t{4} << 10, std::uint64_t{4} << 10, std::uint64_t{32} << 20, 256};
        constexpr KeptLimits largeLimits{std::uint64_t{256} << 10, std::uint64_t{64} << 10, std::uint64_t{256} << 20,
                                         4};

        /// The kind of block `bytes` bytes (with alignment) belong to; null
        /// for blocks too small to keep.
        [[nodiscard]] const KeptLimits* limitsFor(std::uint64_t bytes) noexcept
        {
            if (bytes >= largeLimits.minimum)
                return &largeLimits;
            if (bytes >= midLimits.minimum)
                return &midLimits;
            return nullptr;
        }

        /// The bytes a block of `size` bytes is made with: sizes that are
        /// kept are rounded up to their class so that near sizes share
        /// blocks; the maximum on overflow.
        [[nodiscard]] std::uint64_t classBytes(std::uint64_t size) noexcept
        {
            const KeptLimits* limits = limitsFor(size);
            return limits == nullptr ? size : roundUp(size, limits->classStep);
        }


        /// The blocks kept of the kind of `bytes`, or null for blocks too
        /// small to keep. Never destroyed, so that blocks freed by static
        /// objects at exit still find them; what they hold stays reachable.
        [[nodiscard]] KeptBlocks& largeBlocks() noexcept
        {
            static KeptBlocks* const large = new KeptBlocks(largeLimits.bytesLimit, largeLimits.perClass);
            return *large;
        }

        [[nodiscard]] KeptBlocks& midBlocks() noexcept
        {
            static KeptBlocks* const mid = new KeptBlocks(midLimits.bytesLimit, midLimits.perClass);
            return *mid;
        }

        [[nodiscard]] KeptBlocks* keptBlocks(std::uint64_t bytes) noexcept
        {
            const KeptLimits* limits = limitsFor(bytes);
            if (limits == nullptr)
                return nullptr;
            return limits == &largeLimits ? &largeBlocks() : &midBlocks();
        }
    } // namespace

    std::uint64_t Allocation::totalAllocated() noexcept
    {
        return allocatedBytes.load(std::memory_order_relaxed);
    }

    std::uint64_t keptAllocationBytes() noexcept
    {
        return largeBlocks().bytes() + midBlocks().bytes();
    }

    Allocation::~Allocation()
    {
        if (mapping != nullptr)
            (void)::munmap(mapping, static_cast<std::size_t>(mappingBytes));
        if (raw == nullptr)
            return;
        if (KeptBlocks* kept = keptBlocks(rawBytes); kept != nullptr && kept->keep(raw, rawBytes))
            return;
        std::free(raw);
    }

    std::shared_ptr<Allocation> Allocation::make(std::uint64_t size) noexcept
    {
        return makeBlock(size, true);
    }

    std::shared_ptr<Allocation> Allocation::makeForOverwrite(std::uint64_t size) noexcept
    {
        return makeBlock(size, false);
    }

    std::shared_ptr<Allocation> Allocation::makeBlock(std::uint64_t size, bool zeroed) noexcept
    {
        if (size == 0 || size > std::numeric_limits<std::size_t>::max() - allocationAlignment)
            return nullptr;
        const std::uint64_t bytes = classBytes(size);
        if (bytes > std::numeric_limits<std::size_t>::max() - allocationAlignment)
            return nullptr;
        const std::uint64_t rawBytes = bytes + allocationAlignment;
        KeptBlocks* kept = keptBlocks(rawBytes);
        void* raw = kept != nullptr ? kept->take(rawBytes) : nullptr;
        if (raw != nullptr)
        {
            if (zeroed)
                std::memset(raw, 0, static_cast<std::size_t>(rawBytes));
        }
        else
            raw = zeroed ? std::calloc(static_cast<std::size_t>(rawBytes), 1)
                         : std::malloc(static_cast<std::size_t>(rawBytes));
        if (raw == nullptr)
            return nullptr;
        try
        {
            auto allocation = std::make_shared<Allocation>();
            const auto address = reinterpret_cast<std::uintptr_t>(raw);
            const std::uintptr_t alignedAddress = (address + allocationAlignment - 1) & ~(allocationAlignment - 1);
            allocation->raw = raw;
            allocation->rawBytes = rawBytes;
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
        if (growthTakesHugePages(0, usable))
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
            // The advice covers the huge pages the new bytes lie in.
            if (growthTakesHugePages(usableBytes, usable))
            {
                const std::uint64_t from = usableBytes & ~(hugePage - 1);
                adviseHugePages(reinterpret_cast<std::uintptr_t>(aligned) + from, usable - from);
            }
            usableBytes = usable;
        }
        length.store(size, std::memory_order_release);
        allocatedBytes.fetch_add(size - current, std::memory_order_relaxed);
        return true;
    }
} // namespace TarvoCore::Foundation::GPU::Software::Detail
