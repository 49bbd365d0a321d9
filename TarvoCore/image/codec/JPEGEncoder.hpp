#pragma once
// The JPEG writer: an image as an 8-bit grey or colour file with the chosen
// quality, progression, entropy coding and chroma subsampling, the target
// profile in APP2 chunks and an optional comment.
//
//   namespace JPEG = TarvoCore::Foundation::FileFormat::JPEG;
//   JPEG::Encoder::EncoderOptions options;            // quality 85, 4:2:0
//   options.colorimetry.sourceProfile = imageProfile;
//   options.colorimetry.targetProfile = Colorimetry::Profile::DisplayP3();
//   JPEG::Encoder::Detail::ProcessImage(image, options, *out);   // the caller commits `out`
//
// The image is premultiplied when it has alpha (so transparent pixels are
// black), converted to Y or RGB, to the target profile, dithered and made
// UInt8; the caller's image is not changed. An sRGB or Extended sRGB target,
// or conversion off, writes no profile; any other target is split into APP2
// chunks of at most 65,519 profile bytes. A comment is one COM marker of the
// text and a zero byte.
//
// Failure contract: throws Debug::Exception (level "error"): "Unknown or
// unsupported format.\n" with the image's description before any byte is
// written; "Incomplete number of rows were written.\n"; "Stream I/O
// error.\n" when the stream takes fewer bytes, throws or fails to
// synchronise; "An error was intercepted with libjpeg-turbo.\n" for what the
// library refuses (its message is logged). What was written before a
// failure stays in the stream. The conversion steps' exceptions pass through.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"
#include "TarvoCore/image/codec/JPEGFormat.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <streambuf>
#include <vector>

namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder
{
    struct EncoderOptions
    {
        FileFormat::Common::ProcessingOptions processing;
        FileFormat::Common::ColorimetryOptions colorimetry;
        /// Only the text is stored.
        FileFormat::Common::MetadataOptions metadata;
        /// An index of LumaSampling.
        std::uint32_t sampling = 2;
        bool progressive = false;
        /// The library's scale, clamped by it to 1 to 100.
        std::int32_t quality = 85;
        /// 0 Huffman, 1 arithmetic coding, other values the library's default.
        std::uint32_t arithmeticCoding = 0;
        /// Optimised Huffman tables; arithmetic coding needs none.
        bool optimiseCoding = true;
    };
} // namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder

namespace TarvoCore::Foundation::FileFormat::Common
{
    template <>
    struct Validated<JPEG::Encoder::EncoderOptions>
    {
        Validated<ProcessingOptions> processing;
        Validated<ColorimetryOptions> colorimetry;
        Validated<MetadataOptions> metadata;
        std::uint32_t sampling = 2;
        bool progressive = false;
        std::int32_t quality = 85;
        std::uint32_t arithmeticCoding = 0;
        bool optimiseCoding = true;
    };
} // namespace TarvoCore::Foundation::FileFormat::Common

namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder::Detail
{
    using ValidatedOptions = FileFormat::Common::Validated<EncoderOptions>;

    /// Writes the image as one JPEG file to the stream.
    void ProcessImage(const Image::Container::StorageVariant& image, const EncoderOptions& options,
                      std::streambuf& stream);

    /// NearestType of the request, or of the image's own type.
    [[nodiscard]] std::function<Image::Channel::Type(Image::Channel::Type)> MakeChannelTypeValidator(
        const Image::Container::StorageVariant& image);
    /// NearestFormat of the request, or of the image's own format.
    [[nodiscard]] std::function<Image::Channel::Format(Image::Channel::Format)> MakeChannelFormatValidator(
        const Image::Container::StorageVariant& image);
    /// Premultiply for images with alpha, none otherwise, whatever is asked.
    [[nodiscard]] std::function<Image::Processing::AlphaMode(Image::Processing::AlphaMode)> MakeAlphaValidator(
        const Image::Container::StorageVariant& image);
    [[nodiscard]] ValidatedOptions validateOptions(const Image::Container::StorageVariant& image,
                                                   const EncoderOptions& options);

    /// The APP2 marker data of a profile: the identifier, the chunk's number
    /// and the chunk count, then up to 65,519 profile bytes each.
    [[nodiscard]] std::vector<std::vector<std::uint8_t>> MakeProfileChunks(std::span<const std::uint8_t> profile);
} // namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder::Detail
