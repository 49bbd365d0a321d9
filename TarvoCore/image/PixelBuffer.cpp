#include "TarvoCore/image/PixelBuffer.hpp"

#include "TarvoCore/image/PixelBufferKept.hpp"
#include "TarvoCore/image/UnfilledStorage.hpp"

#include "TarvoCore/foundation/KeptBlocks.hpp"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <malloc.h>
#include <sys/mman.h>

namespace TarvoCore::Foundation::Image::Container::Detail
{
    namespace
    {
        constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;

        // A page-sized image is first touched row band by row band on many
        // threads: in 4 KiB pages every band faults page after page, huge
        // pages take 512 faults to one. Only the whole 2 MiB pages inside
        // the block are advised; a refusal leaves ordinary pages, with the
        // same zeroed contents.
        void adviseHugePages(void* memory, std::size_t bytes) noexcept
        {
            if (bytes < 4 * hugePage)
                return;
            const auto address = reinterpret_cast<std::uintptr_t>(memory);
            const std::uintptr_t first = (address + hugePage - 1) & ~(hugePage - 1);
            const std::uintptr_t last = (address + bytes) & ~(hugePage - 1);
            if (last > first)
                (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        }

        // Freed small images are kept for the next image of their size class.
        // A build makes thousands of icon-sized images on many workers and
        // frees them on others (after encoding): each block goes back to the
        // heap of the thread that made it, and the next image, made on
        // another worker, takes fresh pages the system must fault in and
        // zero. A kept block is zeroed in place, on pages already mapped.
        // Blocks are grouped by whole 4 KiB steps of their usable bytes, so
        // a block serves any image of its class; what is kept is bounded in
        // bytes and in blocks per class, and lives for the process.
        constexpr std::size_t keptStep = std::size_t{4} << 10;
        constexpr std::size_t keptMinimum = std::size_t{4} << 10;
        constexpr std::size_t keptMaximum = std::size_t{512} << 10;
        constexpr std::size_t keptBytesLimit = std::size_t{32} << 20;
        constexpr std::size_t keptPerClass = 512;


        /// Never destroyed, so that images freed by static objects at exit
        /// still find it; what it holds stays reachable.
        [[nodiscard]] KeptBlocks& keptBlocks() noexcept
        {
            static KeptBlocks* const kept = new KeptBlocks(keptBytesLimit, keptPerClass);
            return *kept;
        }

        /// The class an image of `bytes` bytes takes its block from: the
        /// bytes rounded up to the step; 0 for sizes that are not kept.
        [[nodiscard]] std::size_t classFor(std::size_t bytes) noexcept
        {
            if (bytes < keptMinimum || bytes > keptMaximum)
                return 0;
            return (bytes + keptStep - 1) / keptStep * keptStep;
        }

        /// The class a freed block serves: its usable bytes rounded down to
        /// the step, so that it holds at least every image of the class; 0
        /// for blocks that are not kept.
        [[nodiscard]] std::size_t classOf(void* memory) noexcept
        {
            const std::size_t usable = ::malloc_usable_size(memory);
            if (usable < keptMinimum || usable > keptMaximum + keptStep)
                return 0;
            const std::size_t bytes = usable / keptStep * keptStep;
            return bytes > keptMaximum ? keptMaximum : bytes;
        }

        // Whether the arrays made on this thread skip the zero fill (an
        // UnfilledPixelsScope is open).
        thread_local bool unfilledHere = false;
        // Poison byte + 1 for unfilled arrays; 0 leaves them as they are.
        std::atomic<unsigned> unfilledPoison{0};

        // bytes of unspecified content, from the blocks allocateZeroed
        // takes them from, without its fill.
        [[nodiscard]] void* allocateUnfilled(std::size_t bytes)
        {
            void* memory = nullptr;
            if (const std::size_t kept = classFor(bytes); kept != 0)
            {
                memory = keptBlocks().take(kept);
                // Made at the class's size, as in allocateZeroed.
                if (memory == nullptr)
                    memory = std::malloc(kept);
            }
            else
            {
                memory = std::malloc(bytes);
                if (memory != nullptr)
                    adviseHugePages(memory, bytes);
            }
            if (memory == nullptr)
                throw std::bad_alloc();
            if (const unsigned poison = unfilledPoison.load(std::memory_order_relaxed); poison != 0)
                std::memset(memory, static_cast<int>(poison - 1), bytes);
            return memory;
        }
    } // namespace

    UnfilledPixelsScope::UnfilledPixelsScope() noexcept : m_outer(std::exchange(unfilledHere, true)) {}

    UnfilledPixelsScope::~UnfilledPixelsScope()
    {
        unfilledHere = m_outer;
    }

    void setUnfilledPoison(std::optional<std::uint8_t> byte) noexcept
    {
        unfilledPoison.store(byte ? unsigned{*byte} + 1 : 0, std::memory_order_relaxed);
    }

    void* allocateZeroed(std::size_t count, std::size_t size)
    {
        std::size_t bytes = 0;
        if (__builtin_mul_overflow(count, size, &bytes))
            throw std::bad_alloc();
        if (unfilledHere)
            return allocateUnfilled(bytes);
        if (const std::size_t kept = classFor(bytes); kept != 0)
        {
            if (void* memory = keptBlocks().take(kept); memory != nullptr)
            {
                // Only the image's bytes are ever read: the rest of the
                // block is zeroed when a larger image of the class takes it.
                std::memset(memory, 0, bytes);
                return memory;
            }
            // Made at the class's size, so that it serves the whole class
            // when it is kept.
            void* memory = std::calloc(kept, 1);
            if (memory == nullptr)
                throw std::bad_alloc();
            return memory;
        }
        void* memory = std::calloc(count, size);
        if (memory == nullptr)
            throw std::bad_alloc();
        adviseHugePages(memory, bytes);
        return memory;
    }

    void* allocateCopy(const void* source, std::size_t bytes)
    {
        void* memory = std::malloc(bytes);
        if (memory == nullptr)
            throw std::bad_alloc();
        std::memcpy(memory, source, bytes);
        return memory;
    }

    void release(void* memory) noexcept
    {
        if (memory == nullptr)
            return;
        if (const std::size_t kept = classOf(memory); kept != 0 && keptBlocks().keep(memory, kept))
            return;
        std::free(memory);
    }

    std::size_t keptPixelBufferBytes() noexcept
    {
        return keptBlocks().bytes();
    }
} // namespace TarvoCore::Foundation::Image::Container::Detail
