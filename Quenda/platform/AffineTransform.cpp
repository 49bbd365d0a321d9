/*
 * Builds, combines and inverts transforms of row vectors, so in a product the step applied first
 * stands on the left.
 */
#include "Quenda/platform/AffineTransform.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda::Platform {

AffineTransform AffineTransform::rotation(double radians) noexcept {
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

AffineTransform AffineTransform::then(const AffineTransform& f, const AffineTransform& s) noexcept {
    // The first offset passes through the second matrix: moving by 10 and then scaling by 2 shifts
    // by 20.
    return {f.a * s.a + f.b * s.c,   f.a * s.b + f.b * s.d,   f.c * s.a + f.d * s.c,
            f.c * s.b + f.d * s.d,   f.tx * s.a + f.ty * s.c + s.tx, f.tx * s.b + f.ty * s.d + s.ty};
}

std::optional<AffineTransform> AffineTransform::inverted() const noexcept {
    const double det = a * d - b * c;
    // An overflowed or NaN determinant also counts as having no inverse.
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Rect AffineTransform::apply(const Rect& r) const noexcept {
    const Rect s = r.standardized();
    const Point corners[4] = {apply(Point{s.minX(), s.minY()}), apply(Point{s.maxX(), s.minY()}),
                              apply(Point{s.minX(), s.maxY()}), apply(Point{s.maxX(), s.maxY()})};
    // Starts from a real corner, since starting at zero would stretch the box to the origin.
    // Rotation can make any corner the extreme one.
    double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

} // namespace Quenda::Platform
