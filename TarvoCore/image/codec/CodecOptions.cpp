/*
 * Turns a caller's decode options into ones a codec can carry out, and builds the chain of pixel
 * transforms from them. The parameter types fix the order of calls: processing options are
 * validated first, colorimetry options need that result, and metadata options need the validated
 * colorimetry. MakeDecodeProcessing then takes the first two results. Separately, a process-wide
 * pixel limit is kept here, against which checkImagePixels tests image dimensions.
 */
#include "TarvoCore/image/codec/CodecOptions.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/ColorimetryTransform.hpp"
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include <algorithm>
#include <atomic>
#include <limits>

namespace TarvoCore::Foundation::FileFormat::Common
{
    using Image::Channel::Format;
    using Image::Channel::Type;

    namespace
    {
        // Shared by all threads. Relaxed access is enough because the number stands alone and no
        // other data is published through it.
        std::atomic<std::uint64_t> pixelLimit{defaultMaximumImagePixels};
    }

    std::uint64_t maximumImagePixels() noexcept
    {
        return pixelLimit.load(std::memory_order_relaxed);
    }

    void setMaximumImagePixels(std::uint64_t pixels) noexcept
    {
        // Mapping 0 to the default also means that a limit of 0 can't be set.
        pixelLimit.store(pixels == 0 ? defaultMaximumImagePixels : pixels, std::memory_order_relaxed);
    }

    namespace Detail
    {
        void checkImagePixels(std::uint64_t width, std::uint64_t height, std::uint64_t depth)
        {
            // Read once, so that all three extents are judged by the same limit even if another
            // thread changes it meanwhile.
            const std::uint64_t limit = maximumImagePixels();
            std::uint64_t pixels = 1;
            for (const std::uint64_t extent : {width, height, depth})
            {
                const std::uint64_t n = std::max<std::uint64_t>(extent, 1);
                // Dividing the limit instead of multiplying first keeps the product from
                // overflowing, since pixels never exceeds limit. With a limit of 100, 10 x 10
                // passes (10 > 100 / 10 is false), while 20 x 10 throws at the second extent (20 >
                // 10).
                if (pixels > limit / n)
                    throw Debug::Exception(TARVO_DEBUG_ERROR, "Image dimensions exceed the pixel limit.\n");
                pixels *= n;
            }
        }

        Validated<ProcessingOptions> validateProcessingOptions(const ProcessingOptions& options,
                                                               const Validator& validator)
        {
            // Starts from a copy, so fields the validator has no say in, such as ditherMode, pass
            // through unchanged.
            ProcessingOptions result = options;
            result.channelType = validator.validateChannelType(options.channelType);
            result.channelFormat = validator.validateChannelFormat(options.channelFormat);
            result.alphaMode = validator.validateAlpha(options.alphaMode);
            return Validated<ProcessingOptions>(std::move(result));
        }

        Image::Processing::ColorimetryTransformOptions transformOptions(const ColorimetryOptions& options)
        {
            // Filled by position, so this order must follow the field order of
            // ColorimetryTransformOptions.
            return {options.sourceProfile,        options.targetProfile,  options.enable, options.optimise,
                    options.blackPointCompensation, options.clampNegatives, options.enableProofing};
        }

        Validated<ProcessingOptions> validateProcessingOptions(const ProcessingOptions& options,
                                                               const ColorimetryOptions& colorimetry,
                                                               const Validator& validator)
        {
            Validated<ProcessingOptions> result = validateProcessingOptions(options, validator);
            // A type the caller asked for is kept as validated above. With none requested, the
            // colour transform may work better in another type than the validator's own choice, so
            // OptimalChannelType proposes one, and the proposal goes through the validator again
            // because the codec may not accept it.
            if (options.channelType == Type::Unspecified)
            {
                const Type native = validator.validateChannelType(Type::Unspecified);
                const Type working = Image::Processing::OptimalChannelType(native, transformOptions(colorimetry));
                result.channelType = validator.validateChannelType(working);
            }
            return result;
        }

        namespace
        {
            [[nodiscard]] bool hasColour(Format format) noexcept
            {
                switch (format)
                {
                case Format::Y:
                case Format::YA:
                case Format::R:
                case Format::RG:
                case Format::RGB:
                case Format::RGBA:
                    return true;
                // Formats not listed, Unspecified included, end up with colour conversion switched
                // off.
                default:
                    return false;
                }
            }
        } // namespace

