#pragma once

// Zero-filled, 64-byte aligned CPU memory for buffers, textures and heaps.
// Large blocks come zeroed from the system (pages are only touched when
// written), so making a big resource costs about what calloc does. Large
// blocks freed are kept (bounded in bytes) for the next block of their size
// class, which is zeroed in place instead of faulted in again. A block made
// for overwrite skips that zeroing (and the one of calloc): its bytes are
// whatever the memory held, for callers that write every byte before any
// is read.
//
// A growable block (makeGrowable) reserves address space beyond its size and
// grows in place: its address and its bytes stay, so the pages already
// touched are not given up and zeroed again for a larger block. Reserved
// address space that is not part of the block costs no memory.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    inline constexpr std::size_t allocationAlignment = 64;

    class Allocation
    {
    public:
        Allocation() noexcept = default;
        Allocation(const Allocation&) = delete;
        Allocation& operator=(const Allocation&) = delete;
        ~Allocation();

        /// A zero-filled block of `size` bytes; null when the memory cannot be
        /// had or the size is 0. Never throws.
        [[nodiscard]] static std::shared_ptr<Allocation> make(std::uint64_t size) noexcept;

        /// A block of `size` bytes as make() gives, but not zeroed: its bytes
        /// are unspecified (a kept block keeps what it held, untouched pages
        /// stay untouched). Only for memory every byte of which is written
        /// before anything reads it. Null on the conditions of make(). Never
        /// throws.
        [[nodiscard]] static std::shared_ptr<Allocation> makeForOverwrite(std::uint64_t size) noexcept;

        /// A zero-filled block of `size` bytes that grow() can extend in place
        /// up to `reserve` bytes, rounded up to whole 2 MiB pages (a reserve
        /// below the size counts as the size). When the address space cannot
        /// be reserved the block is an ordinary one, which grow() does not
        /// extend. Null on the conditions of make(). Never throws.
        [[nodiscard]] static std::shared_ptr<Allocation> makeGrowable(std::uint64_t size,
                                                                      std::uint64_t reserve) noexcept;

        /// Extends a growable block in place to `size` bytes, the new bytes
        /// zero; the address and the bytes already there stay. False,
        /// changing nothing, for ordinary blocks, sizes past the reserve or
        /// below the current size, and when the system refuses the memory.
        /// Not to be called concurrently with itself on one block; reading
        /// and writing the block meanwhile is fine. Never throws.
        [[nodiscard]] bool grow(std::uint64_t size) noexcept;

        [[nodiscard]] std::byte* data() const noexcept { return aligned; }
        [[nodiscard]] std::uint64_t size() const noexcept { return length.load(std::memory_order_acquire); }

        /// Bytes made by make() and makeGrowable() (with growth) so far in
        /// this process, for tests that show what a piece of work allocates.
        [[nodiscard]] static std::uint64_t totalAllocated() noexcept;

    private:
        [[nodiscard]] static std::shared_ptr<Allocation> makeBlock(std::uint64_t size, bool zeroed) noexcept;

        void* raw = nullptr;           ///< from calloc, for ordinary blocks
        std::uint64_t rawBytes = 0;    ///< the bytes at `raw`
        void* mapping = nullptr;       ///< the reserved address space of a growable block
        std::uint64_t mappingBytes = 0;
        std::uint64_t usableBytes = 0; ///< readable and writable bytes from `aligned` (growable blocks)
        std::uint64_t reserveBytes = 0;
        std::byte* aligned = nullptr;
        std::atomic<std::uint64_t> length{0};
    };
} // namespace TarvoCore::Foundation::GPU::Software::Detail
