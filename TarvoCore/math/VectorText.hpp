#pragma once
// Text of math vectors, in the same forms as the number text of
// TarvoCore/foundation/StringConversion.hpp.
//
//   using namespace TarvoCore::Foundation;
//   String::toString(Math::Vector::vec<double, 2>{1.0, 0.5}, " ");   // "1 0.5"
//   String::toString(Math::Vector::vec<int, 3>{1, -2, 3}, " ");      // "1 -2 3"
//
// Each component of a double vector is written as String::toString(double)
// (shortest round trip), integers in decimal; components are joined by the
// separator with none before the first or after the last. Fails only for
// exhausted memory.

#include <string>
#include <string_view>

#include "TarvoCore/foundation/StringConversion.hpp"
#include "TarvoCore/math/Vector.hpp"

namespace TarvoCore::Foundation::String {

[[nodiscard]] std::string toString(const Math::Vector::vec<double, 2>& value, std::string_view separator);
[[nodiscard]] std::string toString(const Math::Vector::vec<double, 3>& value, std::string_view separator);
[[nodiscard]] std::string toString(const Math::Vector::vec<double, 4>& value, std::string_view separator);
[[nodiscard]] std::string toString(const Math::Vector::vec<int, 3>& value, std::string_view separator);

} // namespace TarvoCore::Foundation::String
