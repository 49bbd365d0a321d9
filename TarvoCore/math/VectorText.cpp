/*
 * Turns fixed-size math vectors into text by viewing their components in place as a span, without
 * a copy, and leaving number format and joining to the span overload of toString.
 */
#include "TarvoCore/math/VectorText.hpp"

#include <span>

namespace TarvoCore::Foundation::String {

std::string toString(const Math::Vector::vec<double, 2>& value, std::string_view separator) {
    // The explicit span picks the other overload; passing value itself would call this function
    // again without end.
    return toString(std::span<const double>(value.begin(), value.end()), separator);
}

std::string toString(const Math::Vector::vec<double, 3>& value, std::string_view separator) {
    return toString(std::span<const double>(value.begin(), value.end()), separator);
}

std::string toString(const Math::Vector::vec<double, 4>& value, std::string_view separator) {
    return toString(std::span<const double>(value.begin(), value.end()), separator);
}

std::string toString(const Math::Vector::vec<int, 3>& value, std::string_view separator) {
    return toString(std::span<const int>(value.begin(), value.end()), separator);
}

} // namespace TarvoCore::Foundation::String
