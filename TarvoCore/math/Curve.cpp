/*
 * Computes points, derivatives, tangents, pieces, arc lengths and swept areas of lines, quadratics
 * and cubics straight from their control points. Where a formula depends on the degree, a switch
 * takes 1 and 2 by name and treats any other value as a cubic, so callers must keep the degree
 * within 1 to 3. Pieces come from de Casteljau cuts. Arc length comes from adaptive Gauss
 * quadrature of the speed, and the inverse, from length to parameter, measures the curve again at
 * each of its steps. Nothing is cached between calls.
 */
#include "TarvoCore/math/Curve.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TarvoCore::Foundation::Path {

namespace Vector = Math::Vector;

namespace {

// Both weights are written out so that, for finite points, t = 0 gives a and t = 1 gives b
// exactly; a + (b − a) t could miss b by rounding.
Point lerp(Point const& a, Point const& b, double t) noexcept {
    return a * (1.0 - t) + b * t;
}

using Math::Vector::lengthSquared;

double hypotOf(Point const& p) noexcept {
    return std::hypot(p[0], p[1]);
}

Point unit(Point const& p) noexcept {
    double const l = hypotOf(p);
    // Negated so that a NaN length gives (0, 0) too, not a NaN direction.
    if (!(l > 0.0)) {
        return Point{};
    }
    return p / l;
}

// The piece [0, t] of a curve: the first point stays, the last becomes B(t).
Curve leftPiece(Curve const& c, double t) noexcept {
    Curve r = c;
    auto const& p = c.points;
    switch (c.degree) {
    case 1:
        r.points[1] = lerp(p[0], p[1], t);
        break;
    case 2: {
        Point const l01 = lerp(p[0], p[1], t);
        Point const l12 = lerp(p[1], p[2], t);
        r.points[1] = l01;
        r.points[2] = lerp(l01, l12, t);
        break;
    }
    default: {
        Point const l01 = lerp(p[0], p[1], t);
        Point const l12 = lerp(p[1], p[2], t);
        Point const l23 = lerp(p[2], p[3], t);
        Point const l012 = lerp(l01, l12, t);
        Point const l123 = lerp(l12, l23, t);
        // The left piece's controls are the first point of each interpolation level: p0, l01,
        // l012, B(t). The right piece takes the last of each level instead.
        r.points[1] = l01;
        r.points[2] = l012;
        r.points[3] = lerp(l012, l123, t);
        break;
    }
    }
    return r;
}

// The piece [t, 1] of a curve: the last point stays, the first becomes B(t).
Curve rightPiece(Curve const& c, double t) noexcept {
    Curve r = c;
    auto const& p = c.points;
    switch (c.degree) {
    case 1:
        r.points[0] = lerp(p[0], p[1], t);
        break;
    case 2: {
        Point const l01 = lerp(p[0], p[1], t);
        Point const l12 = lerp(p[1], p[2], t);
        r.points[0] = lerp(l01, l12, t);
        r.points[1] = l12;
        break;
    }
    default: {
        Point const l01 = lerp(p[0], p[1], t);
        Point const l12 = lerp(p[1], p[2], t);
        Point const l23 = lerp(p[2], p[3], t);
        Point const l012 = lerp(l01, l12, t);
        Point const l123 = lerp(l12, l23, t);
        r.points[0] = lerp(l012, l123, t);
        r.points[1] = l123;
        r.points[2] = l23;
        break;
    }
    }
    return r;
}

// Nodes and weights of the 8-point Gauss–Legendre rule on [−1, 1].
constexpr double gaussNodes[8] = {-0.9602898564975363, -0.7966664774136267, -0.525532409916329,
                                  -0.1834346424956498, 0.1834346424956498,  0.525532409916329,
                                  0.7966664774136267,  0.9602898564975363};
constexpr double gaussWeights[8] = {0.10122853629037626, 0.22238103445337448, 0.31370664587788727,
                                    0.362683783378362,   0.362683783378362,   0.31370664587788727,
                                    0.22238103445337448, 0.10122853629037626};

// Integrates the speed |B′| over [a, b], moving the nodes from [−1, 1] to mid + node × half. The
// speed is the root of a polynomial, so one pass is in general only an estimate, which length()
// tests by halving the interval.
double gauss(Curve const& c, double a, double b) noexcept {
    double const half = (b - a) / 2.0;
    double const mid = (a + b) / 2.0;
    double sum = 0.0;
    for (int i = 0; i < 8; ++i) {
        sum += gaussWeights[i] * hypotOf(c.derivative(mid + gaussNodes[i] * half));
    }
    return half * sum;
}

} // namespace

