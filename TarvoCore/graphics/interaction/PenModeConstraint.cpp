/*
 * Works out where the next segment of a pen path ends for a pointer position, and fills in that
 * segment's points. One call operator returns just the end point; the other writes a segment into
 * `out` and returns its feedback. Extend falls back to the tangent rule or to freehand, and an arc
 * with no usable circle falls back to a straight tangent segment. `arcCircle` survives between
 * calls so that a constrained arc can stay on it, while `arcPieces` is emptied at the start of
 * each segment call.
 */
#include "TarvoCore/graphics/interaction/PenModeConstraint.hpp"

#include "TarvoCore/math/ArcParameters.hpp"
#include "TarvoCore/math/BezierSpan.hpp"
#include "TarvoCore/math/ConvergenceOptions.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace TarvoCore::Graphics::Interaction::Support {

namespace {

namespace Vector = Foundation::Math::Vector;
namespace Scalar = Foundation::Math::Scalar;
namespace Bezier = Foundation::Math::Bezier;
using Point = Data::GeometryPoint;
using Points = std::span<const Point>;

constexpr double pi = std::numbers::pi;
constexpr double quarterTurn = pi / 4.0; // the 45° step of the direction snapping
constexpr double arcStep = pi / 12.0;    // the 15° step of a constrained arc
constexpr Bezier::ConvergenceOptions convergence{24, 64};

[[nodiscard]] double degrees(double radians) noexcept { return radians * 180.0 / pi; }

// Squared distance below 1/8 (plus the relative term).
[[nodiscard]] bool coincide(Point a, Point b) noexcept {
    return Scalar::nearZero(Vector::lengthSquared(a - b), 0.125);
}

// True also implies at least two points, so callers may take `points.back()` afterwards.
[[nodiscard]] bool hasDirection(Points points) noexcept {
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!coincide(points[i - 1], points[i])) {
            return true;
        }
    }
    return false;
}

// An end handle lying on the end point makes the derivative vanish at t = 1, so such a curve is
// continued by the tangent rule instead.
[[nodiscard]] bool lastTwoCoincide(Points points) noexcept {
    return points.size() >= 2 && coincide(points[points.size() - 2], points.back());
}

// The unit end tangent of the span at t; zero when it has no length.
[[nodiscard]] Point endTangent(Points p, double t) noexcept {
    Point d{};
    const double s = 1.0 - t;
    if (p.size() == 4) {
        d = 3.0 * t * t * (p[3] - p[2]) + 6.0 * t * s * (p[2] - p[1]) + 3.0 * s * s * (p[1] - p[0]);
    } else if (p.size() == 3) {
        d = 2.0 * t * (p[2] - p[1]) + 2.0 * s * (p[1] - p[0]);
    } else if (p.size() == 2) {
        d = p[1] - p[0];
    }
    return Vector::normalize(d);
}

[[nodiscard]] double angleOf(Point v) noexcept { return std::atan2(v[1], v[0]); }

// Rounds to the nearest multiple: with a step of 45, 50 gives 45 and 70 gives 90. The step must
// not be zero, since the remainder would be NaN; callers test a computed step first.
[[nodiscard]] double snapToStep(double value, double step) noexcept { return value - std::remainder(value, step); }

// The position at its distance from `last`, its angle snapped to 45° from
// the x axis.
[[nodiscard]] Point axisSnap(Point position, Point last) noexcept {
    // The distance is kept, not projected: from (0, 0), a pointer at (10, 1) gives about (10.05,
    // 0).
    const Point v = position - last;
    const double distance = Vector::length(v);
    const double q = snapToStep(angleOf(v), quarterTurn);
    return last + distance * Point{std::cos(q), std::sin(q)};
}

// A quarter of the span's arc length, or 0 when that is nearly zero.
[[nodiscard]] double quarterLength(Points points) noexcept {
    // Near-zero lengths become exactly 0.0, which lets callers compare with `!= 0.0` before using
    // the result as a step.
    const double q = std::abs(Utility::bezierSpanArclength(points, 0.0, 1.0) * 0.25);
    return Scalar::nearZero(q) ? 0.0 : q;
}

