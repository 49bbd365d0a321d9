#pragma once
// Text of numbers, version triples and index paths, and the readers of
// decimal numbers.
//
//   using namespace TarvoCore::Foundation;
//   String::toString(0.1);                          // "0.1" (shortest round trip)
//   String::toString(1e21);                         // "1e21"
//   String::toString(std::array<int, 3>{1, 0, 1}, ".");          // "1.0.1"
//   String::toString(Locator::IndexPath{0, 2}, ", ");            // "0, 2"
//   "[" + String::toString(list, "], [") + "]";     // "[0 1], [2]"
//   double a = String::toNumeric("12.5px");         // lenient: 12.5
//   double b;
//   String::toNumeric(" -1e3 ", b);                 // strict: b = -1000, true
//   String::toNumeric("2*x", b);                    // strict: b = NaN, false
//
// Every function is reentrant and fails only for exhausted memory. The
// text forms of math vectors live beside the vector types
// (TarvoCore/math/VectorText.hpp).

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "TarvoCore/foundation/IndexPath.hpp"

namespace TarvoCore::Foundation::String {

// The shortest text that reads back to the same double. Decimal notation when
// the decimal exponent e of the first significant digit is -6 <= e < 21,
// otherwise digits, "e" and the exponent without a plus sign ("1e21",
// "1.5e-7"). No trailing ".0"; negative zero is "-0"; infinities are "inf"
// and "-inf"; every NaN is "nan".
[[nodiscard]] std::string toString(double value);

// Each value as toString(double), joined by the separator.
[[nodiscard]] std::string toString(std::span<const double> values, std::string_view separator);

// Each integer in decimal, joined by the separator; empty input gives "".
[[nodiscard]] std::string toString(std::span<const int> values, std::string_view separator);

// A version triple: toString(std::array<int, 3>{1, 0, 1}, ".") is "1.0.1".
[[nodiscard]] std::string toString(const std::array<int, 3>& values, std::string_view separator);

// Each index in unsigned decimal, joined by the separator.
[[nodiscard]] std::string toString(const Locator::IndexPath& path, std::string_view separator);

// Each path with a single blank between its indices, the paths joined by the
// separator. Callers add outer brackets themselves.
[[nodiscard]] std::string toString(const Locator::IndexPathList& list, std::string_view separator);

// The lenient reader: the number at the start of the text. White space before
// and after the number and after its sign is allowed, letter case is ignored
// ("inf", "nan", "E"), anything after the number is ignored, and a text that
// is empty or does not begin with a number gives 0. No hexadecimal or octal
// input: "0x1F" reads as 0. Instantiated for double and float.
template <typename T = double>
[[nodiscard]] T toNumeric(std::string_view text) noexcept;

template <>
[[nodiscard]] double toNumeric<double>(std::string_view text) noexcept;
template <>
[[nodiscard]] float toNumeric<float>(std::string_view text) noexcept;

// The strict reader: stores the number and returns true when the whole text,
// apart from white space before and after it and after its sign, is one
// number (letter case ignored as above; "nan" and "inf" are numbers). An empty
// or all-white text stores 0 and returns true. Any other text stores NaN and
// returns false.
bool toNumeric(std::string_view text, double& value) noexcept;

} // namespace TarvoCore::Foundation::String
