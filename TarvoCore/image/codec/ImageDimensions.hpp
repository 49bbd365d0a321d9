#pragma once
// The pixel size an encoded image declares, read from its header alone:
// nothing is decoded, so a file that claims gigabytes costs a few reads.
// The format is recognised as image loading recognises it (JPEG, PNG, TGA,
// WebP).
//
//   namespace Bitmap = TarvoCore::Foundation::FileFormat::Bitmap;
//   if (const auto size = Bitmap::readPixelSize(bytes)) { size->width; size->height; }
//
// Failure contract: none for bytes that are not an image of those formats,
// for a header cut short, and for a declared width or height of zero;
// nothing throws.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace TarvoCore::Foundation::FileFormat::Bitmap
{
    struct PixelSize
    {
        std::uint64_t width = 0;
        std::uint64_t height = 0;

        [[nodiscard]] friend bool operator==(const PixelSize&, const PixelSize&) = default;
    };

    [[nodiscard]] std::optional<PixelSize> readPixelSize(std::span<const std::byte> bytes) noexcept;
} // namespace TarvoCore::Foundation::FileFormat::Bitmap
