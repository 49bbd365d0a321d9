// Scalar helpers of the math layer: element-type traits, the near-zero test,
// angle conversion and edge clamping of pixel indices.
//
//   using namespace TarvoCore::Foundation::Math;
//   Scalar::nearZero(x)              // |x| < |x|*4eps + eps (strict; NaN never zero)
//   Scalar::nearZero(x, 0x1p-24)     // |x| < |x|*4eps + e   (own absolute tolerance)
//   Scalar::nearlyEqual(a, b)        // nearZero(a - b)
//   Scalar::radians(deg), Scalar::degrees(rad)
//   Scalar::tilingClampToEdge(i, n)  // i clamped into [0, n-1]
//
// For double the test is |x| < |x|*2^-50 + 2^-52; for the 80-bit long double
// |x| < |x|*2^-61 + 2^-63; for float |x| < |x|*2^-21 + 2^-23.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <type_traits>

namespace TarvoCore::Foundation::Math {

// The image half-precision element type.
using Half = _Float16;

namespace Scalar {

// True for the twelve element types of vectors and matrices: the signed and
// unsigned 8- to 64-bit integers, Half, float, double and long double (plus the
// other built-in integer types such as char and bool-free int aliases).
template <typename T>
inline constexpr bool isElement = (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) ||
                                  std::is_same_v<std::remove_cv_t<T>, _Float16>;

template <typename T>
inline constexpr bool isFloating = std::is_floating_point_v<T> || std::is_same_v<std::remove_cv_t<T>, _Float16>;

template <typename T>
concept Element = isElement<T>;

// Floating types that have the near-zero test (float, double, long double).
template <typename T>
concept Real = std::is_floating_point_v<T>;

// The machine epsilon of the near-zero test.
template <Real T>
inline constexpr T epsilon = std::numeric_limits<T>::epsilon();

// |x| < |x|·4ε + tolerance, strictly. A NaN is never near zero.
template <Real T>
[[nodiscard]] constexpr bool nearZero(T x, T tolerance) noexcept {
    T const a = x < T(0) ? -x : x;
    return a < a * (T(4) * epsilon<T>) + tolerance;
}

// |x| < |x|·4ε + ε, strictly. A NaN is never near zero.
template <Real T>
[[nodiscard]] constexpr bool nearZero(T x) noexcept {
    return nearZero(x, epsilon<T>);
}

// Two values are equal when their difference is near zero.
template <Real T>
[[nodiscard]] constexpr bool nearlyEqual(T a, T b) noexcept {
    return nearZero(a - b);
}

// Degrees to radians: (π·x)/180.
[[nodiscard]] constexpr double radians(double degrees) noexcept {
    return (std::numbers::pi * degrees) / 180.0;
}

// Radians to degrees: r·(1/π)·180, exact for π, π/2, π/4 and π/6.
[[nodiscard]] constexpr double degrees(double radians) noexcept {
    return (radians * std::numbers::inv_pi) * 180.0;
}

// The index clamped into [0, count − 1]. Callers pass a count of at least 1;
// a count of 0 or less gives 0.
[[nodiscard]] constexpr std::int32_t tilingClampToEdge(std::int32_t index, std::int32_t count) noexcept {
    if (index < 0 || count <= 0) {
        return 0;
    }
    std::int32_t const last = count - 1;
    return index < last ? index : last;
}

} // namespace Scalar
} // namespace TarvoCore::Foundation::Math
