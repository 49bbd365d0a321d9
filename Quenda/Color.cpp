/*
 * Writes colours as debug text, derives colours with another alpha, reads components as four
 * channels and holds the shared system colours. Every component in a debug text passes through
 * doubleDescription. A shared colour is const, so a change of alpha works on a copy and leaves
 * other holders' colour as it was.
 */
#include "Quenda/Color.hpp"

#include <double-conversion/double-conversion.h>

#include <cmath>

namespace Quenda {

std::string doubleDescription(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    using double_conversion::DoubleToStringConverter;
    // Decimal form covers exponents from -4 up to but not including 16, so 0.0001 stays "0.0001"
    // while 0.00001 becomes "1e-05"; the final 2 is the least number of exponent digits. The two
    // zeros before it matter only in precision mode, which ToShortest does not use.
    static DoubleToStringConverter const converter(
        DoubleToStringConverter::EMIT_POSITIVE_EXPONENT_SIGN | DoubleToStringConverter::EMIT_TRAILING_DECIMAL_POINT |
            DoubleToStringConverter::EMIT_TRAILING_ZERO_AFTER_POINT,
        "inf", "nan", 'e', -4, 16, 0, 0, 2);
    // Shortest output has at most 17 significant digits, so sign, point, leading zeros and
    // exponent fit with room to spare.
    char buffer[64];
    double_conversion::StringBuilder builder(buffer, sizeof buffer);
    converter.ToShortest(value, &builder);
    return std::string(builder.Finalize());
}

std::string Color::debugDescription() const {
    std::string text = spaceName.value_or("");
    text += ": [ ";
    // Absent and empty components both give "[  ]", with two spaces between the brackets.
    if (components) {
        bool first = true;
        for (double const c : *components) {
            if (!first) {
                text += ", ";
            }
            first = false;
            text += doubleDescription(c);
        }
    }
    text += " ]";
    return text;
}

Color Color::sRGB(double red, double green, double blue, double alpha) {
    return {"sRGB", std::vector<double>{red, green, blue, alpha}};
}

Color Color::withAlpha(double alpha) const {
    Color copy = *this;
    if (copy.components && !copy.components->empty())
        copy.components->back() = alpha;
    return copy;
}

std::optional<std::array<double, 4>> Color::rgba() const {
    if (!components)
        return std::nullopt;
    const std::vector<double>& c = *components;
    // The count alone decides and spaceName is not consulted: {0.3, 0.8} becomes {0.3, 0.3, 0.3,
    // 0.8}, and three components give none.
    if (c.size() == 4)
        return std::array<double, 4>{c[0], c[1], c[2], c[3]};
    if (c.size() == 2)
        return std::array<double, 4>{c[0], c[0], c[0], c[1]};
    return std::nullopt;
}

ColorRef withAlpha(const ColorRef& color, double alpha) {
    if (!color)
        return nullptr;
    return makeColorRef(color->withAlpha(alpha));
}

const ColorRef& SystemColors::clear() {
    static const ColorRef color = makeColorRef(Color::sRGB(0, 0, 0, 0));
    return color;
}

const ColorRef& SystemColors::white() {
    static const ColorRef color = makeColorRef(Color::sRGB(1, 1, 1, 1));
    return color;
}

const ColorRef& SystemColors::controlText() {
    static const ColorRef color = makeColorRef(Color::sRGB(0, 0, 0, 1));
    return color;
}

const ColorRef& SystemColors::secondaryLabel() {
    static const ColorRef color = makeColorRef(Color::sRGB(0, 0, 0, 0.5));
    return color;
}

const ColorRef& SystemColors::controlBackground() {
    static const ColorRef color = makeColorRef(Color::sRGB(1, 1, 1, 1));
    return color;
}

} // namespace Quenda
