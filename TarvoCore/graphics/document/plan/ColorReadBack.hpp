// The CPU side of reading layer colours back: how many samples a surface
// gets, the reduction of a surface's premultiplied samples to one straight
// colour (the alpha-weighted mean of the most covered of 4096 colour
// classes), the choice of the output profile and the per-colour conversion.
//
//   std::uint32_t c = Detail::colorSampleCount(width, height, depth);  // 8 ... max(4096, n / 100)
//   Math::double4 rgba = Detail::reduceColorSamples(samples);          // straight RGBA
//   Profile out = Detail::validateOutputProfile(working, requested);
//   auto convert = Detail::makeColorPostprocessingTransform(working, out);
//   Data::Color color = convert(Data::Color{working, rgba, {}});
//
// All pure but for logging; fail only for exhausted memory.
#pragma once

#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <functional>
#include <span>

namespace TarvoCore::Graphics::Document::Detail {

namespace Colorimetry = Foundation::Colorimetry;

// A colour sample: premultiplied red, green, blue and alpha.
using ColorSample = Foundation::Math::Vector::packed_vec<float, 4>;

// The number of colour-pick samples of a texture of n = width x height x
// depth texels (32-bit arithmetic): min(n, 4096), raised to n / 100, at
// least 8.
[[nodiscard]] std::uint32_t colorSampleCount(std::uint32_t width, std::uint32_t height, std::uint32_t depth) noexcept;

// Unpremultiplies the samples, bins those with positive alpha by their colour
// quantised to 16 levels per channel, and returns the mean of the bin with
// the largest alpha sum (the lowest bin on ties): the alpha-weighted colour
// and the bin's mean alpha. (0, 0, 0, 0) when no sample has positive alpha.
[[nodiscard]] Foundation::Math::Vector::vec<double, 4> reduceColorSamples(std::span<const ColorSample> samples);

// The output profile a read-back uses: the input when the output is empty;
// the input, after the warning "Output color profile is incompatible with
// input profile:" in the error log, when their colour-space classes (grey,
// RGB, other) differ; otherwise the output.
[[nodiscard]] Colorimetry::Profile validateOutputProfile(Colorimetry::Profile const& input,
                                                         Colorimetry::Profile const& output);

// Whether validateOutputProfile keeps the output: it is set and of the
// input's colour-space class. Logs nothing.
[[nodiscard]] bool keepsOutputProfile(Colorimetry::Profile const& input, Colorimetry::Profile const& output);

// The per-colour conversion from the input profile to the output profile
// (three colour channels and alpha as doubles, black-point compensation on,
// negatives kept). When the transform cannot be made the error is logged and
// the function returns the colour unchanged, in the input profile it is in.
[[nodiscard]] std::function<Data::Color(Data::Color const&)>
makeColorPostprocessingTransform(Colorimetry::Profile const& input, Colorimetry::Profile const& output);

} // namespace TarvoCore::Graphics::Document::Detail
