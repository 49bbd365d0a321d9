#pragma once
// The WebP writer: an image as a still 8-bit RGB or RGBA file, lossy or
// lossless, with the target profile in an ICCP chunk, the text in a TEXT
// chunk and the background in the animation parameters.
//
//   namespace WebP = TarvoCore::Foundation::FileFormat::WebP;
//   WebP::Encoder::EncoderOptions options;            // lossy, quality 85
//   options.colorimetry.sourceProfile = imageProfile;
//   options.lossless = true;
//   WebP::Encoder::Detail::ProcessImage(image, options, *out);   // the caller commits `out`
//
// The image is converted first (channel format, colour, dither, alpha,
// channel type) to UInt8 RGB or RGBA; the caller's image is not changed. An
// sRGB or Extended sRGB target, or conversion off, writes no ICCP chunk. The
// container is written to the stream in one piece.
//
// Failure contract: throws Debug::Exception (level "error"): "Failed to set
// the ICC profile chunk.\n", "Failed to set animation parameters.\n",
// "Failed to set the text chunk.\n", "Unsupported channel format.\n",
// "Failed to encode the image.\n" (also for a lossy quality outside 0 to
// 100), "Failed to set the image chunk.\n", "Failed to assemble chunks.\n",
// all before any byte is written, and "Stream I/O error.\n" when the stream
// takes fewer bytes than the container or fails to synchronise. The
// conversion steps' exceptions pass through.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"
#include "TarvoCore/image/codec/WebPFormat.hpp"

#include <webp/mux.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <streambuf>

namespace TarvoCore::Foundation::FileFormat::WebP::Encoder
{
    struct EncoderOptions
    {
        FileFormat::Common::ProcessingOptions processing;
        FileFormat::Common::ColorimetryOptions colorimetry;
        FileFormat::Common::MetadataOptions metadata;
        bool lossless = false;
        /// Lossy quality, handed to libwebp unchanged (it takes 0 to 100).
        std::int32_t quality = 85;
    };
} // namespace TarvoCore::Foundation::FileFormat::WebP::Encoder

namespace TarvoCore::Foundation::FileFormat::Common
{
    template <>
    struct Validated<WebP::Encoder::EncoderOptions>
    {
        Validated<ProcessingOptions> processing;
        Validated<ColorimetryOptions> colorimetry;
        Validated<MetadataOptions> metadata;
        bool lossless = false;
        std::int32_t quality = 85;
    };
} // namespace TarvoCore::Foundation::FileFormat::Common

namespace TarvoCore::Foundation::FileFormat::WebP::Encoder::Detail
{
    using ValidatedOptions = FileFormat::Common::Validated<EncoderOptions>;

    struct EncoderContext
    {
        WebPMux* mux = nullptr;
        ~EncoderContext();
    };
    using EncoderContextPtr = std::unique_ptr<EncoderContext>;

    /// Writes the image as one WebP container to the stream.
    void ProcessImage(const Image::Container::StorageVariant& image, const EncoderOptions& options,
                      std::streambuf& stream);

    /// NearestType of the request, or of the image's own type.
    [[nodiscard]] std::function<Image::Channel::Type(Image::Channel::Type)> MakeChannelTypeValidator(
        const Image::Container::StorageVariant& image);
    /// NearestFormat of the request, or of the image's own format.
    [[nodiscard]] std::function<Image::Channel::Format(Image::Channel::Format)> MakeChannelFormatValidator(
        const Image::Container::StorageVariant& image);
    [[nodiscard]] ValidatedOptions validateOptions(const Image::Container::StorageVariant& image,
                                                   const EncoderOptions& options);

    /// The background as the 32-bit colour of the animation parameters:
    /// blue in the lowest byte, then green, red and alpha.
    [[nodiscard]] std::uint32_t PackBackground(const std::array<double, 4>& background) noexcept;
} // namespace TarvoCore::Foundation::FileFormat::WebP::Encoder::Detail
