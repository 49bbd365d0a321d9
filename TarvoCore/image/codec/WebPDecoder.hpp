#pragma once
// The WebP reader: the first frame of a still or animated file, placed at
// the top left of a canvas-sized 8-bit RGB or RGBA image, with the file's
// ICCP profile, followed by the common decode processing.
//
//   namespace WebP = TarvoCore::Foundation::FileFormat::WebP;
//   auto image = WebP::Decoder::Detail::ProcessImage(streambuf, {processing, colorimetry});
//
// The container is read in bulk: as many bytes as its RIFF header declares
// (plus the 8 header bytes), never more than the storage byte limit, and
// never past the stream's end. An ICCP chunk that fails to load is logged
// and replaced by Extended sRGB.
//
// Failure contract: throws Debug::Exception (level "error"): "Failed to get
// feature flags.\n" for bytes that are no container; "Failed to get canvas
// size.\n"; "Image dimensions exceed the pixel limit.\n" before the image is
// allocated; "Failed to access the first image frame.\n"; "Unsupported
// channel format.\n"; "Failed to decode the image.\n". The conversion steps'
// exceptions pass through.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"

#include <webp/mux.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <streambuf>
#include <vector>

namespace TarvoCore::Foundation::FileFormat::WebP::Decoder
{
    struct DecoderOptions
    {
        FileFormat::Common::ProcessingOptions processing;
        FileFormat::Common::ColorimetryOptions colorimetry;
    };
} // namespace TarvoCore::Foundation::FileFormat::WebP::Decoder

namespace TarvoCore::Foundation::FileFormat::WebP::Decoder::Detail
{
    struct DecoderContext
    {
        std::vector<std::uint8_t> buffer;
        WebPData view{};
        WebPMux* mux = nullptr;
        ~DecoderContext();
    };
    using DecoderContextPtr = std::unique_ptr<DecoderContext>;

    /// Reads the container at the stream's position and makes the mux over
    /// it (no mux when the bytes are none).
    [[nodiscard]] DecoderContextPtr MakeDecoderContext(std::streambuf& stream);

    /// RGBA when the container's features carry alpha, RGB otherwise.
    [[nodiscard]] Image::Channel::Format GetChannelFormat(const DecoderContext& context);

    /// Decodes the first image of the container at the stream's position.
    [[nodiscard]] Image::Container::StorageVariant ProcessImage(std::streambuf& stream, const DecoderOptions& options);

    /// The requested value, or the decoded image's own for Unspecified.
    [[nodiscard]] std::function<Image::Channel::Type(Image::Channel::Type)> MakeChannelTypeValidator(
        const Image::Container::StorageVariant& image);
    [[nodiscard]] std::function<Image::Channel::Format(Image::Channel::Format)> MakeChannelFormatValidator(
        const Image::Container::StorageVariant& image);
} // namespace TarvoCore::Foundation::FileFormat::WebP::Decoder::Detail
