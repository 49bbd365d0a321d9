#pragma once
// Converts the pixels of an image from one colour profile to another.
//
//   namespace Processing = TarvoCore::Foundation::Image::Processing;
//   Processing::ColorimetryTransformOptions options{source, Profile::sRGB(), true, true};
//   image = Processing::ColorimetryTransform(std::move(image), options);
//   Functional::CallSequence steps(Processing::MakeColorimetryTransform(options), ...);
//
// Narrow integer images are first widened to a working type, because a change
// of gamut gives values outside 0 to 1 and linear light needs more precision;
// the result stays in that type (OptimalChannelType tells which), with the
// same format, encoding and size. Alpha and the other extra channels pass
// through unchanged. The pixels are converted in place, in parallel over
// pieces of the pixel volume; every pixel is converted on its own, so the
// result does not depend on the number of threads.
//
// Failure contract: nothing converts when `enabled` is false or the profiles
// are identical (the image comes back as it came). Images without colour
// channels (A, D, DS, S) are only widened to the working type: there is no
// colour to convert. A format the pixel layout
// cannot describe (Unspecified, or a label whose colour and extra channels do
// not add up to the storage's channel count) and a chain the colour library
// refuses throw Debug::Exception ("Failed to create a colorimetry
// transform..."). The transform is built before any pixel moves, so on a throw
// the caller's variant still holds its image, untouched. A valueless variant
// throws std::bad_variant_access; std::bad_alloc and the storage-size error
// of the widening pass through.
#include "TarvoCore/image/Channel.hpp"
#include "TarvoCore/image/ColorimetryTransform.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace TarvoCore::Foundation::Image::Processing
{
    struct ColorimetryTransformOptions
    {
        Colorimetry::Profile source;     ///< profile of the incoming pixels
        Colorimetry::Profile target;     ///< profile wanted
        bool enabled = false;            ///< convert at all
        bool optimise = false;           ///< working type by gamut coverage and target linearity
        bool blackPointCompensation = false;
        bool clampNegatives = false;     ///< results clamped at zero
        bool proofing = false;           ///< soft proof with gamut alarm
    };

    /// The working type for converting an image of `type` under `options`
    /// (the type itself when conversion is off; Unspecified for a value that
    /// names no type).
    [[nodiscard]] Channel::Type OptimalChannelType(Channel::Type type, const ColorimetryTransformOptions& options);

    /// The image converted from options.source to options.target, in its
    /// working type.
    [[nodiscard]] Container::StorageVariant ColorimetryTransform(Container::StorageVariant&& image,
                                                                 const ColorimetryTransformOptions& options);

    /// A pipeline step for Functional::CallSequence that runs
    /// ColorimetryTransform with its own copy of the options.
    class MakeColorimetryTransform
    {
    public:
        explicit MakeColorimetryTransform(ColorimetryTransformOptions options) : m_options(std::move(options)) {}

        [[nodiscard]] Container::StorageVariant operator()(Container::StorageVariant&& image) const
        {
            return ColorimetryTransform(std::move(image), m_options);
        }

    private:
        ColorimetryTransformOptions m_options;
    };

    namespace Detail
    {
        /// The working type of the fixed table (no gamut or curve test).
        [[nodiscard]] Channel::Type fixedWorkingType(Channel::Type type) noexcept;

        /// The layout handed to the colour library for an image of element
        /// type `type` and channel format `format` (pixel size 0 for formats
        /// without one).
        [[nodiscard]] Colorimetry::PixelLayout pixelLayoutOf(Channel::Type type, Channel::Format format) noexcept;

        /// ColorimetryTransform followed by the normalised conversion to
        /// UInt8 (ChannelTypeTransform), in one pass with at most `threads`
        /// participants (the calling thread alone by default), byte for
        /// byte; no value when that pass does not apply: not a normalised
        /// Float image of three colour channels, a colour step that
        /// converts nothing or works in another type, or curves the pass
        /// cannot follow.
        [[nodiscard]] std::optional<Container::StorageVariant> ColorimetryTransformToUInt8(
            const Container::StorageVariant& image, const ColorimetryTransformOptions& options,
            std::size_t threads = 1);

        /// The transform ColorimetryTransformToUInt8 converts normalised
        /// Float images of `format` (`valuesPerPixel` floats a pixel) with,
        /// when it converts them at all: its applyQuantised8 then gives
        /// that function's bytes for any run of pixels, so that rows can be
        /// converted as they are made. No value where that function has
        /// none for such an image.
        [[nodiscard]] std::optional<Colorimetry::Transform> ColorimetryTransformToUInt8Pass(
            Channel::Format format, std::uint64_t valuesPerPixel, const ColorimetryTransformOptions& options);

        /// ColorimetryTransformToUInt8 of rows [first, first + count) of
        /// `image` (within its height), read in place: an image of those
        /// rows. No value where the whole image would have none, for no
        /// rows of a taller image, or where its rows are not packed one
        /// after another.
        [[nodiscard]] std::optional<Container::StorageVariant> ColorimetryTransformRowsToUInt8(
            const Container::StorageVariant& image, int first, int count, const ColorimetryTransformOptions& options,
            std::size_t threads = 1);

        /// ColorimetryTransform with at most `threads` participants.
        [[nodiscard]] Container::StorageVariant ColorimetryTransform(Container::StorageVariant&& image,
                                                                     const ColorimetryTransformOptions& options,
                                                                     std::size_t threads);
    } // namespace Detail
} // namespace TarvoCore::Foundation::Image::Processing
