/*
 * Builds oriented boxes from an aligned box or a model matrix, and tests two of them for overlap
 * by projecting both on the normals of their sides. The test relies on the axes having length 1 or
 * 0: the half sizes carry all the scale, and a zero axis adds nothing to a projection.
 */
#include "TarvoCore/math/OrientedBox.hpp"

#include <cmath>

namespace TarvoCore::Foundation::Geometry {

namespace {

using Math::double2;

// The half width of the box projected on n.
[[nodiscard]] double projectedRadius(OrientedBox<double2> const& box, double2 const& n) noexcept {
    return std::fabs(Math::Vector::dot(n, box.axis0)) * box.halfSize[0] +
           std::fabs(Math::Vector::dot(n, box.axis1)) * box.halfSize[1];
}

// v/|v|, or the zero vector when the length is near zero.
[[nodiscard]] double2 unitOrZero(double2 const& v) noexcept {
    double const length = std::hypot(v[0], v[1]);
    if (Math::Scalar::nearZero(length)) {
        return double2{};
    }
    return v * (1.0 / length);
}

} // namespace

OrientedBox<double2> makeOrientedBox(AlignedBox<double2> const& box) noexcept {
    OrientedBox<double2> r;
    r.center = (box.min + box.max) * 0.5;
    r.halfSize = (box.max - box.min) * 0.5;
    r.axis0 = standardAxes.first;
    r.axis1 = standardAxes.second;
    return r;
}

OrientedBox<double2> makeOrientedBox(Math::matrix<double, 4, 4> const& model) noexcept {
    OrientedBox<double2> r;
    r.center = Math::Matrix::transformPoint(double2{0.5, 0.5}, model);
    // Rows, not columns, hold the images of the unit x and y edges. A row (0, 4) gives half size 2
    // and axis (0, 1).
    double2 const x{model(0, 0), model(0, 1)};
    double2 const y{model(1, 0), model(1, 1)};
    r.halfSize = double2{std::hypot(x[0], x[1]), std::hypot(y[0], y[1])} * 0.5;
    r.axis0 = unitOrZero(x);
    r.axis1 = unitOrZero(y);
    return r;
}

template <>
bool intersectionTest<OrientedBox<double2>, OrientedBox<double2>>(OrientedBox<double2> const& a,
                                                                  OrientedBox<double2> const& b) noexcept {
    double2 const d = b.center - a.center;
    double2 const sides[4] = {a.axis1, a.axis0, b.axis1, b.axis0};
    for (double2 const& u : sides) {
        // For a zero axis the normal stays zero through the reciprocal of 0, and the check below
        // skips it.
        double2 const normal{-u[1], u[0]};
        double const length = std::hypot(normal[0], normal[1]);
        double const reciprocal = Math::Scalar::nearZero(length) ? 0.0 : 1.0 / length;
        double2 const n = normal * reciprocal;
        if (Math::Scalar::nearZero(Math::Vector::dot(n, n), 0x1p-24)) {
            continue;
        }
        double const separation = std::fabs(Math::Vector::dot(n, d));
        // Strict, so touching boxes intersect: half sizes 0.5 and centres 1 apart along x give 1 >
        // 0.5 + 0.5, which is false.
        if (separation > projectedRadius(a, n) + projectedRadius(b, n)) {
            return false;
        }
    }
    return true;
}

} // namespace TarvoCore::Foundation::Geometry
