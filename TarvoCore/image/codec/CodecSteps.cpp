/*
 * Converts images between the form a codec library handles and the form the caller asked for, and
 * works out the memory a decode needs. A decoder calls ReserveDecodeMemory before it allocates and
 * RunDecodeProcessing once the pixels are there; both validate against the same native type and
 * format, so the estimate follows the conversion that will run. An encoder can ask WritesUnchanged
 * whether conversion is needed at all, and RowBandAlignment whether it may go band by band through
 * ConvertRowsForWriting instead of whole through ConvertForWriting. These answers depend on the
 * small predicates dithers, convertsColour and typeAfterColour matching what the processing steps
 * really do, so a change to a step has to be repeated there.
 */
#include "TarvoCore/image/codec/CodecSteps.hpp"

#include "TarvoCore/image/CallSequence.hpp"
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace TarvoCore::Foundation::FileFormat::Detail
{
    Image::Container::StorageVariant RunDecodeProcessing(Image::Container::StorageVariant image,
                                                         Colorimetry::Profile fileProfile,
                                                         const Common::ProcessingOptions& processing,
                                                         const Common::ColorimetryOptions& colorimetry)
    {
        Common::ColorimetryOptions options = colorimetry;
        // The file's profile has to be in place before validation, because the working type chosen
        // for an Unspecified request depends on it.
        options.sourceProfile = std::move(fileProfile);
        // The validator keeps its own copies of the native type and format, read here while the
        // image is still whole; the last statement moves it away.
        const Common::Validator validator{RequestedOr(image.type()), RequestedOr(image.format())};
        const auto validated = Common::Detail::validateProcessingOptions(processing, options, validator);
        const auto validatedColorimetry = Common::Detail::validateColorimetryOptions(options, validated);
        return Common::Detail::MakeDecodeProcessing(validated, validatedColorimetry)(std::move(image));
    }

    namespace
    {
        namespace Processing = Image::Processing;
        using Image::Channel::Type;

        // Whether the dither step changes an image of element type `type`
        // (what it has after the colour step).
        [[nodiscard]] bool dithers(Processing::DitherMode mode, Type target, Type type) noexcept
        {
            // The enums are compared as numbers so that values outside the known ranges count as
            // no dithering. Equal precision does not dither either: a UInt8 image with a UInt8
            // target returns false whatever the mode.
            const auto modeValue = static_cast<std::uint32_t>(mode);
            const auto targetValue = static_cast<std::uint32_t>(target);
            return modeValue >= 1 && modeValue <= 7 && targetValue >= 1 && targetValue <= 12 &&
                   Processing::Detail::precisionBits(target) < Processing::Detail::precisionBits(type);
        }

        // An enabled conversion between identical profiles counts as none, which lets
        // WritesUnchanged accept such an image.
        [[nodiscard]] bool convertsColour(const Processing::ColorimetryTransformOptions& options)
        {
            return options.enabled && !options.source.isIdentityWith(options.target);
        }

        // The element type the colour step leaves.
        [[nodiscard]] Type typeAfterColour(Type type, const Processing::ColorimetryTransformOptions& options)
        {
            // Without a conversion the colour step leaves the type alone; otherwise the optimise
            // flag decides between the optimal type and the fixed working type.
            if (!convertsColour(options))
                return type;
            return options.optimise ? Processing::OptimalChannelType(type, options)
                                    : Processing::Detail::fixedWorkingType(type);
        }
    } // namespace

    namespace
    {
        // Sticks at UINT64_MAX instead of wrapping, so an absurd size stays too large for the
        // budget and cannot turn into a small number.
        [[nodiscard]] std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) noexcept
        {
            return a > UINT64_MAX - b ? UINT64_MAX : a + b;
        }

        // The test for zero comes first to keep the division defined; a product with zero is 0.
        [[nodiscard]] std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) noexcept
        {
            return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
        }
    } // namespace

    Common::DecodeBudget::Reservation ReserveDecodeMemory(Image::Channel::Type type, Image::Channel::Format format,
                                                          const Image::Container::Size& size, std::uint64_t working,
                                                          const Colorimetry::Profile& fileProfile,
                                                          const Common::ProcessingOptions& processing,
                                                          const Common::ColorimetryOptions& colorimetry)
    {
        // A size whose byte count cannot be expressed becomes UINT64_MAX and is then treated as
        // too large.
        const std::uint64_t storage =
            Image::Container::storageByteCount(type, Image::Channel::countOf(format), size).value_or(UINT64_MAX);
        const std::uint64_t base = saturatingSum(storage, working);
        // An oversized base goes straight to the call that throws for it, before any profile is
        // copied or validated.
        if (base > Common::decodeBudget().capacity())
            return Common::Detail::reserveDecodeMemory(base);

        Common::ColorimetryOptions options = colorimetry;
        options.sourceProfile = fileProfile;
        const Common::Validator validator{RequestedOr(type), RequestedOr(format)};
        const auto validated = Common::Detail::validateProcessingOptions(processing, options, validator);
        const auto transform = Common::Detail::transformOptions(Common::Detail::validateColorimetryOptions(options, validated));
        const Common::Detail::Widening widening = Common::Detail::widening();
        // The copy is sized for the widest channel layout among the native format, the delivered
        // format and the layout the caller widens to later.
        const std::uint64_t channels = std::max(
            {Image::Channel::countOf(format), Image::Channel::countOf(validated.channelFormat), widening.channels});
        // The type can grow in the colour step and shrink again at the end, so the widest of the
        // three stages counts. One byte in, four while converting and one out gives 4.
        const std::uint64_t element = std::max({Image::Channel::bytesOf(type),
                                                Image::Channel::bytesOf(typeAfterColour(type, transform)),
                                                Image::Channel::bytesOf(validated.channelType)});
        // Axes below 1 count as 1, as an unused depth would otherwise make the product zero.
        std::uint64_t pixels = 1;
        for (int axis = 0; axis < 3; ++axis)
            pixels = saturatingProduct(pixels, static_cast<std::uint64_t>(std::max(size[axis], 1)));
        // For 100 x 50 x 1 pixels, 4 channels and 4 bytes an element this is 5000 * 4 * 4 = 80000
        // bytes; two widened copies make it 160000. The comparison with 2^64 comes before the cast
        // because converting a double that large to a 64-bit integer is undefined.
        std::uint64_t copy = saturatingProduct(saturatingProduct(pixels, channels), element);
        if (widening.channels != 0 && widening.copies > 1.0)
            copy = static_cast<double>(copy) * widening.copies >= 0x1p64
                       ? UINT64_MAX
                       : static_cast<std::uint64_t>(static_cast<double>(copy) * widening.copies);
        return Common::Detail::reserveDecodeMemory(saturatingSum(base, copy));
    }

    // Works on its own copy, so the caller's image stays as it was. Dithering comes before the
    // channel type step because it needs the precision that step drops. ConvertRowsForWriting
    // repeats this order by hand, and the two must stay in step for bands to equal the whole.
    Image::Container::StorageVariant ConvertForWriting(const Image::Container::StorageVariant& image,
                                                       const Common::Validated<Common::ProcessingOptions>& processing,
                                                       const Common::Validated<Common::ColorimetryOptions>& colorimetry)
    {
        return Functional::CallSequence(
            Image::Processing::MakeChannelFormatTransform(processing.channelFormat),
            Image::Processing::MakeColorimetryTransform(Common::Detail::transformOptions(colorimetry)),
            Image::Processing::MakeDitherTransform(processing.ditherMode, processing.channelType),
            Image::Processing::MakeAlphaTransform(processing.alphaMode),
            Image::Processing::MakeChannelTypeTransform(processing.channelType))(Image::Container::StorageVariant(image));
    }

    // Each test mirrors one step of ConvertForWriting and answers false as soon as that step would
    // act. A valueless image also gives false.
    bool WritesUnchanged(const Image::Container::StorageVariant& image,
                         const Common::Validated<Common::ProcessingOptions>& processing,
                         const Common::Validated<Common::ColorimetryOptions>& colorimetry)
    {
        if (image.valueless_by_exception())
            return false;
        const Type type = image.type();
        const Image::Channel::Format format = image.format();
        // A differing format matters only when a channel map to the target exists; without one the
        // channels stay as they are.
        if (format != processing.channelFormat &&
            Processing::Detail::formatTransformMap(format, processing.channelFormat))
            return false;
        if (convertsColour(Common::Detail::transformOptions(colorimetry)))
            return false;
        // The image's own type is the right one to test here only because the colour step was
        // ruled out just above.
        if (dithers(processing.ditherMode, processing.channelType, type))
            return false;
        const auto alpha = static_cast<std::uint32_t>(processing.alphaMode);
        if (alpha >= 1 && alpha <= 3)
            return false;
        const auto target = static_cast<std::uint32_t>(processing.channelType);
        // A target outside 1 to 12 names no type to convert to, so it leaves the elements alone.
        return target < 1 || target > 12 || processing.channelType == type;
    }

    // A result of 1 lets a band start on any row, 128 only on rows 0, 128, 256 and so on, and 0
    // rules bands out.
    int RowBandAlignment(const Image::Container::StorageVariant& image,
                         const Common::Validated<Common::ProcessingOptions>& processing,
                         const Common::Validated<Common::ColorimetryOptions>& colorimetry)
    {
        if (image.valueless_by_exception() || image.size()[2] != 1)
            return 0;
        if (processing.alphaMode == Processing::AlphaMode::Premultiply ||
            processing.alphaMode == Processing::AlphaMode::Flood)
            return 0;
        // Dithering sees the type the colour step leaves, not the image's own: a UInt8 image bound
        // for UInt8 can still be dithered after a wider working type.
        const Type dithered = typeAfterColour(image.type(), Common::Detail::transformOptions(colorimetry));
        if (!dithers(processing.ditherMode, processing.channelType, dithered))
            return 1;
        switch (processing.ditherMode)
        {
        case Processing::DitherMode::Nasik:
        case Processing::DitherMode::Bayer:
        case Processing::DitherMode::BlueNoise:
            // Ordered matrices are read at row % side, sides 4 and 128.
            return 128;
        default:
            return 0; // error diffusion carries errors from row to row
        }
    }

    // Tries two shortcuts that go from colour conversion directly to bytes, and otherwise runs the
    // steps one by one on a copied band. The dither step numbers the band's rows from 0, so with a
    // 128-row matrix a band starting at row 64 would get the pattern of row 0 instead of row 64;
    // hence the aligned start.
    Image::Container::StorageVariant ConvertRowsForWriting(const Image::Container::StorageVariant& image, int first,
                                                           int count,
                                                           const Common::Validated<Common::ProcessingOptions>& processing,
                                                           const Common::Validated<Common::ColorimetryOptions>& colorimetry)
    {
        const Image::Channel::Format format = processing.channelFormat;
        const auto dither = static_cast<std::uint32_t>(processing.ditherMode);
        const auto alpha = static_cast<std::uint32_t>(processing.alphaMode);
        // True when neither dither nor alpha would act between the colour step and the final UInt8
        // conversion. The shortcuts may still return nothing, and then the longer route below
        // takes over.
        const bool straightToBytes =
            processing.channelType == Type::UInt8 && (dither < 1 || dither > 7) && (alpha < 1 || alpha > 3);
        // Colour straight to bytes, read from the image's own rows, when the
        // channels stay as they are.
        if (straightToBytes && !image.valueless_by_exception() && image.size()[2] == 1 &&
            (image.format() == format || !Processing::Detail::formatTransformMap(image.format(), format)))
            if (auto bytes = Processing::Detail::ColorimetryTransformRowsToUInt8(
                    image, first, count, Common::Detail::transformOptions(colorimetry)))
                return std::move(*bytes);

        // The band has the image's width, type and layout, with count rows in a single plane.
        Image::Container::StorageVariant band;
        Image::Container::Detail::MakeStorage(image.type(), image.countPerElement(), image.format(), image.encoding(),
                                              {image.size()[0], count, 1}, band);
        // One block copy covers all the rows, which relies on them lying one after another in the
        // image and on the band having the same bytes per row.
        std::memcpy(band.pointer(), image.rowSpan(first, 0).data(),
                    static_cast<std::size_t>(image.bytesPerRow()) * static_cast<std::size_t>(count));

        // ConvertForWriting's steps on one thread: the bands run side by side.
        const Processing::Detail::KernelOptions one{1, true};
        if (band.format() != format)
            if (const auto map = Processing::Detail::formatTransformMap(band.format(), format))
                band = Processing::Detail::runChannelMap(band, format, *map, one);
        // Colour straight to bytes when nothing lies between the two steps.
        if (straightToBytes)
            if (auto bytes = Processing::Detail::ColorimetryTransformToUInt8(
                    band, Common::Detail::transformOptions(colorimetry)))
                return std::move(*bytes);
        // Reached when a dither, alpha or other target type is wanted, or when the direct
        // conversion declined.
        band = Processing::Detail::ColorimetryTransform(std::move(band), Common::Detail::transformOptions(colorimetry),
                                                        1);
        band = Processing::DitherTransform(std::move(band), processing.ditherMode, processing.channelType, one);
        // An empty result means the alpha step had nothing to change, and the band goes on as it
        // is.
        if (auto changed = Processing::Detail::ApplyAlphaTransform(band, processing.alphaMode, one))
            band = std::move(*changed);
        return Processing::Detail::ChannelTypeTransform(std::move(band), processing.channelType, one);
    }
} // namespace TarvoCore::Foundation::FileFormat::Detail
