#pragma once
// The arrangement's tests of two curves of one input that share an end
// point P exactly, by which its sweep passes such a pair without running
// the intersection. The polygon path takes the same pairs as the
// arrangement does, so both ask these.
//
//   if (curveStaysBehind(curve, p, farLine, farCurve, tolerance)) { ... }
//   std::optional<CurveHit> touch = touchOnlyAtSharedEnd(a, ea, b, eb, p, tolerance);
//
// Pure and noexcept; a non-finite input refuses.

#include "TarvoCore/math/Curve.hpp"
#include "TarvoCore/math/CurveIntersection.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace TarvoCore::Foundation::Path::Arrangement::Detail {

// The squared distance of two points.
[[nodiscard]] inline double sharedEndDistanceSquared(Point const& a, Point const& b) noexcept {
    double const dx = a[0] - b[0];
    double const dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

// Whether a line from P to farLine and a curve from P to farCurve pass each
// other at P: the curve lies behind P as seen along the line (every control
// point on the far side of the line's normal through P), and both other
// ends lie farther than twice the tolerance from P. For a point X of the
// line and Y of the curve, (X − P)·(Y − P) ≤ 0 then, so each is at least as
// far from the other curve as from P: whatever the two have within the
// tolerance lies within it of P, where both already end, and they cannot
// overlap. This is how a round join's arc meets the offset lines it is
// tangent to, a pair whose subdivision is otherwise long.
[[nodiscard]] inline bool curveStaysBehind(Curve const& curve, Point const& p, Point const& farLine,
                                           Point const& farCurve, double tolerance) noexcept {
    auto const norm = [](Point const& d) { return std::max(std::fabs(d[0]), std::fabs(d[1])); };
    double const far = 4.0 * tolerance * tolerance;
    if (!(sharedEndDistanceSquared(farLine, p) > far) || !(sharedEndDistanceSquared(farCurve, p) > far)) {
        return false;
    }
    // Each difference is rounded once, so its direction is exact to a few
    // units in the last place: the margin covers the dot product's rounding.
    Point const g = farLine - p;
    double const gn = norm(g);
    for (Point const& c : curve.controls()) {
        Point const d = c - p;
        if (!(Math::Vector::dot(d, g) <= -0x1p-40 * norm(d) * gn) && !(d[0] == 0.0 && d[1] == 0.0)) {
            return false;
        }
    }
    return std::isfinite(gn);
}

// Where two curves that share P, a's end ea and b's end eb (0 the start,
// 1 the end), touch, when touching there is all they can do: every control
// point of b lies within 60° of the direction in which it leaves P, every
// one of a within 60° of the opposite direction, and both other ends lie
// farther than twice the tolerance from P. For X on a and Y on b the angle
// at P is then at least 60°, so |X − Y| is at least √3/2 of the larger of
// |X − P| and |Y − P|: whatever of either lies within the tolerance of the
// other lies within 1.16 tolerances of P, and they cannot overlap. The
// touch is given as the intersection gives it for such pairs, at both ends,
// at P; its subdivision of two curves meeting tangentially is otherwise
// long. Empty when the test refuses.
[[nodiscard]] inline std::optional<CurveHit> touchOnlyAtSharedEnd(Curve const& ca, int ea, Curve const& cb, int eb,
                                                                  Point const& p, double tolerance) noexcept {
    Point const farA = ea == 0 ? ca.end() : ca.start();
    Point const farB = eb == 0 ? cb.end() : cb.start();
    double const far = 4.0 * tolerance * tolerance;
    if (!(sharedEndDistanceSquared(farA, p) > far) || !(sharedEndDistanceSquared(farB, p) > far)) {
        return std::nullopt;
    }
    Point const u = (eb == 0 ? cb.points[1] : cb.points[static_cast<std::size_t>(cb.degree - 1)]) - p;
    double const uu = Math::Vector::dot(u, u);
    if (!(uu > 0x1p-900) || !(uu < 0x1p900)) {
        return std::nullopt;
    }
    // Within 60° of ±u: v·(±u) > 0 and (v·u)² ≥ |v|²|u|²/4, here with a
    // margin for rounding.
    auto const within = [&](Point const& c, double side) {
        Point const v = c - p;
        if (v[0] == 0.0 && v[1] == 0.0) {
            return true;
        }
        double const d = Math::Vector::dot(v, u) * side;
        double const bound = 0.3 * Math::Vector::dot(v, v) * uu;
        return d > 0.0 && std::isfinite(d * d) && bound > 0x1p-1000 && d * d >= bound;
    };
    for (Point const& c : ca.controls()) {
        if (!within(c, -1.0)) {
            return std::nullopt;
        }
    }
    for (Point const& c : cb.controls()) {
        if (!within(c, 1.0)) {
            return std::nullopt;
        }
    }
    double const ta = ea == 0 ? 0.0 : 1.0;
    double const tb = eb == 0 ? 0.0 : 1.0;
    return CurveHit{ta, tb, (ca.evaluate(ta) + cb.evaluate(tb)) * 0.5};
}

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
