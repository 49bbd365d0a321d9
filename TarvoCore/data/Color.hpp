#pragma once
// Colours of the model: a colour value in a colour profile, or the name of a
// colour constant of the same document.
//
//   Data::Color black;                                   // (0, 0, 0, 1) in ExtendedSRGB
//   Data::Color violet = Data::makeColor(0.47, 0.28, 0.93, 1.0);
//   Data::ColorVariant ref = Data::Name{"Accent"};       // resolved by the colour solver
//   Data::isEmpty(black)                                 // true: the file form leaves it out
//
// A Color holds no key. Its profile is shared with every copy; profiles are
// immutable. Components are never clamped; `format` is stored unchanged.

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <string>
#include <variant>

namespace TarvoCore::Data {

namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Math = TarvoCore::Foundation::Math;

struct Color {
    Colorimetry::Profile profile = Colorimetry::Profile::ExtendedSRGB();
    Math::Vector::vec<double, 4> components{0.0, 0.0, 0.0, 1.0};
    std::string format{};
};
TARVO_DESCRIBE(Color, profile, components, format)

// Index 0 a literal colour, index 1 the name of a colour constant. No key.
using ColorVariant = std::variant<Color, Name>;

// A colour in ExtendedSRGB with the given red, green, blue and alpha.
[[nodiscard]] Color makeColor(double red, double green, double blue, double alpha);

// True when the profile is absent or ExtendedSRGB, the components equal
// (0, 0, 0, 1) within the model tolerance and the format is empty.
[[nodiscard]] bool isEmpty(const Color& color) noexcept;

// True when the colour variant holds an empty Color (never for a Name).
[[nodiscard]] bool isEmpty(const ColorVariant& color) noexcept;

} // namespace TarvoCore::Data
