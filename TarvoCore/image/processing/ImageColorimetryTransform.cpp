/*
 * Converts an image's pixels between the source and target profiles of the options, first choosing
 * the element type the conversion runs in. The general path derives a pixel layout from that
 * working type, obtains a shared transform, converts the storage to the working type and then
 * transforms it in place, in parallel pieces. Its result stays in the working type. A second path
 * writes normalised Float colour images straight into a new UInt8 storage and answers nullopt for
 * whatever it does not handle, leaving the source image untouched.
 */
#include "TarvoCore/image/processing/ImageColorimetryTransform.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"
#include "TarvoCore/image/UnfilledStorage.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <span>

namespace TarvoCore::Foundation::Image::Processing
{
    namespace
    {
        using Channel::Type;

        // Pixels below this many are converted by the calling thread alone.
        constexpr std::uint64_t kMinimumPixelsPerPiece = 16384;

        // Relies on the enumeration keeping the signed and unsigned integers in one unbroken run
        // from Int8 to UInt64.
        [[nodiscard]] bool isIntegerType(Type type) noexcept
        {
            return type >= Type::Int8 && type <= Type::UInt64;
        }

        // The types a floating type holds exactly.
        [[nodiscard]] bool halfHolds(Type type) noexcept
        {
            // Half carries 11 significant bits: enough for 8-bit integers, too few for 16-bit
            // ones.
            return type == Type::Int8 || type == Type::UInt8 || type == Type::Half;
        }

        // Float has 24 significant bits, so 16-bit integers fit and 32-bit ones do not. Each of
        // these predicates includes the narrower one before it.
        [[nodiscard]] bool floatHolds(Type type) noexcept
        {
            return halfHolds(type) || type == Type::Int16 || type == Type::UInt16 || type == Type::Float;
        }

        // The 53 significant bits of Double take in 32-bit integers but not 64-bit ones.
        [[nodiscard]] bool doubleHolds(Type type) noexcept
        {
            return floatHolds(type) || type == Type::Int32 || type == Type::UInt32 || type == Type::Double;
        }

        // The narrowest floating type that holds every value of `type`.
        [[nodiscard]] Type floatingTypeHolding(Type type) noexcept
        {
            // Tested from narrow to wide, since the wider predicates also accept the narrow types:
            // UInt8 gives Half, UInt16 gives Float, UInt32 gives Double.
            if (halfHolds(type))
                return Type::Half;
            if (floatHolds(type))
                return Type::Float;
            if (doubleHolds(type))
                return Type::Double;
            // No type listed above holds the 64-bit integers or LDouble, so they come back
            // unchanged, as does Unspecified.
            return type;
        }

        // Whether every tone curve the profile carries is linear; true for a
        // profile without tone curves.
        [[nodiscard]] bool hasLinearCurves(const Colorimetry::Profile& profile)
        {
            const auto curves = Colorimetry::Detail::readToneCurveTags(profile.handle());
            return std::all_of(curves.begin(), curves.end(), [](const auto& entry) {
                return cmsIsToneCurveLinear(static_cast<const cmsToneCurve*>(entry.second)) != 0;
            });
        }

        // Names the value type of a pixel layout. Types without a counterpart of their own share a
        // floating one, in the same grouping as fixedWorkingType, so a working type always maps to
        // its exact equivalent and the layout matches the stored bytes.
        [[nodiscard]] Colorimetry::ValueType valueTypeOf(Type type) noexcept
        {
            switch (type) {
            case Type::UInt8:
                return Colorimetry::ValueType::UInt8;
            case Type::UInt16:
                return Colorimetry::ValueType::UInt16;
            case Type::Int8:
            case Type::Int16:
            case Type::Half:
                return Colorimetry::ValueType::Half;
            case Type::Int32:
            case Type::UInt32:
            case Type::Float:
                return Colorimetry::ValueType::Float;
            case Type::Int64:
            case Type::UInt64:
            case Type::Double:
            case Type::LDouble:
                return Colorimetry::ValueType::Double;
            case Type::Unspecified:
                break;
            }
            return Colorimetry::ValueType{};
        }