// The degree is a template argument, so the point count picks the line, quadratic or cubic; other
// counts give parameter 0.
[[nodiscard]] double arcParameterOf(Points span, double length) noexcept {
    if (span.size() == 2) {
        return Bezier::arcparameter(Bezier::Bezier<Point, 1>{{span[0], span[1]}}, length, convergence);
    }
    if (span.size() == 3) {
        return Bezier::arcparameter(Bezier::Bezier<Point, 2>{{span[0], span[1], span[2]}}, length, convergence);
    }
    if (span.size() == 4) {
        return Bezier::arcparameter(Bezier::Bezier<Point, 3>{{span[0], span[1], span[2], span[3]}}, length,
                                    convergence);
    }
    return 0.0;
}

// The continuation of the curve beyond its end, the parameter on it nearest
// to the pointer, and (constrained) the arc length snapped to quarters of
// the curve's length.
struct Continuation {
    std::vector<Point> curve{};
    double parameter = 0.0;
    double length = 0.0;
};

[[nodiscard]] Continuation continuationOf(Points points, Point position, bool constrain) {
    Continuation k;
    // The range starts at 1, so parameter 0 of the new curve is the end of the old one.
    k.curve = Utility::bezierSpanTrim(points, 1.0, 10.0);
    if (k.curve.empty()) {
        return k;
    }
    // A nearest point before the old end is held at 0, otherwise the extension would run back over
    // the drawn curve.
    k.parameter = std::max(0.0, Utility::bezierSpanDistance(k.curve, position, convergence).parameter);
    if (constrain) {
        const double q = quarterLength(points);
        double l = Utility::bezierSpanArclength(k.curve, 0.0, k.parameter);
        // With a span 80 long the step is 20, so a length of 47 becomes 40. The parameter is then
        // found again from the snapped length.
        if (q != 0.0) {
            l = snapToStep(l, q);
        }
        k.length = l;
        k.parameter = arcParameterOf(k.curve, l);
    }
    return k;
}

// Measures the straight distance between the ends, so `out.front()` must already hold the start of
// the segment.
[[nodiscard]] PenFeedbackResponse lengthFeedback(bool constrain, std::span<Point> out) noexcept {
    if (!constrain) {
        return {};
    }
    return {10, {Vector::length(out.back() - out.front()), 0.0}};
}

} // namespace

Point PenModeConstraint::operator()(Points points, Point position) const {
    switch (mode) {
    case PenMode::Tangent:
        return tangent(points, position);
    case PenMode::Extend: {
        if (!hasDirection(points)) {
            // Without a direction there is nothing to extend, and the shared return at the end
            // applies the axis snap if constrained.
            break;
        }
        if (points.size() == 2 || lastTwoCoincide(points)) {
            return tangent(points, position);
        }
        const Continuation k = continuationOf(points, position, flags.constrain);
        return k.curve.empty() ? position : Utility::bezierSpanEvaluate(k.curve, k.parameter);
    }
    case PenMode::Arc:
        return position;
    default:
        break;
    }
    return points.empty() || !flags.constrain ? position : axisSnap(position, points.back());
}

PenFeedbackResponse PenModeConstraint::operator()(Points points, Point position, std::span<Point> out) {
    // Cleared before any early return, so pieces of an earlier arc never outlive a change of mode.
    arcPieces.clear();
    if (out.empty()) {
        return {};
    }
    switch (mode) {
    case PenMode::Tangent:
        return tangentSegment(points, position, out);
    case PenMode::Extend:
        return extendSegment(points, position, out);
    case PenMode::Arc:
        return arcSegment(points, position, out);
    default:
        return freehand(points, position, out);
    }
}

// Turns the pointer into an end point whose direction is a multiple of 45° from the end tangent.
// That snap applies even unconstrained; the flag adds the snap of the distance to quarters of the
// span's length.
Point PenModeConstraint::tangent(Points points, Point position) const {
    if (!hasDirection(points)) {
        if (points.empty() || !flags.constrain) {
            return position;
        }
        return axisSnap(position, points.back());
    }
    // Sampled just before the end, because an end handle lying on the end point would give a zero
    // derivative at exactly 1.
    const Point e = endTangent(points, 1.0 - 1e-6);
    const Point last = points.back();
    double o = Vector::length(position - last);
    if (flags.constrain) {
        const double q = quarterLength(points);
        if (q != 0.0) {
            o = snapToStep(o, q);
        }
    }
    const double reference = angleOf(e);
    // Relative to the tangent, not the x axis: with a tangent at 30° and the pointer at 100°, the
    // difference of 70° snaps to 90° and the result points to 120°.
    const double q = snapToStep(angleOf(position - last) - reference, quarterTurn) + reference;
    const Point v = o * Point{std::cos(q), std::sin(q)};
    // Straight back along the tangent (or hardly away from the end): the end.
    if (Vector::dot(e, v) < 1e-6 - o) {
        return last;
    }
    return last + v;
}

