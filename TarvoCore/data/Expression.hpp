#pragma once
// Expressions: every number of the model that may be computed from the
// document's constants is either a literal value or an equation text, each
// with its own key.
//
//   Data::ExpressionVariant e = Data::makeExpression(1.0);     // a value, fresh key
//   Data::ExpressionVariant f = Data::makeEquation("width / 2");
//   Data::isValue(e, 1.0)            // a literal equal to 1 within the model tolerance
//   Data::ExpressionVector v = Data::makeExpressionVector(0, 0, -1);  // four keys
//
// The model stores equation texts unchanged and never parses them; the
// expression solver evaluates them.

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Node.hpp"

#include <optional>
#include <string>
#include <variant>

namespace TarvoCore::Data {

struct ExpressionValue {
    Hash::Key key = Hash::MakeKey();
    double value = 0.0;
};
TARVO_DESCRIBE(ExpressionValue, value)

struct ExpressionEquation {
    Hash::Key key = Hash::MakeKey();
    std::string equation{};
};
TARVO_DESCRIBE(ExpressionEquation, equation)

// Index 0 a literal value, index 1 an equation. The default is the value 0.
using ExpressionVariant = std::variant<ExpressionValue, ExpressionEquation>;

struct ExpressionVector {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant x{};
    ExpressionVariant y{};
    ExpressionVariant z{};
};
TARVO_DESCRIBE(ExpressionVector, x, y, z)

// A literal value with a fresh key.
[[nodiscard]] inline ExpressionVariant makeExpression(double value) {
    return ExpressionValue{.value = value};
}

// An equation with a fresh key.
[[nodiscard]] inline ExpressionVariant makeEquation(std::string equation) {
    return ExpressionEquation{.equation = std::move(equation)};
}

// A vector of three literal values; keys fresh, the vector's first.
[[nodiscard]] inline ExpressionVector makeExpressionVector(double x, double y, double z) {
    return ExpressionVector{.x = makeExpression(x), .y = makeExpression(y), .z = makeExpression(z)};
}

// The literal value, or nothing for an equation.
[[nodiscard]] inline std::optional<double> literalValue(const ExpressionVariant& expression) noexcept {
    if (const auto* value = std::get_if<ExpressionValue>(&expression)) {
        return value->value;
    }
    return std::nullopt;
}

// Two doubles are equal for the model when their difference d satisfies
// |d| < 2^-50·|d| + 2^-52; NaN equals nothing.
[[nodiscard]] bool nearlyEqual(double a, double b) noexcept;

// True when the expression is a literal equal to `value` under nearlyEqual.
// An equation never is, whatever it evaluates to.
[[nodiscard]] bool isValue(const ExpressionVariant& expression, double value) noexcept;

} // namespace TarvoCore::Data
