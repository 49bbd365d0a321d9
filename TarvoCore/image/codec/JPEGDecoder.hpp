#pragma once
// The JPEG reader: JFIF and Adobe files into an 8-bit grey or RGB image with
// the ICC profile of their APP2 chunks, followed by the common decode
// processing.
//
//   namespace JPEG = TarvoCore::Foundation::FileFormat::JPEG;
//   auto image = JPEG::Decoder::Detail::ProcessImage(streambuf, {processing, colorimetry});
//
// The profile chunks are assembled in sequence order; chunks that are
// missing, repeated with another count, or shorter than 16 bytes give the
// default profile (Extended grey or Extended sRGB), as does a profile that
// fails to load (its error is logged). A truncated file decodes, the rest
// filled by the library, with its warning logged.
//
// Failure contract: throws Debug::Exception (level "error"): "Unsupported
// JPEG image format.\n" without a JFIF or Adobe marker; "Image dimensions
// exceed the pixel limit.\n" before anything is allocated; "Color component
// count is inconsistent with the channel format.\n" (CMYK, YCCK); "Color
// mapped output is not supported.\n"; "Incomplete number of rows were
// read.\n"; "File was empty.\n"; "Stream I/O error.\n" when the stream
// throws; "An error was intercepted with libjpeg-turbo.\n" for everything
// the library refuses (its message is logged first). The conversion steps'
// exceptions pass through.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <streambuf>
#include <vector>

namespace TarvoCore::Foundation::FileFormat::JPEG::Decoder
{
    struct DecoderOptions
    {
        FileFormat::Common::ProcessingOptions processing;
        FileFormat::Common::ColorimetryOptions colorimetry;
    };
} // namespace TarvoCore::Foundation::FileFormat::JPEG::Decoder

namespace TarvoCore::Foundation::FileFormat::JPEG::Decoder::Detail
{
    /// Decodes the JPEG that starts at the stream's position.
    [[nodiscard]] Image::Container::StorageVariant ProcessImage(std::streambuf& stream, const DecoderOptions& options);

    /// One saved APP2 marker's data.
    using MarkerData = std::span<const std::uint8_t>;
    /// The profile bytes of the ICC chunks among the APP2 markers, in file
    /// order; empty when they do not make one complete profile.
    [[nodiscard]] std::vector<std::uint8_t> AssembleProfile(std::span<const MarkerData> markers);

    /// The requested value, or the decoded image's own for Unspecified.
    [[nodiscard]] std::function<Image::Channel::Type(Image::Channel::Type)> MakeChannelTypeValidator(
        const Image::Container::StorageVariant& image);
    [[nodiscard]] std::function<Image::Channel::Format(Image::Channel::Format)> MakeChannelFormatValidator(
        const Image::Container::StorageVariant& image);
} // namespace TarvoCore::Foundation::FileFormat::JPEG::Decoder::Detail