PenFeedbackResponse PenModeConstraint::freehand(Points points, Point position, std::span<Point> out) const {
    if (out.empty()) {
        return {};
    }
    const Point target = !points.empty() && flags.constrain ? axisSnap(position, points.back()) : position;
    const std::size_t n = out.size();
    // `out[0]` is the caller's start point and is left alone, as is `out[1]` of a cubic, so a
    // handle set there still shapes the segment.
    out[n - 1] = target;
    if (n >= 3) {
        out[n - 2] = target;
    }
    if (!flags.constrain) {
        return {};
    }
    return {9, {degrees(Vector::unsignedAngle(target - out[0], Point{1.0, 0.0})), 0.0}};
}

PenFeedbackResponse PenModeConstraint::tangentSegment(Points points, Point position, std::span<Point> out) const {
    const Point t = tangent(points, position);
    // Handles and end all land on one point, which makes the segment straight from the caller's
    // `out[0]`.
    for (std::size_t i = 1; i < out.size(); ++i) {
        out[i] = t;
    }
    return lengthFeedback(flags.constrain, out);
}

PenFeedbackResponse PenModeConstraint::extendSegment(Points points, Point position, std::span<Point> out) const {
    if (!hasDirection(points)) {
        return freehand(points, position, out);
    }
    if (points.size() != out.size() || points.size() == 2 || lastTwoCoincide(points)) {
        return tangentSegment(points, position, out);
    }
    const Continuation k = continuationOf(points, position, flags.constrain);
    const std::vector<Point> piece = Utility::bezierSpanTrim(k.curve, 0.0, k.parameter);
    // The copy needs equal sizes; a longer piece would write past `out`.
    if (piece.size() != out.size()) {
        return tangentSegment(points, position, out);
    }
    std::copy(piece.begin(), piece.end(), out.begin());
    if (!flags.constrain) {
        return {};
    }
    // This length runs along the curve, unlike the straight distance of the other length feedback.
    return {10, {k.length, 0.0}};
}

PenFeedbackResponse PenModeConstraint::arcSegment(Points points, Point position, std::span<Point> out) {
    if (out.size() != 4 || !hasDirection(points)) {
        return freehand(points, position, out);
    }
    const Point u = endTangent(points, 1.0 - 1e-9);
    const Point e = points.back();
    const Point p = position;
    const auto fallBack = [&] {
        const Point t = tangent(points, position);
        out[1] = out[2] = out[3] = t;
        return lengthFeedback(flags.constrain, out);
    };

    // While constrained, a stored circle is kept and the pointer only chooses the angle on it.
    // Otherwise the circle is computed anew from the pointer.
    if (!(arcCircle && flags.constrain)) {
        const Point w = p - e;
        const double wu = Vector::cross(w, u);
        constexpr double tiny = 0x1p-24;
        // No tangent, a pointer on the end, or one in line with the tangent gives no finite
        // circle. The old one is dropped so that a later constrained call cannot pick it up.
        if (Scalar::nearZero(Vector::lengthSquared(u), tiny) || Scalar::nearZero(Vector::lengthSquared(w), tiny) ||
            Scalar::nearZero(std::abs(wu), tiny)) {
            arcCircle.reset();
            return fallBack();
        }
        const Point m = (e + p) / 2.0;
        // The centre lies on the perpendicular bisector of e and p and on the normal to u at e.
        // For e = (0, 0), u = (1, 0), p = (10, 10): wu = -10, t = 0.5, and the centre is (0, 10)
        // with radius 10.
        const double t = Vector::dot(e - m, u) / wu;
        const Point c = m + t * Point{-w[1], w[0]};
        arcCircle = PenArcCircle{c, Vector::length(e - c)};
    }
    const Point c = arcCircle->centre;
    const double r = arcCircle->radius;
    if (Scalar::nearZero(r) || r >= 1'000'000.0) {
        return fallBack();
    }

    Point v = (c - p) / r;
    Point a = p;
    if (flags.constrain) {
        // A constrained pointer may be off the circle, so only its direction counts. Measuring
        // from the normal at the start makes the 15° steps count along the arc from e.
        v = Detail::quantiseDirection(Point{-u[1], u[0]}, v, arcStep);
        a = c - r * v;
    }
    out[0] = e;
    out[3] = a;
    if (Scalar::nearZero(Vector::lengthSquared(a - e), 0x1p-8)) {
        out[1] = out[2] = a;
        return {0, {0.0, r}};
    }
    // `turn` is +1 for growing angles. The shorter way round is chosen, so an end behind the start
    // leaves against the tangent; `alternate` takes the other way, turning a 90° sweep into 270°.
    const double s0 = Vector::dot(a - e, u) > 0.0 ? -1.0 : 1.0;
    const Point ec = e - c;
    const double k = s0 * (u[0] * ec[1] - u[1] * ec[0]);
    double sweep = Vector::unsignedAngle(ec, a - c);
    double turn = k >= 0.0 ? 1.0 : -1.0;
    if (flags.alternate) {
        turn = -turn;
        sweep = 2.0 * pi - sweep;
    }
    Detail::makeArcPieces(c, r, e, a, turn, sweep, out, arcPieces);
    if (flags.constrain) {
        return {9, {degrees(sweep), r}};
    }
    return {11, {0.0, r}};
}

