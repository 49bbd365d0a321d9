#pragma once
// The PNG writer: an image as an 8- or 16-bit grey, grey-alpha, colour or
// colour-alpha file, with the target profile's colour chunks, a background
// and a compressed comment.
//
//   namespace PNG = TarvoCore::Foundation::FileFormat::PNG;
//   PNG::Encoder::EncoderOptions options;
//   options.colorimetry.sourceProfile = imageProfile;
//   options.colorimetry.targetProfile = Colorimetry::Profile::DisplayP3();
//   options.metadata.text = "Made by a build";
//   PNG::Encoder::Detail::ProcessImage(image, options, *out);   // the caller commits `out`
//
// The image is converted (channel format, colour, dither, alpha, channel
// type) to what PNG stores; the caller's image is not changed. Rows are
// taken while later bands of rows are still converted on the pool
// (WritingRows.hpp), with the bytes of a whole conversion; without
// interlacing they are filtered and compressed in pieces on the pool
// (PNGRowCompressor.hpp) and libpng writes the chunks around them, with
// Adam7 libpng compresses the rows itself. With
// conversion on, an sRGB target writes the sRGB chunk with gAMA and cHRM;
// any other target an iCCP chunk named after the profile, cHRM adapted to
// D65 when the profile has colorants, and gAMA from its tone curves (left
// out when no curve gives an estimate). `interlace` 1 writes Adam7.
//
// Failure contract: throws Debug::Exception: "Unknown or unsupported
// format.\n" with the image's description before any byte is written; "An
// error was intercepted with libpng.\n" for everything libpng refuses,
// a short write or failed flush of the stream among them; the context
// creation errors of PNGCommon.hpp ("critical"). What was written before a
// failure stays in the stream. The conversion steps' exceptions pass through
// (from a later band, after the rows before it were written).

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"
#include "TarvoCore/image/codec/PNGFormat.hpp"

#include <cstdint>
#include <functional>
#include <streambuf>

namespace TarvoCore::Foundation::FileFormat::PNG::Encoder
{
    struct EncoderOptions
    {
        FileFormat::Common::ProcessingOptions processing;
        FileFormat::Common::ColorimetryOptions colorimetry;
        FileFormat::Common::MetadataOptions metadata;
        /// 1 writes Adam7; any other value no interlacing.
        std::int32_t interlace = 0;
        /// A CompressionLevel value.
        std::int32_t compressionLevel = static_cast<std::int32_t>(CompressionLevel::Default);
        std::int32_t compressionStrategy = 0;
        /// zlib's window size (9 to 15; outside: the nearest).
        std::int32_t windowBits = 15;
    };
} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder

namespace TarvoCore::Foundation::FileFormat::Common
{
    template <>
    struct Validated<PNG::Encoder::EncoderOptions>
    {
        Validated<ProcessingOptions> processing;
        Validated<ColorimetryOptions> colorimetry;
        Validated<MetadataOptions> metadata;
        std::int32_t interlace = 0;
        std::int32_t compressionLevel = 12;
        std::int32_t compressionStrategy = 0;
        std::int32_t windowBits = 15;
    };
} // namespace TarvoCore::Foundation::FileFormat::Common

namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
{
    using ValidatedOptions = FileFormat::Common::Validated<EncoderOptions>;

    /// Writes the image as one PNG file to the stream.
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

    /// The white, red, green and blue chromaticities of a gamut as written
    /// to cHRM: adapted to D65 unless its white lies within 0.001 (squared
    /// distance) of D65.
    [[nodiscard]] Colorimetry::Gamut adaptToD65(const Colorimetry::Gamut& gamut) noexcept;
    /// The gAMA value of a profile's tone curves: 1 / mean estimated
    /// exponent, 0 when no curve gives an estimate.
    [[nodiscard]] double fileGamma(const Colorimetry::Profile& profile);
} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
