/*
 * Walks back from a curve's end over its control points until one lies clearly apart, so end
 * handles collapsed onto the end still yield a direction.
 */
#include "TarvoCore/math/Offset.hpp"

#include <cmath>

namespace TarvoCore::Foundation::Offset::Detail {

Path::Point endDirection(Path::Curve const& curve) noexcept {
    int const degree = curve.degree;
    if (degree <= 0 || degree > 3) {
        return Path::Point{};
    }
    double const s = 1e-12 * curve.extent();
    Path::Point const& last = curve.points[static_cast<std::size_t>(degree)];
    for (int k = degree - 1; k >= 0; --k) {
        Path::Point const d = last - curve.points[static_cast<std::size_t>(k)];
        // Strict, so a curve of zero extent never passes and ends at the zero vector.
        if (d[0] * d[0] + d[1] * d[1] > s * s) {
            double const l = std::hypot(d[0], d[1]);
            if (!(l > 0.0) || !std::isfinite(l)) {
                return Path::Point{};
            }
            return d / l;
        }
    }
    return Path::Point{};
}

} // namespace TarvoCore::Foundation::Offset::Detail
