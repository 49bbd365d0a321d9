#pragma once
// Colour proofing of the canvas: the simulated viewer (colour-vision
// deficiencies, greyscale, another white point or a narrower gamut) and the
// 3 x 3 matrix that the canvas resolve applies to the linear colour of
// every canvas pixel.
//
//   View::Matrix3 m = View::Detail::proofingMatrix(7, context->pixelFormats.profile);
//   // colour' = colour · m (row vector); m's nine numbers, row after row,
//   // are the columns of the textbook column-vector matrix
//   bool gamut = View::Detail::isGamutProofing(15);   // true
//
// Values above 16 are not rejected: they give the identity. A profile without
// the tags a value needs (white point and `chad` for the white points, a
// gamut for the gamut limits) gives the identity too. Pure; nothing fails.

#include "TarvoCore/graphics/view/ViewController.hpp"
#include "TarvoCore/image/Profile.hpp"

#include <cstdint>

namespace TarvoCore::Graphics::View {

enum class ColorProofing : std::uint32_t {
    None = 0,
    Protanopia = 1,
    Protanomaly = 2,
    Deuteranopia = 3,
    Deuteranomaly = 4,
    Tritanopia = 5,
    Tritanomaly = 6,
    Achromatopsia = 7,
    Achromatomaly = 8,
    Grayscale = 9,
    Luminance = 10,
    WhitePointD50 = 11,
    WhitePointD55 = 12,
    WhitePointD65 = 13,
    WhitePointD75 = 14,
    GamutSRGB = 15,
    GamutDisplayP3 = 16,
};

namespace Detail {

// The Bradford adaptation from the profile's own white (its media white
// taken back through the inverse of its `chad` matrix) to the target white,
// an xy chromaticity; the identity without a white point or `chad` tag.
[[nodiscard]] Matrix3 makeChromaShiftProofingMatrix(const Foundation::Colorimetry::Profile& profile,
                                                    const Vector2& targetWhite);

// The matrix of a proofing value for canvas colours of the output profile.
[[nodiscard]] Matrix3 proofingMatrix(std::uint32_t value, const Foundation::Colorimetry::Profile& output);

// Whether the value limits the gamut (15 and 16), which the resolve clamps.
[[nodiscard]] constexpr bool isGamutProofing(std::uint32_t value) noexcept { return value - 15u < 2u; }

} // namespace Detail

} // namespace TarvoCore::Graphics::View
