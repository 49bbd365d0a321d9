// The parts of reading layer images back that need no GPU: the fit rule that
// maps an output's normalised coordinates onto its source texture, and the
// CPU post-processing of a read-back image (colour profile, dither, element
// type).
//
//   Detail::FitTransform fit = Detail::fitTransform(Enum::ImageFit::Contain, {100, 100}, {200, 100});
//   // fit.scale (1, 2), fit.translation (0, -0.5)
//   Math::float4x4 matrix = fit.matrix();     // the 64 bytes the resample kernel takes
//   auto steps = Detail::makeImagePostprocessingTransform(working, requested,
//                                                         Enum::ColorType::UInt8, Enum::ColorDither::Bayer);
//   image = steps(std::move(image));
//
// Pure but for the warning of an incompatible output profile; fail only for
// exhausted memory (the returned steps throw what the image steps throw).
#pragma once

#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/image/CallSequence.hpp"
#include "TarvoCore/image/ColorimetryTransform.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <optional>

namespace TarvoCore::Graphics::Document::Detail {

// source coordinate = scale x destination coordinate + translation, per axis,
// both normalised to 0 to 1 across the texture.
struct FitTransform {
    Foundation::Math::Vector::vec<float, 2> scale{1.0f, 1.0f};
    Foundation::Math::Vector::vec<float, 2> translation{0.0f, 0.0f};

    // Columns (sx, 0, 0, 0), (0, sy, 0, 0), (0, 0, 1, 0), (tx, ty, 0, 1) in
    // memory order: a row-vector matrix whose last row is the translation.
    [[nodiscard]] Foundation::Math::float4x4 matrix() const noexcept;
};

// With r = requested / texture size per axis: Cover r / max(r), Contain
// r / min(r), Native r, anything else the identity; the translation centres
// the sampled region, (1 - s) / 2. The identity too when the sizes are
// equal, the texture has no area or a requested component is below 1.
[[nodiscard]] FitTransform fitTransform(Enum::ImageFit fit, Foundation::Math::Vector::vec<double, 2> requested,
                                        Foundation::Math::Vector::vec<double, 2> textureSize) noexcept;

// The three steps of a read-back image, in order: the colour conversion from
// the input profile to validateOutputProfile(input, output) (optimised
// working type, black-point compensation, negatives kept); ordered or
// diffused dithering for ColorDither 1 to 7 towards the element type; the
// element type for ColorType 1 to 12 (any other value keeps the type). Bytes
// without dither come from the colour in one pass where the conversion has
// one, with the same result.
[[nodiscard]] Foundation::Functional::CallSequence makeImagePostprocessingTransform(
    Foundation::Colorimetry::Profile const& input, Foundation::Colorimetry::Profile const& output, Enum::ColorType type,
    Enum::ColorDither dither);

// The one pass of those steps for bytes without dither, when straight
// float RGBA images convert by it: its applyQuantised8 turns any run of
// their pixels into the bytes the steps give, so that rows can be converted
// as they are read back. `target` is validateOutputProfile(input, output).
// No value for other types, dither, or a conversion without that pass.
[[nodiscard]] std::optional<Foundation::Colorimetry::Transform> imageBytePass(
    Foundation::Colorimetry::Profile const& input, Foundation::Colorimetry::Profile const& target,
    Enum::ColorType type, Enum::ColorDither dither);

} // namespace TarvoCore::Graphics::Document::Detail
