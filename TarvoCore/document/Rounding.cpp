/*
 * Rounds to whole numbers by shifting and truncating, and accepts the result where it lies within
 * a tolerance.
 */
#include "TarvoCore/document/Rounding.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Action::Detail {

namespace {
// The largest double below one half: adding it never rounds x.5 - ulp up.
constexpr double kBelowHalf = 0.49999999999999994;
} // namespace

// Halves still go outward: 2.5 + kBelowHalf is nearest to 3 as a double.
double roundedHalfAwayFromZero(double x) noexcept {
    return std::signbit(x) ? std::trunc(x - kBelowHalf) : std::trunc(x + kBelowHalf);
}

double roundingTolerance(std::size_t precision) noexcept {
    return std::ldexp(1.0, -static_cast<int>(std::min<std::size_t>(precision, 53)));
}

double roundedWithTolerance(double x, double tolerance) noexcept {
    const double r = roundedHalfAwayFromZero(x);
    // For NaN and infinities the difference is NaN, the comparison fails and x is returned.
    return std::fabs(x - r) < std::fabs(x) * 0x1p-50 + tolerance ? r : x;
}

double roundedWithPrecision(double x, std::size_t precision) noexcept {
    return roundedWithTolerance(x, roundingTolerance(precision));
}

} // namespace TarvoCore::Action::Detail
