#pragma once

// What the CPU memory allocator holds of freed blocks for reuse, and which
// growth of a block asks for huge pages, apart from Allocation.hpp (which
// every texture and buffer includes), for tests of the bounds on what it
// keeps and of the advice it gives.

#include <cstdint>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    /// Bytes of freed blocks held now for the next blocks of their size.
    [[nodiscard]] std::uint64_t keptAllocationBytes() noexcept;

    /// Whether a growable block whose usable bytes go from `before` (0 when
    /// it is made) to `after` asks for huge pages for the bytes opened.
    [[nodiscard]] bool growthTakesHugePages(std::uint64_t before, std::uint64_t after) noexcept;
} // namespace TarvoCore::Foundation::GPU::Software::Detail
