#pragma once

// What the CPU memory allocator holds of freed blocks for reuse, apart from
// Allocation.hpp (which every texture and buffer includes), for tests of the
// bounds on what it keeps.

#include <cstdint>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    /// Bytes of freed blocks held now for the next blocks of their size.
    [[nodiscard]] std::uint64_t keptAllocationBytes() noexcept;
} // namespace TarvoCore::Foundation::GPU::Software::Detail
