/*
 * Decodes an image from a URI or from bytes in memory and brings it to a format that a texture can
 * be uploaded in. Both entry points open a budget scope, call the bitmap loader with the same
 * options and pass the result to finish, which logs a load error or widens the channels where
 * needed. The caller gets an image or an empty result, without the reason for a failure.
 */
#include "TarvoCore/image/codec/TextureCompatibleImage.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"
#include "TarvoCore/image/codec/DecodeBudget.hpp"
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"

namespace TarvoCore::Graphics::Utility
{
    namespace
    {
        namespace FileFormat = Foundation::FileFormat;
        using Foundation::Image::Channel::Format;
        using Foundation::Image::Container::StorageVariant;

        [[nodiscard]] FileFormat::Bitmap::DecoderOptions textureOptions(const Foundation::Colorimetry::Profile& profile)
        {
            FileFormat::Bitmap::DecoderOptions options;
            options.colorimetry.targetProfile = profile;
            options.colorimetry.enable = true;
            options.colorimetry.optimise = true;
            options.colorimetry.blackPointCompensation = true;
            options.colorimetry.clampNegatives = false;
            options.colorimetry.enableProofing = false;
            options.ignoreAlpha = true;
            return options;
        }

        /// The format a texture of `format` is uploaded in; Unspecified for
        /// none.
        [[nodiscard]] Format textureFormat(Format format) noexcept
        {
            switch (format)
            {
            case Format::A:
            case Format::Y:
            case Format::YA:
            case Format::RGB:
            case Format::RGBA:
                return Format::RGBA;
            case Format::R:
            case Format::RG:
            case Format::D:
            case Format::DS:
            case Format::S:
                return format;
            default:
                return Format::Unspecified;
            }
        }

        [[nodiscard]] std::optional<StorageVariant> finish(FileFormat::ExpectedImageVariant&& loaded)
        {
            if (!loaded)
            {
                Foundation::Debug::Error(std::move(loaded.error()));
                return std::nullopt;
            }
            // The target is worked out while the image is still in place, before either move
            // below. RG maps to itself and is moved out unchanged, while YA maps to RGBA and goes
            // through the transform.
            const Format delivered = textureFormat(loaded->format());
            if (delivered == Format::Unspecified)
                return std::nullopt;
            if (delivered == loaded->format())
                return std::move(*loaded);
            // A std::exception from the transform ends here as a log entry and an empty result,
            // just as a load error does, so callers have one kind of failure to handle.
            try
            {
                return Foundation::Image::Processing::ChannelFormatTransform(std::move(*loaded), delivered);
            }
            catch (const std::exception& error)
            {
                Foundation::Debug::Error(std::string(error.what()));
                return std::nullopt;
            }
        }
    } // namespace

    // The decodes count the RGBA copy that finish may make, so an image
    // whose copy cannot fit is refused before it is decoded; the
    // reservations go to the caller's scope, if any, when these end.
    std::optional<StorageVariant> loadTextureCompatibleImage(const Foundation::Colorimetry::Profile& profile,
                                                             const Foundation::Locator::URI& uri)
    {
        // The scope needs a name: an unnamed temporary would end at this semicolon, whereas it has
        // to cover both the decode and the widening in finish.
        const FileFormat::Common::DecodeBudgetScope widening(Foundation::Image::Channel::countOf(Format::RGBA));
        return finish(FileFormat::Bitmap::Load(uri, textureOptions(profile)));
    }

    std::optional<StorageVariant> decodeTextureCompatibleImage(const Foundation::Colorimetry::Profile& profile,
                                                               std::span<const std::byte> bytes)
    {
        const FileFormat::Common::DecodeBudgetScope widening(Foundation::Image::Channel::countOf(Format::RGBA));
        // Held in a local so that the stream exists until Load has read from it; finish then works
        // on the loaded image alone.
        const auto stream = Foundation::Stream::MakeContainerInStreambuf(bytes);
        return finish(FileFormat::Bitmap::Load(*stream, textureOptions(profile)));
    }
} // namespace TarvoCore::Graphics::Utility
