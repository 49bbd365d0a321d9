#pragma once
// Image loading by content: the format is recognised by the leading bytes
// (JPEG, PNG, TGA, WebP, tried in that order) and the image decoded by that
// format's reader with the common decode processing.
//
//   namespace Bitmap = TarvoCore::Foundation::FileFormat::Bitmap;
//   Bitmap::DecoderOptions options;
//   options.colorimetry.targetProfile = Colorimetry::Profile::sRGB();
//   options.ignoreAlpha = true;
//   Bitmap::ExpectedImageVariant image = Bitmap::Load(uri, options);
//   if (!image) Debug::Error(image.error());
//
// Decoding starts at the stream's current position; the stream is left where
// the decoder stopped. Recognition peeks and seeks back, so the stream buffer
// must be able to seek.
//
// Failure contract: an error result, never an exception, for what the bytes
// hold: the "Unknown image format." message when no format matches (stream
// position kept), the message of the decoder's or the processing's exception
// otherwise. The URI form returns the stream opening error unchanged.
// Exceptions of the stream buffer itself while peeking, and exceptions not
// derived from std::exception, pass through.

#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"

#include <expected>
#include <streambuf>
#include <string>

namespace TarvoCore::Foundation::FileFormat
{
    using ExpectedImageVariant = std::expected<Image::Container::StorageVariant, std::string>;
} // namespace TarvoCore::Foundation::FileFormat

namespace TarvoCore::Foundation::FileFormat::Bitmap
{
    struct DecoderOptions
    {
        Common::ProcessingOptions processing;
        /// Its sourceProfile is ignored: decoders use the file's profile.
        Common::ColorimetryOptions colorimetry;
        /// TGA only: with no format requested, RGBA files load as RGB.
        bool ignoreAlpha = false;
    };

    [[nodiscard]] ExpectedImageVariant Load(std::streambuf& stream, const DecoderOptions& options);
    [[nodiscard]] ExpectedImageVariant Load(const Locator::URI& uri, const DecoderOptions& options);

    namespace Detail
    {
        enum class ImageFormat
        {
            Unknown,
            JPEG,
            PNG,
            TGA,
            WebP,
        };
        /// The format the bytes at the stream's position hold; the position
        /// is kept.
        [[nodiscard]] ImageFormat recogniseFormat(std::streambuf& stream);
    } // namespace Detail
} // namespace TarvoCore::Foundation::FileFormat::Bitmap
