/*
 * Builds image files as byte vectors and carries them through the codecs in memory. A test joins a
 * tgaHeader with pixel bytes by concat, decodes the result with load and compares what values
 * returns; encode goes the other way, from an image to TGA bytes.
 */
#pragma once

// Byte builders and round trips for the codec tests.

#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"
#include "TarvoCore/image/codec/TGAEncoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace CodecTest
{
    namespace Foundation = TarvoCore::Foundation;
    namespace Container = Foundation::Image::Container;
    namespace Channel = Foundation::Image::Channel;
    namespace Bitmap = Foundation::FileFormat::Bitmap;
    namespace TGA = Foundation::FileFormat::TGA;
    using Bytes = std::vector<std::uint8_t>;

    /// An 18-byte TGA header.
    inline Bytes tgaHeader(std::uint8_t imageType, std::uint16_t width, std::uint16_t height, std::uint8_t depth,
                           std::uint8_t descriptor = 0x20, std::uint8_t colorMapType = 0,
                           std::uint16_t firstIndex = 0, std::uint16_t mapLength = 0, std::uint8_t entrySize = 0,
                           std::uint8_t idLength = 0)
    {
        // The 16-bit fields are stored low byte first, so a width of 300 (0x012C) becomes 0x2C,
        // 0x01. The ID length is the first byte of the file although it is the last parameter.
        // Nothing is checked, so the caller must append ID, colour map and pixel bytes that match
        // the fields, or leave them out to make a broken file.
        return {idLength,
                colorMapType,
                imageType,
                static_cast<std::uint8_t>(firstIndex & 0xFF),
                static_cast<std::uint8_t>(firstIndex >> 8),
                static_cast<std::uint8_t>(mapLength & 0xFF),
                static_cast<std::uint8_t>(mapLength >> 8),
                entrySize,
                0,
                0,
                0,
                0,
                static_cast<std::uint8_t>(width & 0xFF),
                static_cast<std::uint8_t>(width >> 8),
                static_cast<std::uint8_t>(height & 0xFF),
                static_cast<std::uint8_t>(height >> 8),
                depth,
                descriptor};
    }

    inline Bytes concat(std::initializer_list<Bytes> parts)
    {
        // Inner braces list byte values: {10, 20} is the two bytes 10 and 20, not ten copies of
        // 20, and {77} is one byte. An empty part adds nothing.
        Bytes out;
        for (const Bytes& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }

    /// Decoder options that deliver the stored pixels unconverted.
    inline Bitmap::DecoderOptions nativeOptions()
    {
        Bitmap::DecoderOptions options;
        options.colorimetry.enable = false;
        return options;
    }

    inline Foundation::FileFormat::ExpectedImageVariant load(const Bytes& bytes,
                                                             const Bitmap::DecoderOptions& options = nativeOptions())
    {
        // The stream starts at position 0; a test that needs another start or the final position
        // makes its own stream.
        const auto stream = Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(bytes));
        return Bitmap::Load(*stream, options);
    }

    /// The bytes the TGA writer gives for the image.
    inline Bytes encode(const Container::StorageVariant& image, const TGA::Encoder::EncoderOptions& options = {})
    {
        Bytes bytes;
        {
            // The block ends the stream before bytes is returned. A failed commit is recorded by
            // EXPECT and the bytes still go back, since ASSERT cannot be used in a function that
            // returns a value.
            auto stream = Foundation::Stream::MakeContainerOutStreambuf(bytes);
            TGA::Encoder::Encode(image, options, *stream);
            EXPECT_TRUE(stream->commit());
        }
        return bytes;
    }

    /// The channel values of a UInt8 or UInt16 storage in storage order.
    template <typename T, std::size_t N>
    std::vector<unsigned> values(const Container::StorageVariant& image)
    {
        // std::get throws std::bad_variant_access if the image holds another channel type or
        // count, so asking for UInt16 and 4 also checks that the decoder delivered exactly that.
        const auto& storage = std::get<Container::Storage<T, N>>(image.base());
        const auto scalars = storage.scalars();
        return {scalars.begin(), scalars.end()};
    }
} // namespace CodecTest
