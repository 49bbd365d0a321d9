#pragma once
// The option records every image codec takes, the validator through which a
// codec says what it can deliver or store, the validation of the records and
// the processing every decoder runs on its freshly decoded image.
//
//   namespace Common = TarvoCore::Foundation::FileFormat::Common;
//   Common::Validator validator{typeValidator, formatValidator};
//   auto processing = Common::Detail::validateProcessingOptions(options.processing, colorimetry, validator);
//   auto validatedColorimetry = Common::Detail::validateColorimetryOptions(colorimetry, processing);
//   image = Common::Detail::MakeDecodeProcessing(processing, validatedColorimetry)(std::move(image));
//
// Decoders validate with the file's profile as source: validateProcessingOptions
// (three-argument form), then validateColorimetryOptions. Encoders use the
// two-argument form, then validateColorimetryOptions and validateMetadataOptions.
//
// Failure contracts: a Validator without one of its functions throws
// std::bad_function_call when validation calls it. validateMetadataOptions
// throws Debug::Exception when the colour library refuses the background's
// transform. The pixel limit is process-wide; checkImagePixels throws
// Debug::Exception ("Image dimensions exceed the pixel limit.\n") for sizes
// over it, before a decoder allocates.

#include "TarvoCore/image/CallSequence.hpp"
#include "TarvoCore/image/Channel.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/processing/AlphaTransform.hpp"
#include "TarvoCore/image/processing/DitherTransform.hpp"
#include "TarvoCore/image/processing/ImageColorimetryTransform.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace TarvoCore::Foundation::FileFormat::Common
{
    /// What the caller wants delivered (decoders) or stored (encoders);
    /// Unspecified and 0 let the codec choose.
    struct ProcessingOptions
    {
        Image::Channel::Type channelType = Image::Channel::Type::Unspecified;
        Image::Channel::Format channelFormat = Image::Channel::Format::Unspecified;
        Image::Processing::DitherMode ditherMode{};
        Image::Processing::AlphaMode alphaMode{};
    };

    /// Colour conversion of the pixels. An empty profile means none; decoders
    /// replace sourceProfile by the file's profile.
    struct ColorimetryOptions
    {
        Colorimetry::Profile sourceProfile;
        Colorimetry::Profile targetProfile;
        bool enable = true;
        bool optimise = false;
        bool blackPointCompensation = true;
        bool clampNegatives = false;
        bool enableProofing = false;
    };

    /// What encoders store beside the pixels. The background is red, green,
    /// blue, alpha in 0 to 1, in the source profile.
    struct MetadataOptions
    {
        bool hasBackground = false;
        std::array<double, 4> background{};
        std::string text;
    };

    /// An option record after validation: the same fields, a distinct type,
    /// so codecs consume only validated options. Codecs specialise it for
    /// their own option records.
    template <typename Options>
    struct Validated : Options
    {
        Validated() = default;
        explicit Validated(Options options) : Options(std::move(options)) {}
    };

    /// Maps each requested value to the value the codec delivers or stores.
    struct Validator
    {
        std::function<Image::Channel::Type(Image::Channel::Type)> validateChannelType;
        std::function<Image::Channel::Format(Image::Channel::Format)> validateChannelFormat;
        std::function<Image::Processing::AlphaMode(Image::Processing::AlphaMode)> validateAlpha =
            [](Image::Processing::AlphaMode mode) { return mode; };
    };

    /// The largest width x height x depth a decoder accepts (default 2^28).
    [[nodiscard]] std::uint64_t maximumImagePixels() noexcept;
    /// Sets that limit for the whole process; 0 restores the default.
    void setMaximumImagePixels(std::uint64_t pixels) noexcept;
    inline constexpr std::uint64_t defaultMaximumImagePixels = std::uint64_t{1} << 28;

    namespace Detail
    {
        /// Throws "Image dimensions exceed the pixel limit.\n" when the
        /// dimensions (each below 1 counted as 1) hold more pixels than the
        /// limit.
        void checkImagePixels(std::uint64_t width, std::uint64_t height, std::uint64_t depth = 1);

        /// Encoders' form: type, format and alpha through the validator,
        /// dither unchanged.
        [[nodiscard]] Validated<ProcessingOptions> validateProcessingOptions(const ProcessingOptions& options,
                                                                             const Validator& validator);
        /// Decoders' form: as the encoders', but an Unspecified type becomes
        /// the working type of converting the native type under `colorimetry`
        /// (its sourceProfile already the file's profile).
        [[nodiscard]] Validated<ProcessingOptions> validateProcessingOptions(const ProcessingOptions& options,
                                                                             const ColorimetryOptions& colorimetry,
                                                                             const Validator& validator);
        /// Conversion off for formats without colour or without a source
        /// profile; an empty target becomes the source; grey formats make
        /// both profiles grey.
        [[nodiscard]] Validated<ColorimetryOptions> validateColorimetryOptions(
            const ColorimetryOptions& options, const Validated<ProcessingOptions>& processing);
        /// The background converted into the target profile (one luminance
        /// under a grey target) when there is one and conversion is on.
        [[nodiscard]] Validated<MetadataOptions> validateMetadataOptions(
            const MetadataOptions& options, const Validated<ColorimetryOptions>& colorimetry);

        /// The flags and profiles of validated colorimetry options as the
        /// colour transform takes them.
        [[nodiscard]] Image::Processing::ColorimetryTransformOptions transformOptions(const ColorimetryOptions& options);

        /// The common decode processing: colour conversion, channel format,
        /// dither, alpha, channel type, in that order.
        [[nodiscard]] Functional::CallSequence MakeDecodeProcessing(const Validated<ProcessingOptions>& processing,
                                                                    const Validated<ColorimetryOptions>& colorimetry);
    } // namespace Detail
} // namespace TarvoCore::Foundation::FileFormat::Common
