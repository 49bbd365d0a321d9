// The tolerances of geometry-path editing.
//
//   Data::geometryNearZero(d)                 // |d| < 2^-50·|d| + 2^-52
//   Data::geometryPointsCoincide(a, b)        // d² < 2^-16 + 2^-50·d² (d within 2^-8)
//   Data::geometryPointsCoincideForSelection(a, b) // d² < 2^-3 + 2^-50·d²
//
// A subpath's first and last point coincide (it is a loop when closed) by the
// tight test; selection treats its first and last vertex as one by the wider
// test. A NaN distance never coincides. Pure, never throw.
#pragma once

#include "TarvoCore/math/Scalar.hpp"
#include "TarvoCore/math/Vector.hpp"

namespace TarvoCore::Data {

[[nodiscard]] constexpr bool geometryNearZero(double d) noexcept {
    return Foundation::Math::Scalar::nearZero(d);
}

[[nodiscard]] constexpr double geometrySquaredDistance(Foundation::Math::Vector::vec<double, 2> const& a,
                                                       Foundation::Math::Vector::vec<double, 2> const& b) noexcept {
    double const dx = a[0] - b[0];
    double const dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

[[nodiscard]] constexpr bool geometryPointsCoincide(Foundation::Math::Vector::vec<double, 2> const& a,
                                                    Foundation::Math::Vector::vec<double, 2> const& b) noexcept {
    double const d2 = geometrySquaredDistance(a, b);
    return d2 < 0x1p-16 + 0x1p-50 * d2;
}

[[nodiscard]] constexpr bool geometryPointsCoincideForSelection(Foundation::Math::Vector::vec<double, 2> const& a,
                                                                Foundation::Math::Vector::vec<double, 2> const& b) noexcept {
    double const d2 = geometrySquaredDistance(a, b);
    return d2 < 0x1p-3 + 0x1p-50 * d2;
}

} // namespace TarvoCore::Data
