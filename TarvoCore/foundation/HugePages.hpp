#pragma once

// Advice that a large block be backed by 2 MiB pages.
//
//   adviseHugePages(block, bytes, std::size_t{8} << 20); // blocks of 8 MiB and more
//
// A large block touched first by many writers (row bands, tiles, copied
// rows) faults in 4 KiB pages one after another, each fault zeroing its
// page under a shared lock; a huge page takes 512 of those faults to one.
// Only the whole 2 MiB pages inside the block are advised, so nothing
// outside it changes. The advice never changes what the block holds: a
// refusal (no transparent huge pages, a kernel that declines) leaves
// ordinary pages with the same contents. Never throws.

#include <cstddef>

namespace TarvoCore::Foundation
{
    inline constexpr std::size_t hugePageBytes = std::size_t{2} << 20;

    /// Advises the whole huge pages inside [memory, memory + bytes) when the
    /// block holds at least `leastBytes`; a null block is left alone.
    void adviseHugePages(void* memory, std::size_t bytes, std::size_t leastBytes) noexcept;

    /// Whether the mapping `address` lies in is advised as huge pages, as
    /// this process's memory map reports it (false where it reports none).
    /// For tests and diagnostics: it reads the whole map.
    [[nodiscard]] bool hugePagesAdvised(const void* address);
} // namespace TarvoCore::Foundation
