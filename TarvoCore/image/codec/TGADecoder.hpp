#pragma once
// The TGA reader: the content test the image loader runs and the decode of
// colour-mapped, true-colour and grey files, raw or run-length encoded, any
// origin, into an image with its origin at the top left, followed by the
// common decode processing.
//
//   namespace TGA = TarvoCore::Foundation::FileFormat::TGA;
//   if (TGA::Decoder::IsTGA(streambuf))
//       image = TGA::Decoder::Decode(streambuf, {processing, colorimetry, true});
//
// What a file becomes: colour-mapped pixels are looked up in the colour map
// (stored entry k is index colorMapFirstIndex + k; other indices give zero
// pixels); 15- and 16-bit values become three 8-bit channels, or four for 16
// bits, which carry alpha; components come out red, green, blue, alpha. A
// true-colour or grey file that carries a colour map has the map skipped. An
// 8-bit grey file whose descriptor gives 8 attribute bits is an alpha image.
// Run-length packets that run past the end of a row go on in the next row.
//
// Failure contracts: IsTGA never throws for short streams and leaves the
// stream where it was. Decode throws Debug::Exception (level "error") with
// "Stream I/O error.\n" at the first short read, or before allocating when
// the stream, where it can tell its length, is shorter than the smallest
// encoding of the image; "Invalid color map data in file.\n" and "Invalid
// image data in file.\n" for entries the format lacks; "Image dimensions
// exceed the pixel limit.\n" before allocating; the conversion steps'
// exceptions pass through. No partial image is returned.

#include "TarvoCore/image/CallSequence.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"
#include "TarvoCore/image/codec/TGAFormat.hpp"

#include <span>
#include <streambuf>

namespace TarvoCore::Foundation::FileFormat::TGA::Decoder
{
    struct DecompressionOptions
    {
        /// With no format requested, RGBA files are delivered as RGB.
        bool ignoreAlpha = false;
    };

    struct DecoderOptions
    {
        FileFormat::Common::ProcessingOptions processing;
        FileFormat::Common::ColorimetryOptions colorimetry;
        bool ignoreAlpha = false;
    };

    /// Whether the stream holds a TGA header this reader decodes; the stream
    /// position is kept.
    [[nodiscard]] bool IsTGA(std::streambuf& stream);

    /// Decodes the image that starts at the stream's position.
    [[nodiscard]] Image::Container::StorageVariant Decode(std::streambuf& stream, const DecoderOptions& options);

    namespace Detail
    {
        /// The header's pixel and colour-map entries make a TGA file to us.
        [[nodiscard]] bool isSupportedHeader(const Common::FileHeader& header) noexcept;

        /// The zero-filled colour map of a colour-mapped file (indices
        /// 0 to colorMapFirstIndex + colorMapLength - 1), or a storage
        /// without elements when it has none.
        [[nodiscard]] Image::Container::StorageVariant MakeColorMap(const Common::FileHeader& header);
        /// Reads the stored entries into indices colorMapFirstIndex on, colour
        /// entries turned to red, green, blue(, alpha).
        void ReadColorMap(StreamReader& reader, const Common::FileHeader& header,
                          Image::Container::StorageVariant& colorMap);
        /// The zero-filled image storage (a width or height of 0 counts as 1).
        [[nodiscard]] Image::Container::StorageVariant MakeImageStorage(const Common::FileHeader& header);
        /// Fills the image storage from the pixel data, top row first, colour
        /// pixels turned to red, green, blue(, alpha).
        void DecodeImage(StreamReader& reader, const Common::FileHeader& header,
                         Image::Container::StorageVariant& image);

        /// Run-length packets left over from one row for the next.
        template <typename Element>
        struct PacketState
        {
            unsigned remaining = 0;
            bool run = false;
            Element value{};
        };
        /// Decodes one row's packets into `row`, from its last element on
        /// when `rightToLeft`; a packet longer than the row continues in
        /// `state`.
        template <typename T, std::size_t N>
        void DecodeRowRLE(StreamReader& reader, std::span<Math::Vector::packed_vec<T, N>> row, bool rightToLeft,
                          PacketState<Math::Vector::packed_vec<T, N>>& state);

        [[nodiscard]] std::function<Image::Channel::Type(Image::Channel::Type)> MakeChannelTypeValidator(
            const Image::Container::StorageVariant& reference);
        [[nodiscard]] std::function<Image::Channel::Format(Image::Channel::Format)> MakeChannelFormatValidator(
            const Image::Container::StorageVariant& reference, const DecompressionOptions& options);

        /// Palette lookup, then unpacking and channel order of packed pixels.
        [[nodiscard]] Functional::CallSequence MakeFormatProcessing(const Image::Container::StorageVariant& colorMap,
                                                                    const Image::Container::StorageVariant& reference);
    } // namespace Detail
} // namespace TarvoCore::Foundation::FileFormat::TGA::Decoder
