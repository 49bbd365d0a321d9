/*
 * Builds literal colours and tells whether one still holds the default values, with the colour
 * variant overload deferring to the Color one.
 */
#include "TarvoCore/data/Color.hpp"

#include "TarvoCore/data/Expression.hpp"

namespace TarvoCore::Data {

Color makeColor(double red, double green, double blue, double alpha) {
    Color color;
    color.components = Math::Vector::vec<double, 4>{red, green, blue, alpha};
    return color;
}

bool isEmpty(const Color& color) noexcept {
    // One of three matches is enough for the default profile, the last by name alone.
    const bool defaultProfile = color.profile.empty() || color.profile == Colorimetry::Profile::ExtendedSRGB() ||
                                color.profile.name() == Colorimetry::Name::ExtendedSRGB;
    if (!defaultProfile || !color.format.empty()) {
        return false;
    }
    const auto& c = color.components;
    // Alpha must be near 1, so transparent black (0, 0, 0, 0) is not empty.
    return nearlyEqual(c[0], 0.0) && nearlyEqual(c[1], 0.0) && nearlyEqual(c[2], 0.0) && nearlyEqual(c[3], 1.0);
}

bool isEmpty(const ColorVariant& color) noexcept {
    const Color* literal = std::get_if<Color>(&color);
    return literal != nullptr && isEmpty(*literal);
}

} // namespace TarvoCore::Data
