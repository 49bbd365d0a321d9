// Arc length, arc-length parameters, splitting and degree changes of one
// element of a geometry subpath, given as its bare points (a span).
//
//   using namespace TarvoCore::Data;
//   double s = Detail::bezierSpanArclength(span);            // whole element, t in [0, 1]
//   double t = Detail::bezierSpanArcparameter(span, s / 2);  // where half the length is reached
//   auto [a, b] = Detail::bezierSpanSplit<3>(span, t);        // two cubics meeting at B(t)
//   std::vector<GeometryPoint> q = Detail::bezierSpanReduceOrElevate(span, 3);  // as a quadratic
//
// Two points are a line, three a quadratic, four a cubic; the reductions also
// take up to nine points. Each function states its answer for other counts.
// All are pure and throw only when a result cannot be allocated.
#pragma once

#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace TarvoCore::Data::Detail {

using SpanPoint = Foundation::Math::Vector::vec<double, 2>;
using SpanPoints = std::span<SpanPoint const>;

// ∫|B′(t)| over [0, 1] by the 32-point Gauss–Legendre rule, for 2 to 4
// points; 0 for any other count.
[[nodiscard]] double bezierSpanArclength(SpanPoints span) noexcept;

// The parameter at which the arc length from t = 0 reaches s (Newton's method
// to 2^-24, at most 64 steps; not clamped to [0, 1]); 0 when it cannot be
// found, for a near-zero s or a curve of length at most 2^-24, and for counts
// other than 2 to 4.
[[nodiscard]] double bezierSpanArcparameter(SpanPoints span, double s) noexcept;

// The two pieces of a curve of degree N (N + 1 points) cut at t by de
// Casteljau's construction, the first ending and the second starting at
// B(t). A span with fewer than N + 1 points gives two empty lists; extra
// points are ignored. Instances exist for N = 1, 2, 3.
template <std::size_t N>
[[nodiscard]] std::pair<std::vector<SpanPoint>, std::vector<SpanPoint>> bezierSpanSplit(SpanPoints span, double t);

extern template std::pair<std::vector<SpanPoint>, std::vector<SpanPoint>> bezierSpanSplit<1>(SpanPoints, double);
extern template std::pair<std::vector<SpanPoint>, std::vector<SpanPoint>> bezierSpanSplit<2>(SpanPoints, double);
extern template std::pair<std::vector<SpanPoint>, std::vector<SpanPoint>> bezierSpanSplit<3>(SpanPoints, double);

// One degree lower with the end points kept: 2 points give the first, 3 the
// two ends, 4 the least-squares quadratic, 5 to 9 the least-squares
// reduction; any other count gives no points.
[[nodiscard]] std::vector<SpanPoint> bezierSpanReduce(SpanPoints span);

// The curve expressed with m points: a copy when the count is m, raised one
// degree at a time from 1 to 3 points (a point doubles; a line gains its
// midpoint; a quadratic becomes the exact cubic), or reduced until there are
// at most m points. Raising 0 points, or past 4, gives no points.
[[nodiscard]] std::vector<SpanPoint> bezierSpanReduceOrElevate(SpanPoints span, std::size_t m);

} // namespace TarvoCore::Data::Detail
