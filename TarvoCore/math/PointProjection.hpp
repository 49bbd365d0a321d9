// Candidate parameters of the point of a quadratic or cubic Bézier curve
// nearest to a given point: the real roots of (B(t) − q)·B′(t) = 0.
//
//   using namespace TarvoCore::Foundation::Math;
//   Bezier::Bezier<double2, 2> quad{{p0, p1, p2}};
//   for (double t : Bezier::projections(quad, q)) { ... }        // every real root, unfiltered
//
//   Bezier::Bezier<double2, 3> cubic{{p0, p1, p2, p3}};
//   for (double t : Bezier::projections(cubic, q, Bezier::geometryConvergence)) { ... } // in [0, 1]
//
// The caller clamps the parameters to [0, 1], refines them, compares their
// distances with those of the end points and keeps the nearest; these
// functions only produce the candidates. Pure, allocation-free, never throw.
#pragma once

#include "TarvoCore/math/Bezier.hpp"
#include "TarvoCore/math/ConvergenceOptions.hpp"
#include "TarvoCore/math/Polynomial.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <boost/container/static_vector.hpp>

namespace TarvoCore::Foundation::Math::Bezier {

// Up to three candidates: every real root of the cubic (B(t) − q)·B′(t), in
// the order of the closed-form solver, not limited to [0, 1].
[[nodiscard]] Polynomial::Roots<double, 3> projections(Bezier<Vector::vec<double, 2>, 2> const& curve,
                                                       Vector::vec<double, 2> const& q) noexcept;

// Up to five candidates in [0, 1]: the roots of the quintic (B(t) − q)·B′(t),
// isolated and refined with Brent's method (at most options.maxIterations
// steps, tolerance 2^-50·|t| + 2^-min(precisionBits, 53)). A nearly quadratic
// cubic (t⁵ term near zero) gives a quartic, treated the same way, and at most
// four; a quintic of degree 3 or less (nearly straight cubics) is solved in
// closed form. With maxIterations 0 only exact hits on interval ends and
// intervals resolved by the isolation remain.
[[nodiscard]] boost::container::static_vector<double, 5> projections(Bezier<Vector::vec<double, 2>, 3> const& curve,
                                                                     Vector::vec<double, 2> const& q,
                                                                     ConvergenceOptions const& options) noexcept;

} // namespace TarvoCore::Foundation::Math::Bezier