Curve Curve::fromSpan(std::span<Point const> pts) noexcept {
    Curve c;
    std::size_t const n = pts.size();
    if (n == 4 || n == 3) {
        c.degree = static_cast<std::int32_t>(n - 1);
        for (std::size_t i = 0; i < n; ++i) {
            c.points[i] = pts[i];
        }
        return c;
    }
    c.degree = 1;
    // A single point becomes both ends, since pts[n − 1] is then pts[0]; with no points the
    // zero-filled line stays.
    if (n >= 1) {
        c.points[0] = pts[0];
        c.points[1] = pts[n - 1];
    }
    return c;
}

Curve Curve::line(Point const& a, Point const& b) noexcept {
    Curve c;
    c.degree = 1;
    c.points[0] = a;
    c.points[1] = b;
    return c;
}

Point Curve::evaluate(double t) const noexcept {
    double const s = 1.0 - t;
    auto const& p = points;
    switch (degree) {
    case 1:
        return p[0] * s + p[1] * t;
    case 2:
        return p[0] * (s * s) + p[1] * (2.0 * s * t) + p[2] * (t * t);
    default:
        return p[0] * (s * s * s) + p[1] * (3.0 * s * s * t) + p[2] * (3.0 * s * t * t) + p[3] * (t * t * t);
    }
}

Point Curve::derivative(double t) const noexcept {
    double const s = 1.0 - t;
    auto const& p = points;
    switch (degree) {
    case 1:
        return p[1] - p[0];
    case 2:
        return (p[1] - p[0]) * (2.0 * s) + (p[2] - p[1]) * (2.0 * t);
    default:
        return (p[1] - p[0]) * (3.0 * s * s) + (p[2] - p[1]) * (6.0 * s * t) + (p[3] - p[2]) * (3.0 * t * t);
    }
}

Point Curve::secondDerivative(double t) const noexcept {
    auto const& p = points;
    switch (degree) {
    case 1:
        return Point{};
    case 2:
        return (p[0] - p[1] * 2.0 + p[2]) * 2.0;
    default:
        return (p[0] - p[1] * 2.0 + p[2]) * (6.0 * (1.0 - t)) + (p[1] - p[2] * 2.0 + p[3]) * (6.0 * t);
    }
}

// The curve lies inside this box but need not touch its sides: the cubic (0,0), (0,1), (1,1),
// (1,0) has a box of height 1 yet rises only to 0.75.
Box Curve::controlBox() const noexcept {
    Box box;
    if (degree == 1) {
        // Most curves are lines: the same two steps without the loop.
        box.add(points[0]);
        box.add(points[1]);
        return box;
    }
    for (Point const& p : controls()) {
        box.add(p);
    }
    return box;
}

bool Curve::finite() const noexcept {
    for (Point const& p : controls()) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
            return false;
        }
    }
    return true;
}

Point Curve::startTangent() const noexcept {
    // The tolerance scales with the curve, so absolute size does not decide which handles count as
    // lying on the start. If p1 does, the loop goes on to p2 and then p3, which gives the limit
    // direction at the start.
    double const eps = 1e-12 * extent();
    for (std::int32_t i = 1; i <= degree; ++i) {
        Point const d = points[static_cast<std::size_t>(i)] - points[0];
        if (lengthSquared(d) > eps * eps) {
            return unit(d);
        }
    }
    return Point{};
}

