#pragma once

// Zero-filled, 64-byte aligned CPU memory for buffers, textures and heaps.
// Large blocks come zeroed from the system (pages are only touched when
// written), so making a big resource costs about what calloc does.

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

        [[nodiscard]] std::byte* data() const noexcept { return aligned; }
        [[nodiscard]] std::uint64_t size() const noexcept { return length; }

        /// Bytes made by make() so far in this process, for tests that show
        /// what a piece of work allocates.
        [[nodiscard]] static std::uint64_t totalAllocated() noexcept;

    private:
        void* raw = nullptr;
        std::byte* aligned = nullptr;
        std::uint64_t length = 0;
    };
} // namespace TarvoCore::Foundation::GPU::Software::Detail
