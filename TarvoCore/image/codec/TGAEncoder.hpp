#pragma once
// The TGA writer: an image as a true-colour or grey file, 8 or 16 bits per
// channel, raw or run-length encoded, with the metadata text as image ID and
// the 26-byte footer.
//
//   namespace TGA = TarvoCore::Foundation::FileFormat::TGA;
//   TGA::Encoder::EncoderOptions options;            // RLE, top-left origin
//   options.colorimetry.sourceProfile = imageProfile;
//   options.metadata.text = "Made by a build";
//   TGA::Encoder::Encode(image, options, *out);      // out from MakeURIOutStreambuf
//   if (auto done = out->commit(); !done) ...        // the caller commits
//
// The image is converted first (channel format, colour, dither, alpha,
// channel type) to what TGA stores: Y, RGB or RGBA in UInt8 or UInt16; the
// caller's image is not changed. The writer flushes and synchronises after
// the header, the image ID, the pixel data and the footer; whoever opened
// the stream buffer commits it, so a failed write publishes nothing.
//
// Failure contracts: Encode throws Debug::Exception (level "error"): "Image
// size is too big.\n" for a dimension of 65,536 or more and "Unknown or
// unsupported format.\n" with the image's description for a format TGA
// cannot store, both before any byte is written; "Stream I/O error.\n" after
// the section in which a write came up short. The conversion steps'
// exceptions pass through.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"
#include "TarvoCore/image/codec/TGAFormat.hpp"

#include <functional>
#include <span>
#include <streambuf>

namespace TarvoCore::Foundation::FileFormat::TGA::Encoder
{
    struct EncoderOptions
    {
        FileFormat::Common::ProcessingOptions processing;
        FileFormat::Common::ColorimetryOptions colorimetry;
        FileFormat::Common::MetadataOptions metadata;
        bool rle = true;
        bool rightToLeft = false;
        bool bottomToTop = false;
    };

    /// Writes the image as one TGA file to the stream.
    void Encode(const Image::Container::StorageVariant& image, const EncoderOptions& options, std::streambuf& stream);
} // namespace TarvoCore::Foundation::FileFormat::TGA::Encoder

namespace TarvoCore::Foundation::FileFormat::Common
{
    template <>
    struct Validated<TGA::Encoder::EncoderOptions>
    {
        Validated<ProcessingOptions> processing;
        Validated<ColorimetryOptions> colorimetry;
        Validated<MetadataOptions> metadata;
        bool rle = true;
        bool rightToLeft = false;
        bool bottomToTop = false;
    };
} // namespace TarvoCore::Foundation::FileFormat::Common

namespace TarvoCore::Foundation::FileFormat::TGA::Encoder::Detail
{
    using ValidatedOptions = FileFormat::Common::Validated<EncoderOptions>;

    /// Unspecified gives UInt8, any other type its NearestType.
    [[nodiscard]] std::function<Image::Channel::Type(Image::Channel::Type)> MakeChannelTypeValidator(
        const Image::Container::StorageVariant& image);
    /// The NearestFormat of the request, or of the image's own format.
    [[nodiscard]] std::function<Image::Channel::Format(Image::Channel::Format)> MakeChannelFormatValidator(
        const Image::Container::StorageVariant& image);
    [[nodiscard]] ValidatedOptions validateOptions(const Image::Container::StorageVariant& image,
                                                   const EncoderOptions& options);
    /// Whether the image differs from what the options store.
    [[nodiscard]] bool needsConversion(const Image::Container::StorageVariant& image, const ValidatedOptions& options);
    /// A copy of the image in what the options store.
    [[nodiscard]] Image::Container::StorageVariant convertImage(const Image::Container::StorageVariant& image,
                                                                const ValidatedOptions& options);

    /// Width, height, pixel depth and attribute bits of the converted image.
    [[nodiscard]] Common::FileHeader MakeHeader(const Image::Container::StorageVariant& image);
    /// Sets the image type (and the descriptor's origin bits).
    void SetImageType(Common::FileHeader& header, const Image::Container::StorageVariant& image,
                      const ValidatedOptions& options);
    /// The image ID: the text's first 254 bytes and a zero byte, or nothing.
    [[nodiscard]] std::string MakeImageID(const std::string& text);
    /// Writes the pixel data (colour as blue, green, red, alpha), then
    /// flushes and checks.
    void EncodeImage(const Image::Container::StorageVariant& image, const ValidatedOptions& options,
                     StreamWriter& writer);
    /// Writes one row's packets; `rightToLeft` walks it from its last element.
    template <typename T, std::size_t N>
    void EncodeRowRLE(std::span<const Math::Vector::packed_vec<T, N>> row, bool rightToLeft, StreamWriter& writer);
} // namespace TarvoCore::Foundation::FileFormat::TGA::Encoder::Detail
