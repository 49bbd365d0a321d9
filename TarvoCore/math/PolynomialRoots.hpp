// Real roots of small polynomials: closed forms up to degree 3 and root
// isolation up to degree 5.
//
//   using namespace TarvoCore::Foundation::Math;
//   Polynomial::Polynomial<double, 3> cubic{-6.0, 11.0, -6.0, 1.0};
//   auto roots = Polynomial::analyticalRealRoots(cubic);          // about 2, 1, 3
//
//   Polynomial::Polynomial<double, 5> quintic{...};
//   Polynomial::IsolationStatistics stats;
//   auto pieces = Polynomial::isolatePositiveRealRootsVincentCollinsAkritas<double, 5>(
//       quintic, 0.0, 1.0, options.precisionBits, &stats);
//   for (auto const& piece : pieces) {
//       if (piece.resolved) { /* midpoint, piece.count times */ }
//       else                { /* refine between piece.lower and piece.upper */ }
//   }
//
// Root order of analyticalRealRoots:
// - degree 2: ascending, a double root given twice;
// - degree 3 with three real roots: middle, smallest, largest; with one real
//   root (including every case where the discriminant is exactly zero, so a
//   double root is not reported) just that one;
// - leading coefficients that are near zero are cut off first.
//
// Both functions are pure, allocate nothing and never throw. A coefficient
// list of length 0 gives no roots. NaN coefficients give NaN roots or none.
#pragma once

#include "TarvoCore/math/Polynomial.hpp"

#include <cstddef>
#include <cstdint>

namespace TarvoCore::Foundation::Math::Polynomial {

// Real roots of c0 + c1·x + c2·x²: two (ascending, possibly equal), none, the
// one root of a line, or 0 for the zero constant.
[[nodiscard]] Roots<double, 2> analyticalRealRoots(Polynomial<double, 2> const& p) noexcept;

// Real roots of c0 + c1·x + c2·x² + c3·x³ in closed form (order above).
[[nodiscard]] Roots<double, 3> analyticalRealRoots(Polynomial<double, 3> const& p) noexcept;

// What the isolation could not report. Geometry problems are counted, never
// thrown. The sign-variation counts of disjoint pieces never add up to more
// than the degree, so with N ≥ the degree neither count is expected to move;
// they guard the fixed-capacity result all the same.
struct IsolationStatistics {
    // Intervals found while the result already held N of them.
    std::uint64_t droppedIntervals = 0;
    // Pieces of the search interval left unexamined because the result was
    // full.
    std::uint64_t unexaminedPieces = 0;
};

// Encloses each real root of p in (origin·scale, (origin + 1)·scale] in an
// interval of its own, by Vincent–Collins–Akritas bisection (Descartes' rule of
// signs on the Möbius-transformed polynomial). The polynomial is read over x
// from 0 to scale; all callers pass origin 0 and scale 1. depthLimit (capped at
// 53) is the largest number of halvings; callers pass the precision in bits of
// their convergence options.
//
// The intervals come out in increasing order, each root once: an exact root as
// a resolved interval with lower = upper, a root at the lower end of the search
// interval only when p vanishes there exactly. At most N are returned; the
// rest are dropped and counted in *statistics when given.
//
// Instances exist for T = double with N = 2, 3 and 5.
template <typename T, std::size_t N>
[[nodiscard]] IsolatedIntervals<T, N> isolatePositiveRealRootsVincentCollinsAkritas(
    Polynomial<T, N> const& p, T origin, T scale, std::uint64_t depthLimit,
    IsolationStatistics* statistics = nullptr) noexcept;

extern template IsolatedIntervals<double, 2> isolatePositiveRealRootsVincentCollinsAkritas<double, 2>(
    Polynomial<double, 2> const&, double, double, std::uint64_t, IsolationStatistics*) noexcept;
extern template IsolatedIntervals<double, 3> isolatePositiveRealRootsVincentCollinsAkritas<double, 3>(
    Polynomial<double, 3> const&, double, double, std::uint64_t, IsolationStatistics*) noexcept;
extern template IsolatedIntervals<double, 5> isolatePositiveRealRootsVincentCollinsAkritas<double, 5>(
    Polynomial<double, 5> const&, double, double, std::uint64_t, IsolationStatistics*) noexcept;

} // namespace TarvoCore::Foundation::Math::Polynomial