Point Curve::tangent(double t) const noexcept {
    double const eps = 1e-12 * extent();
    Point const d = derivative(t);
    if (lengthSquared(d) > eps * eps) {
        return unit(d);
    }
    // B″ gives the direction leaving an inner cusp, but at the end it can point backwards: a cubic
    // along the x axis with controls 0, 1, 3, 3 has B″(1) = 6 (1 − 6 + 3) = −12 while it arrives
    // moving towards +x. The ends therefore use control points.
    if (1e-6 < t && t < 0.999999) {
        Point const dd = secondDerivative(t);
        if (lengthSquared(dd) > eps * eps) {
            return unit(dd);
        }
    }
    if (t <= 0.5) {
        return startTangent();
    }
    Point const& last = points[static_cast<std::size_t>(degree)];
    // Walks back past handles lying on the last point: with 0, 1, 3, 3 it skips p2, and p3 − p1 =
    // 2 gives +x.
    for (std::int32_t i = degree - 1; i >= 0; --i) {
        Point const e = last - points[static_cast<std::size_t>(i)];
        if (lengthSquared(e) > eps * eps) {
            return unit(e);
        }
    }
    return Point{};
}

Curve Curve::reversed() const noexcept {
    Curve r = *this;
    std::reverse(r.points.begin(), r.points.begin() + std::clamp(degree, 0, 3) + 1);
    return r;
}

Curve Curve::trim(double t0, double t1) const noexcept {
    if (t0 > t1) {
        return trim(t1, t0).reversed();
    }
    if (t0 <= 0.0 && t1 >= 1.0) {
        return *this;
    }
    Curve r = *this;
    if (t1 < 1.0) {
        r = leftPiece(r, t1);
    }
    if (t0 > 0.0) {
        // After the left cut, parameter 1 stands at the old t1, so t0 has to be rescaled:
        // trim(0.2, 0.7) cuts the left piece at 0.2 / 0.7 ≈ 0.286. The divisor is not zero because
        // t1 ≥ t0 > 0 here.
        double const e = std::min(t1, 1.0);
        r = rightPiece(r, t0 / e);
    }
    return r;
}

Curve Curve::withEnds(Point const& newStart, Point const& newEnd) const noexcept {
    Curve r = *this;
    Point const ds = newStart - points[0];
    Point const de = newEnd - end();
    r.points[0] = newStart;
    r.end() = newEnd;
    if (degree == 3) {
        // Each handle gets the shift of its own end, which keeps the handle's direction and
        // length.
        r.points[1] = points[1] + ds;
        r.points[2] = points[2] + de;
    } else if (degree == 2) {
        // Moving by the mean shift is the answer when the old tangents are nearly parallel, or
        // when their new crossing lies behind the start or too far from this point, over four
        // times the larger end shift.
        Point const fallback = points[1] + (ds + de) / 2.0;
        r.points[1] = fallback;
        Point const u = points[1] - points[0];
        Point const v = points[1] - points[2];
        double const k = Vector::cross(u, v);
        if (std::fabs(k) > hypotOf(u) * hypotOf(v) * 1e-6) {
            // Solves newStart + u s = newEnd + v r for s. For (0,0), (1,1), (2,0) with the end
            // moved to (4,0): k = 2, the numerator is 4, s = 2 and the candidate is (2,2). The
            // fallback (2,1) is 1 away, within the limit of 8, so the candidate is taken.
            double const s = Vector::cross(newEnd - newStart, v) / k;
            if (s > 0.0) {
                Point const candidate = newStart + u * s;
                double const limit = 4.0 * std::max(hypotOf(ds), hypotOf(de));
                if (hypotOf(candidate - fallback) <= limit) {
                    r.points[1] = candidate;
                }
            }
        }
    }
    return r;
}