        // Converts the pixels of `image` in place, in pieces of whole pixels.
        void applyInPlace(const Colorimetry::Transform& transform, Container::StorageVariant& image,
                          std::size_t threads)
        {
            const std::span<std::byte> bytes = image.volumeSpan();
            // Input and output share the buffer, so one stride has to serve both. The callers pass
            // the same layout for each side, which makes the two sizes equal; a zero size would
            // divide by zero below.
            const std::uint64_t pixelSize = std::max(transform.inputBytesPerPixel(), transform.outputBytesPerPixel());
            if (pixelSize == 0)
                return;
            const std::uint64_t pixels = bytes.size() / pixelSize;
            if (pixels == 0)
                return;
            // At least one piece, at most four per thread, so that uneven pieces can balance out.
            // 100000 pixels on 8 threads give 100000 / 16384 = 6 pieces, under the cap of 32.
            const std::uint64_t pieces = std::clamp<std::uint64_t>(pixels / kMinimumPixelsPerPiece, 1,
                                                                   std::max<std::size_t>(threads, 1) * 4);
            // Rounded up so that the pieces cover every pixel: 100000 pixels in 6 pieces give
            // 16667 each, and the last one takes the remaining 16665.
            const std::uint64_t perPiece = (pixels + pieces - 1) / pieces;
            std::byte* const first = bytes.data();
            auto work = [&](std::size_t piece) {
                const std::uint64_t begin = piece * perPiece;
                // Because of the rounding up, a late piece may begin past the end; the inner min
                // keeps the unsigned subtraction from wrapping and leaves such a piece a count of
                // 0.
                const std::uint64_t count = std::min(perPiece, pixels - std::min(pixels, begin));
                if (count == 0)
                    return;
                std::byte* const at = first + begin * pixelSize;
                // Pieces cover disjoint pixel ranges, so they can run at the same time over the
                // one buffer.
                transform.apply(at, at, count);
            };
            Concurrency::Detail::runParallel(static_cast<std::size_t>(pieces), threads, work);
        }
    } // namespace

    // Picks the type to convert in. Starting from the fixed working type, only integer results are
    // reconsidered: they widen to a floating type for poorly matching gamuts, or to 16 bits for a
    // linear target.
    Channel::Type OptimalChannelType(Channel::Type type, const ColorimetryTransformOptions& options)
    {
        if (!options.enabled)
            return type;
        const Type working = Detail::fixedWorkingType(type);
        // fixedWorkingType leaves UInt8 and UInt16 as the only integers, so just these two reach
        // the tests below.
        if (!options.optimise || !isIntegerType(working))
            return working;

        const auto sourceGamut = options.source.colorGamut();
        const auto targetGamut = options.target.colorGamut();
        // A profile without a gamut skips this test. Otherwise coverage below 0.9 moves UInt8 to
        // Half and UInt16 to Float, which can carry values outside the unit range that integers
        // would clip.
        if (sourceGamut && targetGamut && sourceGamut->coverage(*targetGamut) < 0.9)
            return floatingTypeHolding(working);

        // Must come before hasLinearCurves, which reads tags through the profile's handle.
        if (options.target.empty())
            return working;
        // Linear light in 8 bits is too coarse in the shadows: its first step, 1/255, is already
        // about code 13 of 255 in sRGB encoding. UInt8 therefore widens to UInt16, while UInt16
        // stays.
        if (hasLinearCurves(options.target))
            return halfHolds(working) ? Type::UInt16 : working;
        return working;
    }

    Container::StorageVariant ColorimetryTransform(Container::StorageVariant&& image,
                                                   const ColorimetryTransformOptions& options)
    {
        return Detail::ColorimetryTransform(std::move(image), options,
                                            Concurrency::Detail::hardwareThreadCount());
    }

    namespace Detail
    {
        // Reduces every element type to one of the five that valueTypeOf represents directly:
        // UInt8, UInt16, Half, Float and Double. Signed integers go to floating types, and LDouble
        // narrows to Double.
        Channel::Type fixedWorkingType(Channel::Type type) noexcept
        {
            switch (type) {
            case Type::Int8:
            case Type::Int16:
            case Type::Half:
                return Type::Half;
            case Type::Int32:
            case Type::UInt32:
            case Type::Float:
                return Type::Float;
            case Type::Int64:
            case Type::UInt64:
            case Type::Double:
            case Type::LDouble:
                return Type::Double;
            case Type::UInt8:
                return Type::UInt8;
            case Type::UInt16:
                return Type::UInt16;
            case Type::Unspecified:
                break;
            }
            return Type::Unspecified;
        }