namespace Detail {

// Snaps the angle from `reference` to `direction`, taken in [0, 2π), and returns a unit vector.
// With 350° and 10° the difference is 20°, which a 15° step makes 15°, so the result points to 5°.
Point quantiseDirection(Point reference, Point direction, double step) noexcept {
    double r = angleOf(reference);
    double a = angleOf(direction);
    if (r < 0.0) {
        r += 2.0 * pi;
    }
    if (a < 0.0) {
        a += 2.0 * pi;
    }
    double d = a - r;
    if (a < r) {
        d += 2.0 * pi;
    }
    const double q = snapToStep(d, step) + r;
    return Point{std::cos(q), std::sin(q)};
}

// Splits the arc into cubics of at most about a quarter turn. `pieces` gets the whole chain only
// when there are two or more; if it stays empty, `out` describes the arc. `out` receives just its
// handles here, so the caller sets its ends.
void makeArcPieces(Point centre, double radius, Point start, Point end, double turn, double sweep,
                   std::span<Point> out, std::vector<Point>& pieces) {
    pieces.clear();
    // The small subtraction keeps rounding from adding a piece at exact quarter turns: 90° makes
    // one, 100° two.
    const double pieceCount = std::ceil(sweep / (pi / 2.0) - 1e-6);
    // A sweep that is not a positive number makes one piece.
    const std::size_t m = pieceCount > 0.0 && pieceCount < 1e6 ? static_cast<std::size_t>(pieceCount) : 0;
    const std::size_t count = std::max<std::size_t>(m, 1);
    const double step = sweep / static_cast<double>(count);
    // The usual handle length for a circular arc: a quarter turn of radius 10 gives about 5.52.
    const double arm = (4.0 / 3.0) * std::tan(step / 4.0) * radius;
    double a0 = angleOf(start - centre);
    if (a0 < 0.0) {
        a0 += 2.0 * pi;
    }
    const double dstep = turn * step;
    const auto angleAt = [&](std::size_t i) { return a0 + static_cast<double>(i) * dstep; };
    // The given ends are returned unchanged, so rounding in sine and cosine leaves no gap to the
    // neighbouring path.
    const auto pointAt = [&](std::size_t i) {
        if (i == 0) {
            return start;
        }
        if (i == count) {
            return end;
        }
        const double a = angleAt(i);
        return centre + radius * Point{std::cos(a), std::sin(a)};
    };
    // Despite the name, this is the tangent in the direction of travel, `arm` long: added when
    // leaving a point, subtracted when arriving.
    const auto normalAt = [&](std::size_t i) {
        const double a = angleAt(i);
        return arm * turn * Point{-std::sin(a), std::cos(a)};
    };
    if (out.size() >= 3) {
        out[1] = start + normalAt(0);
        out[2] = end - normalAt(count);
    }
    if (m < 2) {
        return;
    }
    // Neighbouring pieces share their joint, so three pieces take 10 points.
    pieces.reserve(3 * m + 1);
    pieces.push_back(start);
    for (std::size_t i = 0; i < count; ++i) {
        pieces.push_back(pointAt(i) + normalAt(i));
        pieces.push_back(pointAt(i + 1) - normalAt(i + 1));
        pieces.push_back(pointAt(i + 1));
    }
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Interaction::Support
