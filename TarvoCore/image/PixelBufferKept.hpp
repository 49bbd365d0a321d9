#pragma once

// What the pixel array allocator holds of freed blocks for reuse, apart from
// PixelBuffer.hpp (which every image storage includes), for tests of the
// bounds on what it keeps.

#include <cstddef>

namespace TarvoCore::Foundation::Image::Container::Detail
{
    /// Bytes of freed pixel arrays held now for the next arrays of their size.
    [[nodiscard]] std::size_t keptPixelBufferBytes() noexcept;
    /// Of those, the bytes of large blocks (images above 512 KiB).
    [[nodiscard]] std::size_t keptLargePixelBufferBytes() noexcept;
} // namespace TarvoCore::Foundation::Image::Container::Detail
