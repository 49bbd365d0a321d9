#pragma once
// The rounding of document operations: a value very close to a whole number
// becomes that number, with a precision of binary digits.
//
//   Action::Detail::roundedHalfAwayFromZero(-2.5);       // -3
//   Action::Detail::roundedWithPrecision(2.9999999, 20); // 3
//   Action::Detail::roundedWithPrecision(2.999, 20);     // 2.999
//   Action::Detail::roundedWithPrecision(-1e-7, 20);     // -0.0
//
// x becomes r = x rounded half away from zero when |x − r| < |x|·2^-50 +
// 2^-min(p, 53); with the usual precision 20 that is within about 9.5e-7.
// NaN and infinities stay. The nearly-equal test of these operations is
// Data::nearlyEqual. Pure; never fails.

#include <cstddef>

namespace TarvoCore::Action::Detail {

// The precision the operations use when the caller gives none.
inline constexpr std::size_t kDefaultRoundingPrecision = 20;

// Halves away from zero; the result keeps the sign of x (so -0.2 gives -0.0).
[[nodiscard]] double roundedHalfAwayFromZero(double x) noexcept;

// 2^-min(precision, 53).
[[nodiscard]] double roundingTolerance(std::size_t precision) noexcept;

[[nodiscard]] double roundedWithTolerance(double x, double tolerance) noexcept;
[[nodiscard]] double roundedWithPrecision(double x, std::size_t precision) noexcept;

} // namespace TarvoCore::Action::Detail
