// Questions about single curves and sets of contours: axis extrema, the
// self-intersection of a cubic, chord parameters of fitted samples, ray
// crossings and winding numbers.
//
//   std::vector<double> ts = Path::extrema(curve, 1);          // where dy/dt = 0, in (0, 1)
//   auto loop = Math::Bezier::singularities(cubic.points);     // 0 or 2 parameters
//   int w = Path::windingNumber(contours, Path::Point{5, 5});  // ray towards +x
//
// All functions are pure and never throw except for allocation failure.
#pragma once

#include "TarvoCore/math/Contour.hpp"

#include <array>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::Math::Bezier {

// The two parameters at which a cubic crosses itself (in the order of the
// closed-form quadratic solver), or nothing. Callers check that they lie in
// (0, 1).
[[nodiscard]] std::vector<double> singularities(std::array<Vector::vec<double, 2>, 4> const& cubic);

} // namespace TarvoCore::Foundation::Math::Bezier

namespace TarvoCore::Foundation::Path {

// Parameters strictly inside (0, 1) where the derivative of the coordinate
// `axis` (0 x, 1 y) vanishes, ascending.
[[nodiscard]] std::vector<double> extrema(Curve const& curve, unsigned axis);

// Cumulative chord-length parameters of the 24 sample points of a fitted
// piece: 0, …, 1; all 0 when the total chord is not positive or when fewer
// than 24 points are given.
[[nodiscard]] std::vector<double> chordParameters(std::span<Point const> points);

// Signed crossings of the curve with the ray from q towards +x (+1 upwards,
// −1 downwards; half-open in y so a ray through a joint counts once).
[[nodiscard]] int crossings(Curve const& curve, Point const& q) noexcept;

// The sum of crossings over every edge of every contour, open contours
// counted with their closing line.
[[nodiscard]] int windingNumber(std::vector<Contour> const& contours, Point const& q) noexcept;

} // namespace TarvoCore::Foundation::Path