double Curve::length(double t0, double t1) const noexcept {
    if (degree == 1) {
        return std::fabs(t1 - t0) * hypotOf(points[1] - points[0]);
    }
    double const lo = std::min(t0, t1);
    double const hi = std::max(t0, t1);
    if (!(lo < hi)) {
        return 0.0;
    }
    double const whole = gauss(*this, lo, hi);
    if (!std::isfinite(whole)) {
        // Non-finite points: subdividing would never converge.
        return whole;
    }
    double const tol = 1e-12 * std::max(extent() * (hi - lo), whole);
    struct Entry {
        double a;
        double b;
        double estimate;
        int depth;
    };
    // Each split replaces the top entry by its right half and pushes the left one, so the curve is
    // summed from start to end. Depth stops at 24, so at most 25 entries are in use.
    Entry stack[64];
    std::size_t size = 0;
    stack[size++] = Entry{lo, hi, whole, 0};
    double total = 0.0;
    while (size > 0) {
        Entry const top = stack[size - 1];
        double const m = (top.a + top.b) / 2.0;
        double const left = gauss(*this, top.a, m);
        double const right = gauss(*this, m, top.b);
        // Each interval gets the share of tol that matches its width, so the differences accepted
        // by this test add up to no more than tol. The depth limit ends the halving where the
        // speed has a corner, as at a cusp.
        if (size == 64 || std::fabs(left + right - top.estimate) <= tol * (top.b - top.a) / (hi - lo) ||
            top.depth >= 24) {
            total += left + right;
            --size;
            continue;
        }
        stack[size - 1] = Entry{m, top.b, right, top.depth + 1};
        stack[size++] = Entry{top.a, m, left, top.depth + 1};
    }
    return total < 0.0 ? 0.0 : total;
}

double Curve::parameterAtLength(double s) const noexcept {
    double const total = length(0.0, 1.0);
    if (!(s > 0.0) || !(total > 0.0) || !std::isfinite(total)) {
        return 0.0;
    }
    if (s >= total) {
        return 1.0;
    }
    double t = s / total;
    if (degree == 1) {
        return t;
    }
    double lo = 0.0;
    double hi = 1.0;
    // Newton steps on length(0, t) − s, whose slope is the speed, held inside a bracket [lo, hi]
    // around the answer. A step that leaves the bracket, or a vanishing speed, is replaced by the
    // bracket's midpoint, so cusps cannot throw t out of range.
    for (int i = 0; i < 32; ++i) {
        double const f = length(0.0, t) - s;
        if (std::fabs(f) <= total * 1e-12) {
            break;
        }
        if (f > 0.0) {
            hi = t;
        } else {
            lo = t;
        }
        double const v = hypotOf(derivative(t));
        double const next = v > 0.0 ? t - f / v : lo;
        t = (v > 0.0 && next > lo && next < hi) ? next : (lo + hi) / 2.0;
    }
    return t;
}

// Half the integral of (B − o) × B′, in closed form. Summed over the edges of a closed contour, it
// gives the enclosed signed area whatever o is, provided all edges use the same o. Check: the
// straight cubic (1,0), (1,1/3), (1,2/3), (1,1) about the origin sums to 10, and 10 / 20 = 1/2,
// just as the line formula gives.
double Curve::areaTerm(Point const& o) const noexcept {
    Point const p0 = points[0] - o;
    Point const p1 = points[1] - o;
    switch (degree) {
    case 1:
        return Vector::cross(p0, p1) / 2.0;
    case 2: {
        Point const p2 = points[2] - o;
        return (2.0 * Vector::cross(p0, p1) + Vector::cross(p0, p2) + 2.0 * Vector::cross(p1, p2)) / 6.0;
    }
    default: {
        Point const p2 = points[2] - o;
        Point const p3 = points[3] - o;
        return (6.0 * Vector::cross(p0, p1) + 3.0 * Vector::cross(p0, p2) + Vector::cross(p0, p3) +
                3.0 * Vector::cross(p1, p2) + 3.0 * Vector::cross(p1, p3) + 6.0 * Vector::cross(p2, p3)) /
               20.0;
    }
    }
}

} // namespace TarvoCore::Foundation::Path
