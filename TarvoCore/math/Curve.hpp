// A Bézier curve of degree 1 to 3 with its points inline, and the geometric
// questions the path code asks of one curve.
//
//   Path::Curve c = Path::Curve::fromSpan(points);   // 2 line, 3 quadratic, 4 cubic
//   Path::Point p = c.evaluate(0.5);
//   Path::Curve piece = c.trim(0.2, 0.7);            // trim(0.7, 0.2) runs backwards
//   double s = c.length(0.0, 1.0);                   // adaptive 8-point Gauss–Legendre
//   double t = c.parameterAtLength(s / 2);
//   auto [u, distance] = c.nearest(q);
//
// Points after `degree` are (0, 0). All members are pure; none throws.
// Tangents are unit vectors or (0, 0) for curves without a direction.
#pragma once

#include "TarvoCore/math/CurveBox.hpp"
#include "TarvoCore/math/Subpath.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace TarvoCore::Foundation::Path {

struct Curve {
    std::array<Point, 4> points{};
    std::int32_t degree = 1;

    // 4 points a cubic, 3 a quadratic, 2 a line; any other count n a line
    // from point 0 to point n − 1 (no points at all give the line at (0, 0)).
    [[nodiscard]] static Curve fromSpan(std::span<Point const> points) noexcept;
    [[nodiscard]] static Curve line(Point const& a, Point const& b) noexcept;

    [[nodiscard]] Point const& start() const noexcept { return points[0]; }
    [[nodiscard]] Point const& end() const noexcept { return points[static_cast<std::size_t>(degree)]; }
    [[nodiscard]] Point& end() noexcept { return points[static_cast<std::size_t>(degree)]; }
    // The control points 0 to degree.
    [[nodiscard]] std::span<Point const> controls() const noexcept {
        return std::span<Point const>(points.data(), static_cast<std::size_t>(degree) + 1);
    }

    // B(t), B′(t) and B″(t) in Bernstein form.
    [[nodiscard]] Point evaluate(double t) const noexcept;
    [[nodiscard]] Point derivative(double t) const noexcept;
    [[nodiscard]] Point secondDerivative(double t) const noexcept;

    // The box of points 0 to degree.
    [[nodiscard]] Box controlBox() const noexcept;
    // max(width, height) of the control box, or 0.
    [[nodiscard]] double extent() const noexcept { return controlBox().extent(); }
    // True when every control point is finite.
    [[nodiscard]] bool finite() const noexcept;

    // Unit vector from the start towards the first control point farther than
    // 1e-12 × extent, or (0, 0).
    [[nodiscard]] Point startTangent() const noexcept;
    // Unit vector of B′(t); where it vanishes, of B″(t) inside (1e-6, 0.999999);
    // else the start tangent (t ≤ 0.5) or the end tangent.
    [[nodiscard]] Point tangent(double t) const noexcept;
    // The part between t0 and t1 (reversed when t0 > t1); same degree.
    [[nodiscard]] Curve trim(double t0, double t1) const noexcept;
    // The same curve run from its end to its start (control points 0 to
    // degree in reverse order, the degree clamped into 0 to 3).
    [[nodiscard]] Curve reversed() const noexcept;
    // A copy with new end points; handles follow their ends (cubic) or the
    // control point moves to where the old tangent lines meet (quadratic).
    [[nodiscard]] Curve withEnds(Point const& newStart, Point const& newEnd) const noexcept;
    // Arc length between two parameters (order does not matter; never negative).
    [[nodiscard]] double length(double t0, double t1) const noexcept;
    // The parameter at arc length s from the start, in [0, 1].
    [[nodiscard]] double parameterAtLength(double s) const noexcept;
    // The signed area swept from o along the curve (Green's theorem).
    [[nodiscard]] double areaTerm(Point const& o) const noexcept;
    // Parameter of the nearest point of the curve to q, and the distance.
    [[nodiscard]] std::pair<double, double> nearest(Point const& q) const noexcept;

    [[nodiscard]] friend bool operator==(Curve const&, Curve const&) = default;
};

} // namespace TarvoCore::Foundation::Path
