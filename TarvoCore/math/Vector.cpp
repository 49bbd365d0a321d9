/*
 * Measures the angle between two plane vectors and the squared distance between two points,
 * without shared state.
 */
#include "TarvoCore/math/Vector.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Foundation::Math::Vector {

double unsignedAngle(vec<double, 2> const& a, vec<double, 2> const& b) noexcept {
    double const la = std::hypot(a[0], a[1]);
    double const lb = std::hypot(b[0], b[1]);
    double const l = lb * la;
    if (Scalar::nearZero(l)) {
        return 0.0;
    }
    double const c = (a[0] * b[0] + a[1] * b[1]) / l;
    // Rounding can push the cosine of parallel vectors just past 1 or −1, where acos would return
    // NaN.
    return std::acos(std::clamp(c, -1.0, 1.0));
}

float distanceEuclideanSquared(vec<float, 2> const& a, vec<float, 2> const& b) noexcept {
    float const dx = a[0] - b[0];
    float const dy = a[1] - b[1];
    return (0.0f + dx * dx) + dy * dy;
}

} // namespace TarvoCore::Foundation::Math::Vector
