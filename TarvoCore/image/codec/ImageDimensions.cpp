/*
 * Reads the declared size of an encoded image straight from its header bytes, without decoding
 * pixels. readPixelSize wraps the bytes in a read-only stream so that the format can be
 * recognised, then hands the original span to the reader for that format. Each reader checks that
 * the bytes it needs are present before it touches them, because the byte helpers do no bounds
 * checks of their own. The results pass through sizeOf, which turns a zero side into no size.
 */
#include "TarvoCore/image/codec/ImageDimensions.hpp"

#include "TarvoCore/image/codec/BitmapLoad.hpp"

#include <spanstream>
#include <webp/decode.h>

namespace TarvoCore::Foundation::FileFormat::Bitmap
{
    namespace
    {
        // Precondition for this and the two big-endian helpers: the caller has checked the length,
        // since the index is used as given.
        [[nodiscard]] std::uint32_t byteAt(std::span<const std::byte> bytes, std::size_t at) noexcept
        {
            return std::to_integer<std::uint32_t>(bytes[at]);
        }

        [[nodiscard]] std::uint32_t bigEndian16(std::span<const std::byte> bytes, std::size_t at) noexcept
        {
            // The shift binds tighter than the or, so bytes 01 02 give 0x0100 | 0x02 = 258.
            return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
        }

        [[nodiscard]] std::uint32_t bigEndian32(std::span<const std::byte> bytes, std::size_t at) noexcept
        {
            return bigEndian16(bytes, at) << 16 | bigEndian16(bytes, at + 2);
        }

        [[nodiscard]] std::optional<PixelSize> sizeOf(std::uint64_t width, std::uint64_t height) noexcept
        {
            if (width == 0 || height == 0)
                return std::nullopt;
            return PixelSize{width, height};
        }

        /// The IHDR chunk follows the signature: length 13, its type, then
        /// width and height, big-endian, below 2^31.
        [[nodiscard]] std::optional<PixelSize> pngSize(std::span<const std::byte> bytes) noexcept
        {
            // 24 bytes cover the 8-byte signature, the 4-byte length, the 4-byte type and both
            // sides, so the reads up to offset 23 stay inside the span.
            if (bytes.size() < 24 || bigEndian32(bytes, 8) != 13 || bigEndian32(bytes, 12) != 0x49484452)
                return std::nullopt;
            const std::uint32_t width = bigEndian32(bytes, 16);
            const std::uint32_t height = bigEndian32(bytes, 20);
            if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
                return std::nullopt;
            return sizeOf(width, height);
        }

        /// The first start-of-frame segment holds height and width; segments
        /// before it are skipped by their lengths. A scan before any frame
        /// header, or a height left to a later marker, gives none.
        [[nodiscard]] std::optional<PixelSize> jpegSize(std::span<const std::byte> bytes) noexcept
        {
            // Starts behind the two-byte start-of-image marker.
            std::size_t at = 2;
            while (at < bytes.size())
            {
                if (byteAt(bytes, at) != 0xFF)
                    return std::nullopt;
                // A marker may be preceded by any number of 0xFF fill bytes; the code is the first
                // byte that differs, and the data may end before one comes.
                while (at < bytes.size() && byteAt(bytes, at) == 0xFF)
                    ++at;
                if (at >= bytes.size())
                    return std::nullopt;
                const std::uint32_t marker = byteAt(bytes, at++);
                // These markers stand alone with no length field, so reading one would misplace
                // every later segment.
                if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
                    continue;
                if (marker == 0xD9 || marker == 0xDA || at + 2 > bytes.size())
                    return std::nullopt;
                const std::uint32_t length = bigEndian16(bytes, at);
                if (length < 2)
                    return std::nullopt;
                // 0xC4, 0xC8 and 0xCC lie in the frame range but are no frame headers: Huffman
                // tables, a reserved code and arithmetic conditioning.
                const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
                if (frame)
                {
                    // From the length field on, a frame header holds length (2), sample precision
                    // (1), height (2) and width (2): seven bytes, with height at 3 and width at 5.
                    if (length < 7 || at + 7 > bytes.size())
                        return std::nullopt;
                    return sizeOf(bigEndian16(bytes, at + 5), bigEndian16(bytes, at + 3));
                }
                // The length counts its own two bytes: a field at offset 4 that says 16 leads to
                // the next marker at 20.
                at += length;
            }
            return std::nullopt;
        }

        /// Width and height are little-endian words at offsets 12 and 14 of
        /// the 18-byte header.
        [[nodiscard]] std::optional<PixelSize> tgaSize(std::span<const std::byte> bytes) noexcept
        {
            if (bytes.size() < 18)
                return std::nullopt;
            return sizeOf(byteAt(bytes, 12) | byteAt(bytes, 13) << 8, byteAt(bytes, 14) | byteAt(bytes, 15) << 8);
        }

        [[nodiscard]] std::optional<PixelSize> webpSize(std::span<const std::byte> bytes) noexcept
        {
            int width = 0;
            int height = 0;
            // The sign is checked before the casts below, which would turn a negative side into a
            // huge unsigned one.
            if (WebPGetInfo(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &width, &height) == 0 ||
                width <= 0 || height <= 0)
                return std::nullopt;
            return sizeOf(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
        }
    } // namespace

    std::optional<PixelSize> readPixelSize(std::span<const std::byte> bytes) noexcept
    {
        // The function is noexcept, so an exception from the recogniser would end the process;
        // caught here, it becomes no size.
        try
        {
            // The recogniser reads through a stream; it only peeks and seeks.
            std::spanbuf buffer(std::span<char>(const_cast<char*>(reinterpret_cast<const char*>(bytes.data())), bytes.size()),
                                std::ios_base::in);
            switch (Detail::recogniseFormat(buffer))
            {
            case Detail::ImageFormat::JPEG:
                return jpegSize(bytes);
            case Detail::ImageFormat::PNG:
                return pngSize(bytes);
            case Detail::ImageFormat::TGA:
                return tgaSize(bytes);
            case Detail::ImageFormat::WebP:
                return webpSize(bytes);
            case Detail::ImageFormat::Unknown:
                break;
            }
        }
        catch (...)
        {
        }
        return std::nullopt;
    }
} // namespace TarvoCore::Foundation::FileFormat::Bitmap