        Validated<ColorimetryOptions> validateColorimetryOptions(const ColorimetryOptions& options,
                                                                 const Validated<ProcessingOptions>& processing)
        {
            ColorimetryOptions result = options;
            // This tests the validated format, not the requested one, which is why processing
            // options have to be validated first.
            if (!hasColour(processing.channelFormat))
                result.enable = false;
            // Without a source profile there is nothing to convert from. A missing target takes
            // the source profile, so the pixels stay in their own colour space, and enable keeps
            // the caller's value.
            if (result.sourceProfile.empty())
                result.enable = false;
            else if (result.targetProfile.empty())
                result.targetProfile = result.sourceProfile;
            // Grey formats carry one colour channel, so both profiles are replaced by their grey
            // forms; validateMetadataOptions later reads the channel counts off these spaces.
            if (processing.channelFormat == Format::Y || processing.channelFormat == Format::YA)
            {
                result.sourceProfile = result.sourceProfile.asGrey();
                result.targetProfile = result.targetProfile.asGrey();
            }
            return Validated<ColorimetryOptions>(std::move(result));
        }

        Validated<MetadataOptions> validateMetadataOptions(const MetadataOptions& options,
                                                           const Validated<ColorimetryOptions>& colorimetry)
        {
            MetadataOptions result = options;
            // The background has to go through the same conversion as the pixels to keep matching
            // them; with conversion off it stays as given.
            if (!result.hasBackground || !colorimetry.enable)
                return Validated<MetadataOptions>(std::move(result));

            auto& background = result.background;
            const bool greyTarget = colorimetry.targetProfile.space() == Colorimetry::ProfileSpace::Grey;
            const bool greySource = colorimetry.sourceProfile.space() == Colorimetry::ProfileSpace::Grey;
            if (greyTarget)
            {
                // The weights add up to 1, so neutral colours keep their value: (0.5, 0.5, 0.5)
                // gives 0.5, while pure red (1, 0, 0) gives 0.2989. This must come before the
                // transform input is built, which reads background[0] for a grey source.
                const double luminance = 0.2989 * background[0] + 0.5867 * background[1] + 0.1144 * background[2];
                background[0] = background[1] = background[2] = luminance;
            }

            // One pixel of doubles with alpha as the extra channel; a grey
            // side carries one colour channel.
            const std::uint64_t inChannels = greySource ? 1 : 3;
            const std::uint64_t outChannels = greyTarget ? 1 : 3;
            const Colorimetry::Transform transform(Colorimetry::TransformDescriptor{
                colorimetry.sourceProfile, colorimetry.targetProfile,
                {Colorimetry::ValueType::Double, inChannels, 1}, {Colorimetry::ValueType::Double, outChannels, 1},
                -1.0, true, false, false});
            // With no transform to run, the background is returned as it stands here, already
            // reduced to luminance if the target is grey.
            if (transform.empty())
                return Validated<MetadataOptions>(std::move(result));

            std::array<double, 4> in{};
            std::array<double, 4> out{};
            // Alpha follows directly after the colour channels, so on a grey side it sits at index
            // 1 instead of 3. A background of (0.5, 0.5, 0.5, 1) goes in as {0.5, 1, 0, 0}, and a
            // grey result {g, a} is spread back to (g, g, g, a).
            if (greySource)
                in = {background[0], background[3]};
            else
                in = background;
            transform.apply(in.data(), out.data(), 1);
            if (greyTarget)
                background = {out[0], out[0], out[0], out[1]};
            else
                background = out;
            return Validated<MetadataOptions>(std::move(result));
        }

        Functional::CallSequence MakeDecodeProcessing(const Validated<ProcessingOptions>& processing,
                                                      const Validated<ColorimetryOptions>& colorimetry)
        {
            // The order of the steps matters. The colour step stands ahead of the format change,
            // and dither ahead of the type conversion whose target type it is given, since
            // rounding to that type discards the fractions dither works from.
            return Functional::CallSequence(Image::Processing::MakeColorimetryTransform(transformOptions(colorimetry)),
                                            Image::Processing::MakeChannelFormatTransform(processing.channelFormat),
                                            Image::Processing::MakeDitherTransform(processing.ditherMode,
                                                                                   processing.channelType),
                                            Image::Processing::MakeAlphaTransform(processing.alphaMode),
                                            Image::Processing::MakeChannelTypeTransform(processing.channelType));
        }
    } // namespace Detail
} // namespace TarvoCore::Foundation::FileFormat::Common
