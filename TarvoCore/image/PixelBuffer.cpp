#include "TarvoCore/image/PixelBuffer.hpp"

#include "TarvoCore/image/PixelBufferKept.hpp"
#include "TarvoCore/image/UnfilledStorage.hpp"

#include "TarvoCore/foundation/HugePages.hpp"
#include "TarvoCore/foundation/KeptBlocks.hpp"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <malloc.h>

namespace TarvoCore::Foundation::Image::Container::Detail
{
    namespace
    {
        // A page-sized image is first touched row band by row band on many
        // threads: blocks of four huge pages and more ask for huge pages.
        constexpr std::size_t hugePagesFrom = 4 * Foundation::hugePageBytes;

        // Freed images are kept for the next image of their size class.
        // A build makes thousands of icon-sized images on many workers and
        // frees them on others (after encoding): each block goes back to the
        // heap of the thread that made it, and the next image, made on
        // another worker, takes fresh pages the system must fault in and
        // zero. A page-sized image (a read-back of a whole page, 16 MiB at
        // 2048 x 2048) is its own mapping: freed, it goes back to the system,
        // and the next one is faulted in and zeroed by the kernel again, page
        // after page. A kept block is zeroed in place, on pages already
        // mapped, or not at all for an unfilled array. Blocks are grouped by
        // whole steps of their usable bytes (4 KiB for small blocks, 64 KiB
        // for large ones), so a block serves any image of its class; what is
        // kept is bounded in bytes and in blocks per class, for each kind,
        // and lives for the process.
        struct KeptLimits
        {
            std::size_t minimum;    ///< the smallest class kept
            std::size_t maximum;    ///< the largest class kept
            std::size_t step;       ///< the rounding of a block's bytes
            std::size_t bytesLimit; ///< all blocks kept of this kind
            std::size_t perClass;   ///< blocks kept of one class
        };
        constexpr KeptLimits smallLimits{std::size_t{4} << 10, std::size_t{512} << 10, std::size_t{4} << 10,
                                         std::size_t{32} << 20, 512};
        constexpr KeptLimits largeLimits{smallLimits.maximum + (std::size_t{64} << 10), std::size_t{64} << 20,
                                         std::size_t{64} << 10, std::size_t{64} << 20, 2};
        static_assert(largeLimits.minimum % largeLimits.step == 0 && largeLimits.maximum % largeLimits.step == 0);

        /// Never destroyed, so that images freed by static objects at exit
        /// still find them; what they hold stays reachable.
        [[nodiscard]] KeptBlocks& smallBlocks() noexcept
        {
            static KeptBlocks* const kept = new KeptBlocks(smallLimits.bytesLimit, smallLimits.perClass);
            return *kept;
        }

        [[nodiscard]] KeptBlocks& largeBlocks() noexcept
        {
            static KeptBlocks* const kept = new KeptBlocks(largeLimits.bytesLimit, largeLimits.perClass);
            return *kept;
        }

        /// The blocks kept of class `bytes` (a class classFor or classOf
        /// answered, never 0).
        [[nodiscard]] KeptBlocks& keptBlocks(std::size_t bytes) noexcept
        {
            return bytes <= smallLimits.maximum ? smallBlocks() : largeBlocks();
        }

        [[nodiscard]] std::size_t roundedUp(std::size_t bytes, std::size_t step) noexcept
        {
            return (bytes + step - 1) / step * step;
        }

        /// The class an image of `bytes` bytes takes its block from: the
        /// bytes rounded up to the step of their kind; 0 for sizes that are
        /// not kept.
        [[nodiscard]] std::size_t classFor(std::size_t bytes) noexcept
        {
            if (bytes < smallLimits.minimum || bytes > largeLimits.maximum)
                return 0;
            if (bytes <= smallLimits.maximum)
                return roundedUp(bytes, smallLimits.step);
            return roundedUp(bytes, largeLimits.step);
        }

        /// The class a freed block serves: its usable bytes rounded down to
        /// the step of their kind, so that it holds at least every image of
        /// the class; 0 for blocks that are not kept.
        [[nodiscard]] std::size_t classOf(void* memory) noexcept
        {
            const std::size_t usable = ::malloc_usable_size(memory);
            if (usable < smallLimits.minimum || usable >= largeLimits.maximum + largeLimits.step)
                return 0;
            if (usable < largeLimits.minimum)
            {
                // Between the kinds, a block serves the largest small class.
                const std::size_t bytes = usable / smallLimits.step * smallLimits.step;
                return bytes > smallLimits.maximum ? smallLimits.maximum : bytes;
            }
            return usable / largeLimits.step * largeLimits.step;
        }

        /// A fresh block for the class `kept` (0: not kept, `bytes` exact),
        /// zeroed or not; null when the memory cannot be had.
        [[nodiscard]] void* allocateFresh(std::size_t kept, std::size_t bytes, bool zeroed) noexcept
        {
            // Made at the class's size, so that it serves the whole class
            // when it is kept.
            const std::size_t made = kept != 0 ? kept : bytes;
            void* memory = zeroed ? std::calloc(made, 1) : std::malloc(made);
            if (memory != nullptr)
                Foundation::adviseHugePages(memory, made, hugePagesFrom);
            return memory;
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
            const std::size_t kept = classFor(bytes);
            void* memory = kept != 0 ? keptBlocks(kept).take(kept) : nullptr;
            if (memory == nullptr)
                memory = allocateFresh(kept, bytes, false);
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
        const std::size_t kept = classFor(bytes);
        if (kept != 0)
        {
            if (void* memory = keptBlocks(kept).take(kept); memory != nullptr)
            {
                // Only the image's bytes are ever read: the rest of the
                // block is zeroed when a larger image of the class takes it.
                std::memset(memory, 0, bytes);
                return memory;
            }
        }
        void* memory = allocateFresh(kept, bytes, true);
        if (memory == nullptr)
            throw std::bad_alloc();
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
        if (const std::size_t kept = classOf(memory); kept != 0 && keptBlocks(kept).keep(memory, kept))
            return;
        std::free(memory);
    }

    std::size_t keptPixelBufferBytes() noexcept
    {
        return smallBlocks().bytes() + largeBlocks().bytes();
    }

    std::size_t keptLargePixelBufferBytes() noexcept
    {
        return largeBlocks().bytes();
    }
} // namespace TarvoCore::Foundation::Image::Container::Detail
