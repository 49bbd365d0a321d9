// Measurements on one path segment given as its bare control points (a span):
// curvature, nearest point, arc length, trimming, line intersections and the
// hover marker of the path editor.
//
//   namespace Utility = TarvoCore::Graphics::Utility;
//   std::span<double2 const> span(vertices.data() + first, end - first);  // 1 to 4 points
//   auto near = Utility::bezierSpanDistance(span, pointer, Bezier::geometryConvergence);
//   near.squaredDistance < radius * radius
//   std::vector<double2> piece = Utility::bezierSpanTrim(span, 0.8, 0.2);  // runs from B(0.8)
//
// The count of a span gives its kind: 2 a line, 3 a quadratic, 4 a cubic; a
// lone point is accepted where stated, and every function states its answer
// for other counts. All functions are pure and throw only for allocation
// failure.
#pragma once

#include "TarvoCore/math/Bezier.hpp"
#include "TarvoCore/math/ConvergenceOptions.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Math::Bezier {

// The answer of the distance queries. The empty answer has the largest finite
// squared distance.
struct NearestPoint {
    Vector::vec<double, 2> offset{};   // nearest curve point minus the query point
    double squaredDistance = std::numeric_limits<double>::max();
    double parameter = 0.0;            // t of the nearest point
};

// The nearest point of a quadratic: the projection candidates clamped to
// [0, 1]; the first of equal distances wins; no candidate gives the empty answer.
[[nodiscard]] NearestPoint distance(Bezier<Vector::vec<double, 2>, 2> const& quadratic,
                                    Vector::vec<double, 2> const& point, ConvergenceOptions const& options) noexcept;

} // namespace TarvoCore::Foundation::Math::Bezier

namespace TarvoCore::Graphics::Utility {

using Span = std::span<Foundation::Math::Vector::vec<double, 2> const>;
using SpanPoint = Foundation::Math::Vector::vec<double, 2>;

// The span evaluated at t (a lone point: itself; other counts: the first
// point, or (0, 0) for none).
[[nodiscard]] SpanPoint bezierSpanEvaluate(Span span, double t) noexcept;

// Signed curvature at t of a quadratic or cubic span; +infinity for every
// other count (a line included).
[[nodiscard]] double bezierSpanCurvature(Span span, double t) noexcept;

// The nearest point of the span to the point. For a cubic the end points are
// candidates beside the projection roots, so a pointer beyond an end finds
// that end. Counts above 4 give the empty answer.
[[nodiscard]] Foundation::Math::Bezier::NearestPoint bezierSpanDistance(
    Span span, SpanPoint const& point, Foundation::Math::Bezier::ConvergenceOptions const& options) noexcept;

// Arc length between two parameters of a line, quadratic or cubic span
// (32-point Gauss–Legendre); 0 for other counts and for an empty interval.
[[nodiscard]] double bezierSpanArclength(Span span, double from, double to) noexcept;

// The same curve restricted to [from, to], running from `from` to `to`, with
// as many points as the span; parameters outside [0, 1] extend the curve.
// A lone point is copied; no points or more than four give an empty vector.
[[nodiscard]] std::vector<SpanPoint> bezierSpanTrim(Span span, double from, double to);

// Parameters in [0, 1] where the span meets the infinite line through the two
// points of `line` (which must hold exactly two points; otherwise nothing).
[[nodiscard]] std::vector<double> bezierSpanCurveIntersections(
    Span line, Span span, Foundation::Math::Bezier::ConvergenceOptions const& options);

// The nearest point of the segment to the pointer and the unit tangent there;
// cubics are measured on at most `count` quadratics when count ≥ 2. Nothing
// for an empty span.
[[nodiscard]] std::optional<std::pair<SpanPoint, SpanPoint>> bezierSpanHoverSprite(Span span, SpanPoint const& point,
                                                                                  std::uint64_t count);

} // namespace TarvoCore::Graphics::Utility
