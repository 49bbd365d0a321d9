/*
 * Turns segment point lists into overlay marks: open ends go to endpoints, meetings of two
 * segments go to joins. Both sample tangents just where the segments end, normalise them and take
 * a left normal as the mark's direction. joinAt maps a position's hash to indices in joins, so
 * addContinuity builds on its earlier calls and a place found again changes the existing join.
 */
#include "TarvoCore/graphics/view/BezierSpriteClassifier.hpp"

#include "TarvoCore/math/BezierSpan.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <boost/container_hash/hash.hpp>

#include <bit>
#include <cmath>

namespace TarvoCore::Graphics::View::Detail {

namespace {

using Foundation::Math::Scalar::nearZero;
using Foundation::Math::Vector::lengthSquared;

// Squared distances below 2^-3 (plus 2^-50 of themselves): one point for
// the degeneracy test.
[[nodiscard]] bool nearPoint(const BezierPoint& a, const BezierPoint& b) noexcept {
    return nearZero(lengthSquared(a - b), 0x1p-3);
}

// Squared distances below 2^-16: the same join.
[[nodiscard]] bool samePlace(const BezierPoint& a, const BezierPoint& b) noexcept {
    return nearZero(lengthSquared(a - b), 0x1p-16);
}

// Every point within √0.125 of the one before it.
[[nodiscard]] bool degenerate(BezierPoints points) noexcept {
    // Neighbours are compared, not the ends: points at 0, 0.3 and 0.6 on a line pass, as 0.09 is
    // below 0.125 at each step.
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!nearPoint(points[i - 1], points[i])) {
            return false;
        }
    }
    return true;
}

// The signed curvature at t; a line is straight.
[[nodiscard]] double curvature(BezierPoints points, double t) noexcept {
    return points.size() == 2 ? 0.0 : Utility::bezierSpanCurvature(points, t);
}

[[nodiscard]] std::uint64_t positionHash(const BezierPoint& p) noexcept {
    static_assert(sizeof(std::size_t) == sizeof(std::uint64_t));
    std::size_t seed = 0;
    boost::hash_combine(seed, std::bit_cast<std::uint64_t>(p[0]));
    boost::hash_combine(seed, std::bit_cast<std::uint64_t>(p[1]));
    return seed;
}

// A quarter turn that keeps the length: (1, 0) becomes (0, 1).
[[nodiscard]] BezierPoint leftNormal(const BezierPoint& v) noexcept { return BezierPoint{{-v[1], v[0]}}; }

} // namespace

BezierPoint bezierTangent(BezierPoints p, double t) noexcept {
    const double s = 1.0 - t;
    switch (p.size()) {
    case 2:
        return p[1] - p[0];
    case 3:
        return 2.0 * (s * (p[1] - p[0]) + t * (p[2] - p[1]));
    case 4:
        return 3.0 * (s * s * (p[1] - p[0]) + 2.0 * t * s * (p[2] - p[1]) + t * t * (p[3] - p[2]));
    default:
        return BezierPoint{};
    }
}

BezierPoint normalisedOrZero(const BezierPoint& v) noexcept {
    const double length = std::sqrt(lengthSquared(v));
    // The finite test also catches NaN and lengths whose square overflowed, so callers get a unit
    // vector or zero.
    if (nearZero(length) || !std::isfinite(length)) {
        return BezierPoint{};
    }
    return v * (1.0 / length);
}

void BezierSpriteClassifier::addSubpathOpenEnd(BezierPoints points, std::optional<std::size_t> count,
                                               std::optional<Data::GeometryVertexAttribute> attribute,
                                               std::optional<BezierPoint> position, double t) {
    constexpr std::uint8_t required = Data::GeometryVertexAttribute::visible | Data::GeometryVertexAttribute::endpoint;
    if (!attribute || !position || !count || *count == 0 || (attribute->flags & required) != required) {
        return;
    }
    // The count is capped at the span's size; a count of 1 still adds a mark, with zero direction.
    const BezierPoint d = normalisedOrZero(bezierTangent(points.first(std::min(*count, points.size())), t));
    endpoints.push_back(BezierEndpoint{1, *position, normalisedOrZero(leftNormal(d))});
}

void BezierSpriteClassifier::addContinuity(BezierPoints a, BezierPoints b) {
    if (a.size() < 2 || b.size() < 2 || !showContinuity) {
        return;
    }
    const bool flatA = degenerate(a);
    const bool flatB = degenerate(b);
    if (flatA && flatB) {
        return;
    }
    const BezierPoint& position = a.back();
    if (!samePlace(position, b.front())) {
        return;
    }
    // Sampling just inside the ends keeps a direction when a control point coincides with the end
    // point, where the exact tangent would be zero.
    constexpr double before = 1.0 - 1e-9;
    constexpr double after = 1e-9;
    const BezierPoint o = normalisedOrZero(bezierTangent(a, before));
    const BezierPoint m = normalisedOrZero(bezierTangent(b, after));
    const BezierPoint sum = o + m;
    BezierPoint direction = normalisedOrZero(leftNormal(sum));

    const std::uint64_t hash = positionHash(position);
    const auto [first, last] = joinAt.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        BezierJoin& join = joins[it->second];
        // Different places can share a hash, so the position decides.
        if (samePlace(join.position, position)) {
            join.kind = 4;
            return;
        }
    }
    std::uint32_t kind = 1;
    if (flatA || flatB) {
        kind = 4;
    } else {
        const double alignment = o[0] * m[0] + o[1] * m[1];
        // For unit tangents this allows about 0.32 degrees between them; a zero tangent gives
        // alignment 0 and stays a corner.
        if (std::abs(alignment - 1.0) < 0x1p-16) {
            kind = 2;
            const double ka = curvature(a, before);
            const double kb = curvature(b, after);
            // Signs are ignored, so curvatures 0.5 and -0.5 count as equal, as do two straight
            // lines.
            if (std::abs(std::abs(ka) - std::abs(kb)) < 0x1p-16) {
                kind = 3;
            }
            if (kb > 0.0) {
                direction = -1.0 * direction;
            }
        } else if (std::abs(alignment + 1.0) < 0x1p-16) {
            // Opposite tangents sum to almost nothing and leave no usable normal, so the incoming
            // tangent serves.
            direction = o;
        } else if (o[0] * m[1] - o[1] * m[0] > 0.0) {
            // Points the mark to the outside of the turn: tangents (1, 0) and (0, 1) have cross
            // product 1, so (-1, 1)/√2 becomes (1, -1)/√2.
            direction = -1.0 * direction;
        }
    }
    // The size is the new join's index only before the push; reordering joins would break these
    // indices.
    joinAt.emplace(hash, joins.size());
    joins.push_back(BezierJoin{hash, position, kind, direction});
}

} // namespace TarvoCore::Graphics::View::Detail
