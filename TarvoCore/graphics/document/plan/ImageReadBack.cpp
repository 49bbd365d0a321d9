/*
 * Works out how a requested output size samples its source texture, and builds the CPU processing
 * that a read-back image goes through. The fit becomes a scale and a translation that can be
 * written into a 4 by 4 matrix. The colour, dither and type steps are built once as a sequence and
 * then run per image, with a one-pass route to bytes tried first when no dither applies. Both
 * routes to bytes take their options from one helper, so that they convert alike.
 */
#include "TarvoCore/graphics/document/plan/ImageReadBack.hpp"

#include "TarvoCore/graphics/document/plan/ColorReadBack.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"
#include "TarvoCore/image/processing/DitherTransform.hpp"
#include "TarvoCore/image/processing/ImageColorimetryTransform.hpp"

#include <algorithm>
#include <cstdint>

namespace TarvoCore::Graphics::Document::Detail {

namespace Processing = Foundation::Image::Processing;
namespace Channel = Foundation::Image::Channel;
namespace Container = Foundation::Image::Container;

Foundation::Math::float4x4 FitTransform::matrix() const noexcept {
    Foundation::Math::float4x4 m = Foundation::Math::float4x4::identity();
    m(0, 0) = scale[0];
    m(1, 1) = scale[1];
    m(3, 0) = translation[0];
    m(3, 1) = translation[1];
    return m;
}

FitTransform fitTransform(Enum::ImageFit fit, Foundation::Math::Vector::vec<double, 2> requested,
                          Foundation::Math::Vector::vec<double, 2> textureSize) noexcept {
    FitTransform result;
    bool const same = requested[0] == textureSize[0] && requested[1] == textureSize[1];
    // Leaves before the divisions below, so that neither a zero texture size nor a zero ratio gets
    // into them; the result still holds its default identity.
    if (same || textureSize[0] <= 0.0 || textureSize[1] <= 0.0 || requested[0] < 1.0 || requested[1] < 1.0) {
        return result;
    }
    double const rx = requested[0] / textureSize[0];
    double const ry = requested[1] / textureSize[1];
    double sx = 1.0;
    double sy = 1.0;
    switch (fit) {
    case Enum::ImageFit::Cover:
        // For 100 by 100 requested from a 200 by 100 texture, rx is 0.5 and ry is 1, so Cover
        // gives sx 0.5 and sy 1. The translation is then 0.25 and 0: the output reads the middle
        // half of the width, from 0.25 to 0.75.
        sx = rx / std::max(rx, ry);
        sy = ry / std::max(rx, ry);
        break;
    case Enum::ImageFit::Contain:
        sx = rx / std::min(rx, ry);
        sy = ry / std::min(rx, ry);
        break;
    case Enum::ImageFit::Native:
        sx = rx;
        sy = ry;
        break;
    default:
        return result;
    }
    result.scale = {static_cast<float>(sx), static_cast<float>(sy)};
    result.translation = {static_cast<float>((1.0 - sx) / 2.0), static_cast<float>((1.0 - sy) / 2.0)};
    return result;
}

namespace {

// The colour conversion of a read-back from `input` to the validated `target`.
[[nodiscard]] Processing::ColorimetryTransformOptions colourOptions(Foundation::Colorimetry::Profile const& input,
                                                                   Foundation::Colorimetry::Profile const& target) {
    Processing::ColorimetryTransformOptions options;
    options.source = input;
    options.target = target;
    options.enabled = true;
    options.optimise = true;
    options.blackPointCompensation = true;
    options.clampNegatives = false;
    options.proofing = false;
    return options;
}

// Whether the steps end in bytes without dither.
[[nodiscard]] bool bytesWithoutDither(Enum::ColorType type, Enum::ColorDither dither) noexcept {
    // The range 1 to 7 has to match the one that picks the dither mode in
    // makeImagePostprocessingTransform; otherwise an image could skip the dithering asked for.
    auto const ditherValue = static_cast<std::uint32_t>(dither);
    return type == Enum::ColorType::UInt8 && !(ditherValue >= 1 && ditherValue <= 7);
}

} // namespace

std::optional<Foundation::Colorimetry::Transform> imageBytePass(Foundation::Colorimetry::Profile const& input,
                                                                Foundation::Colorimetry::Profile const& target,
                                                                Enum::ColorType type, Enum::ColorDither dither) {
    if (!bytesWithoutDither(type, dither)) {
        return std::nullopt;
    }
    return Processing::Detail::ColorimetryTransformToUInt8Pass(Channel::Format::RGBA, 4, colourOptions(input, target));
}

Foundation::Functional::CallSequence makeImagePostprocessingTransform(Foundation::Colorimetry::Profile const& input,
                                                                     Foundation::Colorimetry::Profile const& output,
                                                                     Enum::ColorType type, Enum::ColorDither dither) {
    Processing::ColorimetryTransformOptions options = colourOptions(input, validateOutputProfile(input, output));

    auto const typeValue = static_cast<std::uint32_t>(type);
    // The cast carries the number over, so ColorType and Channel::Type must agree on the values 1
    // to 12; 0 or 13 becomes Unspecified.
    Channel::Type const target = typeValue >= 1 && typeValue <= 12 ? static_cast<Channel::Type>(typeValue)
                                                                   : Channel::Type::Unspecified;
    auto const ditherValue = static_cast<std::uint32_t>(dither);
    Processing::DitherMode const mode = ditherValue >= 1 && ditherValue <= 7
                                            ? static_cast<Processing::DitherMode>(ditherValue)
                                            : Processing::DitherMode::Unspecified;
    // Dither is given the target type and runs before the change of type, while the finer values
    // are still there to spread. The options are not moved here because the lambda below still
    // needs them.
    Foundation::Functional::CallSequence steps(Processing::MakeColorimetryTransform(options),
                                               Processing::MakeDitherTransform(mode, target),
                                               Processing::MakeChannelTypeTransform(target));
    if (!bytesWithoutDither(type, dither)) {
        return steps;
    }
    // Bytes without dither: the colour straight to bytes where the
    // conversion has a pass of its own for that (the same bytes), the three
    // steps otherwise.
    return Foundation::Functional::CallSequence(
        [options = std::move(options), steps = std::move(steps)](Container::StorageVariant&& image) {
            // The image is passed without a move: when there is no one-pass result, the three
            // steps still need it whole. The lambda owns its options and steps, so the sequence
            // can outlive this call.
            if (auto bytes = Processing::Detail::ColorimetryTransformToUInt8(
                    image, options, Foundation::Concurrency::Detail::hardwareThreadCount())) {
                return std::move(*bytes);
            }
            return steps(std::move(image));
        });
}

} // namespace TarvoCore::Graphics::Document::Detail
