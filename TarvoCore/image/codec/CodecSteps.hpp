#pragma once
// The steps the PNG, JPEG and WebP codecs share around their libraries: the
// validator functions, the tail of every decode (validation with the file's
// profile, then the common decode processing), the validation of an
// encoder's three option groups and the writers' conversion sequence, whole
// or by bands of rows.
//
//   namespace Detail = TarvoCore::Foundation::FileFormat::Detail;
//   return Detail::RunDecodeProcessing(std::move(image), std::move(profile), options.processing,
//                                      options.colorimetry);
//
// Failure contract: what validation and the processing steps throw passes
// through unchanged.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"
#include "TarvoCore/image/codec/DecodeBudget.hpp"

#include <functional>

namespace TarvoCore::Foundation::FileFormat::Detail
{
    /// The requested value, or `own` when the request is Unspecified (0).
    template <typename Value>
    [[nodiscard]] std::function<Value(Value)> RequestedOr(Value own)
    {
        return [own](Value requested) { return requested == Value{} ? own : requested; };
    }

    /// `nearest` of the requested value, or of `own` when it is Unspecified.
    template <typename Value>
    [[nodiscard]] std::function<Value(Value)> NearestOf(Value own, Value (*nearest)(Value) noexcept)
    {
        return [own, nearest](Value requested) { return nearest(requested == Value{} ? own : requested); };
    }

    /// What a decoder reserves from the decode budget before it allocates
    /// storage of `type` and `format` for an image of `size`: that storage,
    /// the library's own `working` bytes, and the largest copy the decode
    /// processing makes under the options (the file's profile as source),
    /// with as many channels and copies as the caller widens the image to
    /// afterwards (Common::Detail::widening).
    /// Storage and working bytes above the budget are refused (with the
    /// budget's Debug::Exception) before the copy is estimated, and so is
    /// the whole when it exceeds the budget.
    [[nodiscard]] Common::DecodeBudget::Reservation ReserveDecodeMemory(
        Image::Channel::Type type, Image::Channel::Format format, const Image::Container::Size& size,
        std::uint64_t working, const Colorimetry::Profile& fileProfile, const Common::ProcessingOptions& processing,
        const Common::ColorimetryOptions& colorimetry);

    /// A decoder's last steps: the caller's colorimetry with the file's
    /// profile as source, a validator delivering the request or the native
    /// type and format, validation, then the common decode processing.
    [[nodiscard]] Image::Container::StorageVariant RunDecodeProcessing(Image::Container::StorageVariant image,
                                                                     Colorimetry::Profile fileProfile,
                                                                     const Common::ProcessingOptions& processing,
                                                                     const Common::ColorimetryOptions& colorimetry);

    /// An encoder's option groups validated in order against `validator`;
    /// the codec's own fields are copied by the caller.
    template <typename ValidatedOptions, typename Options>
    void ValidateGroups(const Options& options, const Common::Validator& validator, ValidatedOptions& validated)
    {
        validated.processing = Common::Detail::validateProcessingOptions(options.processing, validator);
        validated.colorimetry = Common::Detail::validateColorimetryOptions(options.colorimetry, validated.processing);
        validated.metadata = Common::Detail::validateMetadataOptions(options.metadata, validated.colorimetry);
    }

    /// A copy of the image through channel format, colour, dither, alpha and
    /// channel type, the writers' order.
    [[nodiscard]] Image::Container::StorageVariant ConvertForWriting(
        const Image::Container::StorageVariant& image, const Common::Validated<Common::ProcessingOptions>& processing,
        const Common::Validated<Common::ColorimetryOptions>& colorimetry);

    /// Whether ConvertForWriting gives `image` back with every byte
    /// unchanged: no step converts it.
    [[nodiscard]] bool WritesUnchanged(const Image::Container::StorageVariant& image,
                                       const Common::Validated<Common::ProcessingOptions>& processing,
                                       const Common::Validated<Common::ColorimetryOptions>& colorimetry);

    /// The rows a band of ConvertRowsForWriting starts on a multiple of
    /// (the side of the largest ordered dither matrix), or 0 when the
    /// writers' conversion of `image` is not row by row: several planes,
    /// error diffusion that applies, premultiplied or flooded alpha.
    [[nodiscard]] int RowBandAlignment(const Image::Container::StorageVariant& image,
                                       const Common::Validated<Common::ProcessingOptions>& processing,
                                       const Common::Validated<Common::ColorimetryOptions>& colorimetry);

    /// ConvertForWriting of `count` rows of `image` from row `first`, on the
    /// calling thread: for an image RowBandAlignment accepts and a `first`
    /// that is a multiple of it, the rows of the whole image's conversion,
    /// byte for byte. The rows must lie inside the image.
    [[nodiscard]] Image::Container::StorageVariant ConvertRowsForWriting(
        const Image::Container::StorageVariant& image, int first, int count,
        const Common::Validated<Common::ProcessingOptions>& processing,
        const Common::Validated<Common::ColorimetryOptions>& colorimetry);
} // namespace TarvoCore::Foundation::FileFormat::Detail
