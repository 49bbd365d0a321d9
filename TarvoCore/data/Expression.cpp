/*
 * Compares doubles within the model's tolerance; a NaN difference fails the test, so NaN, and
 * infinity against itself, are never equal.
 */
#include "TarvoCore/data/Expression.hpp"

#include <cmath>

namespace TarvoCore::Data {

bool nearlyEqual(double a, double b) noexcept {
    const double d = std::fabs(a - b);
    return d < 0x1p-50 * d + 0x1p-52;
}

bool isValue(const ExpressionVariant& expression, double value) noexcept {
    const std::optional<double> literal = literalValue(expression);
    return literal && nearlyEqual(*literal, value);
}

} // namespace TarvoCore::Data
