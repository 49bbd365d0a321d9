// Cubic fitting to samples, cutting cubics at parameters, and approximating a
// cubic by a bounded number of quadratics.
//
//   using namespace TarvoCore::Foundation::Math;
//   Bezier::Detail::SchneiderState<double2> state{samples, parameters, t1, t2, chord, chord * 0x1p-24};
//   Bezier::Bezier<double2, 3> fit = Bezier::Detail::makeCubicBezier(state, Bezier::geometryConvergence);
//   auto pieces = Bezier::split(cubic, {0.25, 0.5});      // three cubics
//   auto quads = Bezier::splitAndReduce(cubic, 4);        // at most four quadratics
//
// All functions are pure and throw only when the result vectors cannot be
// allocated.
#pragma once

#include "TarvoCore/math/Bezier.hpp"
#include "TarvoCore/math/ConvergenceOptions.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::Math::Bezier {

namespace Detail {

// The input of one least-squares fitting step.
template <typename P>
struct SchneiderState {
    // The sample points, first to last (at least one).
    std::span<P const> points;
    // The curve parameter of each sample point.
    std::vector<double> parameters;
    // Unit vector leaving the first point into the curve.
    P startTangent{};
    // Unit vector leaving the last point back into the curve.
    P endTangent{};
    // Distance from the first to the last point.
    double chordLength = 0.0;
    // Smallest accepted distance of an inner control point from its end.
    double minimumHandleLength = 0.0;
};

// The cubic through the first and last sample, along the two tangents, whose
// handle lengths fit the other samples best (least squares); handles shorter
// than the minimum become a third of the chord. An empty sample list gives
// the zero cubic.
[[nodiscard]] Bezier<Vector::vec<double, 2>, 3> makeCubicBezier(SchneiderState<Vector::vec<double, 2>> const& state,
                                                                ConvergenceOptions const& options);

} // namespace Detail

// The cubic cut at the parameters in the given order; parameters at or
// outside [0, 1] or not above the previous accepted one are skipped. At least
// one cubic.
[[nodiscard]] std::vector<Bezier<Vector::vec<double, 2>, 3>> split(Bezier<Vector::vec<double, 2>, 3> const& curve,
                                                                   std::vector<double> const& parameters);

// At most `count` quadratics approximating the cubic: cut at uniform
// parameters and at its double point or inflections, each piece reduced.
// A count below 2 gives the one reduced quadratic.
[[nodiscard]] std::vector<Bezier<Vector::vec<double, 2>, 2>>
splitAndReduce(Bezier<Vector::vec<double, 2>, 3> const& curve, std::uint64_t count);

} // namespace TarvoCore::Foundation::Math::Bezier
