#include "Quenda/Color.hpp"

#include <double-conversion/double-conversion.h>

#include <cmath>

namespace Quenda {

std::string doubleDescription(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    using double_conversion::DoubleToStringConverter;
    static DoubleToStringConverter const converter(
        DoubleToStringConverter::EMIT_POSITIVE_EXPONENT_SIGN | DoubleToStringConverter::EMIT_TRAILING_DECIMAL_POINT |
            DoubleToStringConverter::EMIT_TRAILING_ZERO_AFTER_POINT,
        "inf", "nan", 'e', -4, 16, 0, 0, 2);
    char buffer[64];
    double_conversion::StringBuilder builder(buffer, sizeof buffer);
    converter.ToShortest(value, &builder);
    return std::string(builder.Finalize());
}

std::string Color::debugDescription() const {
    std::string text = spaceName.value_or("");
    text += ": [ ";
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

} // namespace Quenda
