// Arc length along plane Bézier curves and its inverse.
//
//   using namespace TarvoCore::Foundation::Math;
//   Bezier::Bezier<double2, 3> c{{...}};
//   double t = Bezier::arcparameter(c, 2.5, Bezier::geometryConvergence);
//   double s = Bezier::Detail::arcLength(std::span<double2 const>(c.points), 0.0, t);  // 2.5
//
// Lengths come from the 32-point Gauss–Legendre rule over the speed |B′(t)|;
// the parameter from Newton's method on the length. `arcparameter` is not
// clamped: a length beyond the curve gives a parameter beyond 1 (the
// polynomial continued), a negative length one below 0. It returns 0 for a
// near-zero length, for a curve not longer than the options' tolerance, and
// when the iteration does not converge. Pure; never throws.
#pragma once

#include "TarvoCore/math/Bezier.hpp"
#include "TarvoCore/math/ConvergenceOptions.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <span>

namespace TarvoCore::Foundation::Math::Bezier {

namespace Detail {

// |B′(t)| of the curve with the given control points (2 to 4 of them; any
// other count gives 0).
[[nodiscard]] double speed(std::span<Vector::vec<double, 2> const> points, double t) noexcept;

// The 32-point Gauss–Legendre length from a to b (negative when b < a).
[[nodiscard]] double arcLength(std::span<Vector::vec<double, 2> const> points, double a, double b) noexcept;

} // namespace Detail

// The parameter at which the arc length from t = 0 reaches `length`.
// Instances exist for N = 1, 2 and 3.
template <std::size_t N>
[[nodiscard]] double arcparameter(Bezier<Vector::vec<double, 2>, N> const& curve, double length,
                                  ConvergenceOptions const& options) noexcept;

extern template double arcparameter<1>(Bezier<Vector::vec<double, 2>, 1> const&, double,
                                       ConvergenceOptions const&) noexcept;
extern template double arcparameter<2>(Bezier<Vector::vec<double, 2>, 2> const&, double,
                                       ConvergenceOptions const&) noexcept;
extern template double arcparameter<3>(Bezier<Vector::vec<double, 2>, 3> const&, double,
                                       ConvergenceOptions const&) noexcept;

} // namespace TarvoCore::Foundation::Math::Bezier
