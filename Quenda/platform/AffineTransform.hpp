#pragma once

// A 2-D affine transform of row vectors, as drawing contexts use it:
// (x, y) maps to (a x + c y + tx, b x + d y + ty). `then(first, second)`
// applies `first` and then `second`.
//
//   auto t = AffineTransform::translation(0, 10).scaled(1, -1);   // flip
//   Point p = t.apply({2, 3});                                    // (2, 7)

#include "Quenda/Geometry.hpp"

#include <optional>

namespace Quenda::Platform {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    [[nodiscard]] static AffineTransform identity() noexcept { return {}; }
    [[nodiscard]] static AffineTransform translation(double x, double y) noexcept { return {1, 0, 0, 1, x, y}; }
    [[nodiscard]] static AffineTransform scale(double sx, double sy) noexcept { return {sx, 0, 0, sy, 0, 0}; }
    // A rotation by the angle in radians, counter-clockwise in y-up terms.
    [[nodiscard]] static AffineTransform rotation(double radians) noexcept;
    // `first` applied, then `second`.
    [[nodiscard]] static AffineTransform then(const AffineTransform& first, const AffineTransform& second) noexcept;

    // This transform preceded by a translation, a scale (CG's order: the new
    // step acts first on points).
    [[nodiscard]] AffineTransform translated(double x, double y) const noexcept { return then(translation(x, y), *this); }
    [[nodiscard]] AffineTransform scaled(double sx, double sy) const noexcept { return then(scale(sx, sy), *this); }

    [[nodiscard]] Point apply(Point p) const noexcept { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // None when the transform is singular.
    [[nodiscard]] std::optional<AffineTransform> inverted() const noexcept;
    // The bounding box of the transformed rectangle.
    [[nodiscard]] Rect apply(const Rect& r) const noexcept;
    [[nodiscard]] bool isIdentity() const noexcept { return *this == AffineTransform{}; }
    friend bool operator==(const AffineTransform&, const AffineTransform&) noexcept = default;
};

} // namespace Quenda::Platform
