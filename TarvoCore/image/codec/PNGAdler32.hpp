#pragma once
// The Adler-32 checksum that ends a PNG image data stream, 32 bytes at a
// time where the processor has AVX2 (zlib's own loop elsewhere). The value
// is the checksum itself, so any split of the bytes between calls gives
// what one call over all of them gives.
//
//   std::uint32_t adler = 1;
//   adler = PNG::Encoder::Detail::adler32(adler, bytes, size);

#include <cstddef>
#include <cstdint>

namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
{
    /// The Adler-32 of `adler` (1 for no bytes yet) extended by `size`
    /// bytes at `data`.
    [[nodiscard]] std::uint32_t adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size) noexcept;
} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