        // Colour components count as channels; alpha, depth and stencil count as extra channels,
        // which take up room in the pixel but are not colour. The two together must equal the
        // image's values per element, which the callers check. An unspecified format leaves both
        // at 0.
        Colorimetry::PixelLayout pixelLayoutOf(Channel::Type type, Channel::Format format) noexcept
        {
            using Channel::Format;
            Colorimetry::PixelLayout layout{valueTypeOf(type), 0, 0};
            switch (format) {
            case Format::A:
            case Format::D:
            case Format::S:
                layout.extraChannels = 1;
                break;
            case Format::Y:
            case Format::R:
                layout.channels = 1;
                break;
            case Format::YA:
                layout.channels = 1;
                layout.extraChannels = 1;
                break;
            case Format::RG:
                layout.channels = 2;
                break;
            case Format::RGB:
                layout.channels = 3;
                break;
            case Format::RGBA:
                layout.channels = 3;
                layout.extraChannels = 1;
                break;
            case Format::DS:
                layout.extraChannels = 2;
                break;
            case Format::Unspecified:
                break;
            }
            return layout;
        }

        std::optional<Container::StorageVariant> ColorimetryTransformToUInt8(
            const Container::StorageVariant& image, const ColorimetryTransformOptions& options, std::size_t threads)
        {
            // Checked here as well as in the row version, because the size is read before that
            // call.
            if (image.valueless_by_exception())
                return std::nullopt;
            return ColorimetryTransformRowsToUInt8(image, 0, image.size()[1], options, threads);
        }

        // Builds the transform for the direct Float to UInt8 path, or gives nullopt when the
        // general path has to be used. Needing only a format and a value count, it can be asked
        // before any image storage exists.
        std::optional<Colorimetry::Transform> ColorimetryTransformToUInt8Pass(
            Channel::Format format, std::uint64_t valuesPerPixel, const ColorimetryTransformOptions& options)
        {
            if (!options.enabled || options.source.isIdentityWith(options.target))
                return std::nullopt;
            // Float is not an integer type, so both branches give Float here.
            const Type working =
                options.optimise ? OptimalChannelType(Type::Float, options) : fixedWorkingType(Type::Float);
            const Colorimetry::PixelLayout layout = pixelLayoutOf(working, format);
            // Three colour channels leave only RGB and RGBA, and the stored value count has to
            // agree: RGBA needs 3 + 1 = 4.
            if (working != Type::Float || layout.channels != 3 ||
                layout.channels + layout.extraChannels != valuesPerPixel)
                return std::nullopt;
            Colorimetry::Transform transform = Colorimetry::sharedTransform(
                {options.source, options.target, layout, layout, -1.0, options.blackPointCompensation,
                 options.clampNegatives, options.proofing});
            // Whether the transform converts this way at all (no pixels).
            const float none[4]{};
            std::uint8_t nothing[4]{};
            if (!transform.applyQuantised8(none, nothing, 0))
                return std::nullopt;
            return transform;
        }

