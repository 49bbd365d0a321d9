#pragma once

// What the pixel array allocator holds of freed blocks for reuse, apart from
// PixelBuffer.hpp (which every image storage includes), for tests of the
// bounds on what it keeps.

#include <cstddef>

namespace TarvoCore::Foundation::Image::Container::Detail
{
    /// Bytes of freed pixel arrays held now for the next arrays of their size.
    [[nodiscard]] std::size_t keptPixelBufferBytes() noexcept;
} // namespace TarvoCore::Foundation::Image::Container::Detail