        // Converts rows [first, first + rows) into a new image whose row 0 is row `first` of the
        // source. A full range keeps the depth; a partial one gives a single plane.
        std::optional<Container::StorageVariant> ColorimetryTransformRowsToUInt8(
            const Container::StorageVariant& image, int first, int rows, const ColorimetryTransformOptions& options,
            std::size_t threads)
        {
            if (!options.enabled || options.source.isIdentityWith(options.target) ||
                image.valueless_by_exception())
                return std::nullopt;
            if (image.type() != Type::Float || image.encoding() != Channel::Encoding::Normalised)
                return std::nullopt;
            const auto size = image.size();
            // Comparing against size[1] - first avoids overflow in first + rows, and the earlier
            // first > size[1] test keeps that difference from going negative. With 100 rows, first
            // 90 and rows 20 fail as 20 > 10. A partial range needs a single plane and at least
            // one row.
            if (first < 0 || rows < 0 || first > size[1] || rows > size[1] - first ||
                (rows != size[1] && (size[2] != 1 || rows == 0)))
                return std::nullopt;
            const auto values = static_cast<std::uint64_t>(image.countPerElement());
            const std::optional<Colorimetry::Transform> pass =
                ColorimetryTransformToUInt8Pass(image.format(), values, options);
            if (!pass)
                return std::nullopt;
            // Rows one after another, so that the range is one run of pixels.
            if (rows != size[1] &&
                image.bytesPerRow() != static_cast<std::uint64_t>(size[0]) * values * sizeof(float))
                return std::nullopt;
            const Colorimetry::Transform& transform = *pass;
            // Not zero-filled: the pieces below cover [0, pixels) and each
            // applyQuantised8 writes all of its pixels (the pass answered it
            // for no pixels, so it converts and never refuses a run).
            Container::StorageVariant result = Container::MakeStorage(
                Type::UInt8, image.format(), image.encoding(),
                rows == size[1] ? size : decltype(size){size[0], rows, 1}, Container::unfilled);
            // The offset counts floats, not bytes: row 2 of an RGBA image 100 pixels wide starts
            // at 2 * 100 * 4 = 800.
            const auto* const source =
                static_cast<const float*>(image.pointer()) +
                static_cast<std::uint64_t>(first) * static_cast<std::uint64_t>(size[0]) * values;
            auto* const destination = static_cast<std::uint8_t*>(result.pointer());
            // Taken from the result, so it counts just the requested rows, or all planes for a
            // full range.
            const std::uint64_t pixels = result.countPerVolume();
            const std::uint64_t pieces = std::clamp<std::uint64_t>(pixels / kMinimumPixelsPerPiece, 1,
                                                                   std::max<std::size_t>(threads, 1) * 4);
            const std::uint64_t perPiece = (pixels + pieces - 1) / pieces;
            auto work = [&](std::size_t piece) {
                // Clamping begin itself keeps both pointers inside their buffers even for an empty
                // piece.
                const std::uint64_t begin = std::min(pixels, piece * perPiece);
                const std::uint64_t count = std::min(perPiece, pixels - begin);
                static_cast<void>(transform.applyQuantised8(source + begin * values, destination + begin * values,
                                                            count));
            };
            Concurrency::Detail::runParallel(static_cast<std::size_t>(pieces), threads, work);
            return result;
        }

        Container::StorageVariant ColorimetryTransform(Container::StorageVariant&& image,
                                                       const ColorimetryTransformOptions& options,
                                                       std::size_t threads)
        {
            // Comes before the check for a value, so a disabled or identity conversion passes even
            // a valueless image through without throwing, and the element type stays as it was.
            if (!options.enabled || options.source.isIdentityWith(options.target))
                return std::move(image);
            if (image.valueless_by_exception())
                throw std::bad_variant_access();

            const Type type = image.type();
            const Type working = options.optimise ? OptimalChannelType(type, options) : fixedWorkingType(type);
            const Colorimetry::PixelLayout layout = pixelLayoutOf(working, image.format());
            const std::uint64_t channels = layout.channels + layout.extraChannels;
            // A format that names no channels skips the comparison, since it says nothing about
            // the pixel.
            if (channels != 0 && channels != static_cast<std::uint64_t>(image.countPerElement()))
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to create a colorimetry transform.\n",
                                       "\tThe format ", Channel::toString(image.format()), " names ", channels,
                                       " channels, the image has ", image.countPerElement(), ".\n");

            // Built before any pixel moves: a refused chain leaves the caller's image in place. Images
            // without colour channels (alpha, depth, stencil) have nothing to convert; the library would
            // refuse them for any colour profile.
            const bool hasColour = layout.channels != 0 || layout.extraChannels == 0;
            const Colorimetry::Transform transform =
                hasColour ? Colorimetry::sharedTransform({options.source, options.target, layout, layout, -1.0,
                                                    options.blackPointCompensation, options.clampNegatives,
                                                    options.proofing})
                          : Colorimetry::Transform();

            // The type conversion has to come first, because the transform's layout describes
            // pixels of the working type. The result is not converted back: an Int16 image returns
            // as Half.
            Container::StorageVariant result =
                working == type ? std::move(image) : Processing::Detail::ChannelTypeTransform(std::move(image), working);
            // An image without colour channels has an empty transform, yet it has still been moved
            // to the working type above.
            if (!transform.empty())
                applyInPlace(transform, result, threads);
            return result;
        }
    } // namespace Detail
} // namespace TarvoCore::Foundation::Image::Processing
