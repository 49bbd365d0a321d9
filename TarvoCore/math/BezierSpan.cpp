/*
 * Answers geometric questions about one path segment, choosing the formula by the number of
 * control points. Nearest-point queries collect candidate parameters, evaluate the curve at each
 * and keep the smallest squared distance; the hover query builds on them and may run them on
 * quadratic pieces of a cubic. Trimming subdivides a copy of the points at most twice, and line
 * intersection turns into finding the roots of a polynomial in t. No state is kept between calls.
 */
#include "TarvoCore/math/BezierSpan.hpp"

#include "TarvoCore/math/ArcParameters.hpp"
#include "TarvoCore/math/CurveFitting.hpp"
#include "TarvoCore/math/FusedMultiplyAdd.hpp"
#include "TarvoCore/math/PointProjection.hpp"
#include "TarvoCore/math/PolynomialRoots.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Foundation::Math::Bezier {

namespace {

using P = Vector::vec<double, 2>;

P evaluateQuadratic(Bezier<P, 2> const& q, double t) noexcept {
    double const s = 1.0 - t;
    return q[0] * (s * s) + q[1] * (2.0 * s * t) + q[2] * (t * t);
}

} // namespace

// Adds no end points of its own: the squared distance grows without bound on both sides, so when
// an end of [0, 1] is nearest, a stationary point lies beyond that end and clamps onto it. This
// relies on projections returning the stationary parameters outside [0, 1] too.
NearestPoint distance(Bezier<P, 2> const& quadratic, P const& point, ConvergenceOptions const&) noexcept {
    NearestPoint best;
    auto const roots = projections(quadratic, point);
    double previous = 0.0;
    bool first = true;
    for (double r : roots) {
        double const t = std::clamp(r, 0.0, 1.0);
        // Roots such as -0.4 and -0.1 both clamp to 0, and the second is skipped. The flag is
        // needed because previous starts at 0, which would otherwise swallow a first candidate of
        // 0.
        if (!first && t == previous) {
            continue;
        }
        first = false;
        previous = t;
        P const offset = evaluateQuadratic(quadratic, t) - point;
        double const d = Vector::dot(offset, offset);
        // The strict comparison keeps the earlier of two equal distances. It is also false for
        // NaN, so a non-finite candidate never replaces best.
        if (d < best.squaredDistance) {
            best = NearestPoint{offset, d, t};
        }
    }
    return best;
}

} // namespace TarvoCore::Foundation::Math::Bezier

namespace TarvoCore::Graphics::Utility {

namespace {

namespace Math = Foundation::Math;
namespace Bezier = Foundation::Math::Bezier;
namespace Vector = Foundation::Math::Vector;
namespace Scalar = Foundation::Math::Scalar;
using P = SpanPoint;

// First derivative: the degree times the differences of neighbouring points, blended with the
// weights of the next lower degree. A lone point and unsupported counts give the zero vector.
P derivativeOf(Span q, double t) noexcept {
    double const s = 1.0 - t;
    switch (q.size()) {
    case 2:
        return q[1] - q[0];
    case 3:
        return ((q[1] - q[0]) * s + (q[2] - q[1]) * t) * 2.0;
    case 4:
        return ((q[1] - q[0]) * (s * s) + (q[2] - q[1]) * (2.0 * s * t) + (q[3] - q[2]) * (t * t)) * 3.0;
    default:
        return P{};
    }
}

P unitOrZero(P const& d) noexcept {
    double const l = std::hypot(d[0], d[1]);
    // A vanishing derivative, as where control points coincide, has no direction, so zero is
    // returned instead of dividing by a length near zero.
    if (Scalar::nearZero(l)) {
        return P{};
    }
    return d / l;
}

// The piece [0, t] (keepStart) or [t, 1] (keepEnd) of the control points,
// in place, each interpolation one fused multiply-add per coordinate.
void keepPiece(std::vector<P>& q, double t, bool start) noexcept {
    std::size_t const n = q.size();
    // The local buffers hold eight doubles, which is four points of two coordinates, so larger
    // counts must leave before the copy.
    if (n < 2 || n > 4) {
        return;
    }
    double in[8];
    double out[8];
    for (std::size_t i = 0; i < n; ++i) {
        in[2 * i] = q[i][0];
        in[2 * i + 1] = q[i][1];
    }
    // Passes out as the destination of the wanted half and null for the other half. The
    // coordinates are interleaved as x0, y0, x1, y1 on the way in and on the way back.
    Math::Fused::subdivide(in, n, t, start ? out : nullptr, start ? nullptr : out);
    for (std::size_t i = 0; i < n; ++i) {
        q[i] = P{out[2 * i], out[2 * i + 1]};
    }
}

void keepStart(std::vector<P>& q, double t) noexcept {
    keepPiece(q, t, true);
}

void keepEnd(std::vector<P>& q, double t) noexcept {
    keepPiece(q, t, false);
}

Bezier::NearestPoint pointAnswer(P const& onCurve, P const& point, double t) noexcept {
    P const offset = onCurve - point;
    double const d = Vector::dot(offset, offset);
    // Written as a negation so that NaN fails it as well as an overflow to infinity; both become
    // the empty answer.
    if (!(d < std::numeric_limits<double>::max())) {
        return Bezier::NearestPoint{};
    }
    return Bezier::NearestPoint{offset, d, t};
}

} // namespace

// Weights the points with the Bernstein polynomials; for a quadratic at t = 0.25 these are 0.5625,
// 0.375 and 0.0625. t is not clamped, so values outside [0, 1] continue the curve.
SpanPoint bezierSpanEvaluate(Span q, double t) noexcept {
    double const s = 1.0 - t;
    switch (q.size()) {
    case 0:
        return P{};
    case 2:
        return q[0] * s + q[1] * t;
    case 3:
        return q[0] * (s * s) + q[1] * (2.0 * s * t) + q[2] * (t * t);
    case 4:
        return q[0] * (s * s * s) + q[1] * (3.0 * s * s * t) + q[2] * (3.0 * s * t * t) + q[3] * (t * t * t);
    default:
        return q[0];
    }
}

// Divides the cross product of the first and second derivatives by the cubed length of the first.
// For (0, 0), (1, 0), (1, 1) at t = 0 these are (2, 0) and (-2, 2), giving 4 / 8 = 0.5; a left
// turn (y up) is positive. Where the first derivative is zero the quotient is 0 / 0, NaN.
double bezierSpanCurvature(Span q, double t) noexcept {
    P d1{};
    P d2{};
    if (q.size() == 3) {
        d1 = ((q[1] - q[0]) * (1.0 - t) + (q[2] - q[1]) * t) * 2.0;
        d2 = (q[2] - q[1] * 2.0 + q[0]) * 2.0;
    } else if (q.size() == 4) {
        d1 = derivativeOf(q, t);
        // The second derivative of a cubic is six times the linear blend of its two second
        // differences.
        d2 = (q[0] - q[1] * 2.0 + q[2]) * (6.0 * (1.0 - t)) + (q[1] - q[2] * 2.0 + q[3]) * (6.0 * t);
    } else {
        return std::numeric_limits<double>::infinity();
    }
    return (d1[0] * d2[1] - d1[1] * d2[0]) / std::pow(d1[0] * d1[0] + d1[1] * d1[1], 1.5);
}

Bezier::NearestPoint bezierSpanDistance(Span q, SpanPoint const& p, Bezier::ConvergenceOptions const& options) noexcept {
    switch (q.size()) {
    case 1:
        return pointAnswer(q[0], p, 0.0);
    case 2: {
        P const g = q[1] - q[0];
        double const g2 = Vector::dot(g, g);
        // Projects the point onto the line. From (0, 0) to (4, 0) with the point (5, 3), t = 20 /
        // 16 = 1.25 clamps to 1, and the offset (-1, -3) gives the squared distance 10. A line of
        // almost no length is treated as its first point.
        double t = Scalar::nearZero(g2) ? 0.0 : Vector::dot(p - q[0], g) / g2;
        t = std::clamp(t, 0.0, 1.0);
        return pointAnswer(q[0] * (1.0 - t) + q[1] * t, p, t);
    }
    case 3:
        return Bezier::distance(Bezier::Bezier<P, 2>{{q[0], q[1], q[2]}}, p, options);
    case 4: {
        Bezier::Bezier<P, 3> const cubic{{q[0], q[1], q[2], q[3]}};
        auto const roots = Bezier::projections(cubic, p, options);
        // The ends first: the nearest point of [0, 1] is a stationary point of
        // the distance or an end, and the roots cover only the former.
        double candidates[7];
        // Seven slots hold 0, up to five roots and 1: the stationary points of the squared
        // distance to a cubic solve an equation of degree five.
        std::size_t n = 0;
        candidates[n++] = 0.0;
        for (double r : roots) {
            double const t = std::clamp(r, 0.0, 1.0);
            // Compares with the last candidate only. A repeat that is not adjacent costs one more
            // evaluation and leaves the answer unchanged.
            if (t != candidates[n - 1]) {
                candidates[n++] = t;
            }
        }
        if (candidates[n - 1] != 1.0) {
            candidates[n++] = 1.0;
        }
        Bezier::NearestPoint best;
        for (std::size_t i = 0; i < n; ++i) {
            P const offset = bezierSpanEvaluate(q, candidates[i]) - p;
            double const d = Vector::dot(offset, offset);
            if (d < best.squaredDistance) {
                best = Bezier::NearestPoint{offset, d, candidates[i]};
            }
        }
        return best;
    }
    default:
        return Bezier::NearestPoint{};
    }
}

double bezierSpanArclength(Span q, double from, double to) noexcept {
    if (q.size() < 2 || q.size() > 4 || Scalar::nearZero(to - from)) {
        return 0.0;
    }
    return Bezier::Detail::arcLength(q, from, to);
}

std::vector<SpanPoint> bezierSpanTrim(Span q, double from, double to) {
    if (q.empty() || q.size() > 4) {
        return {};
    }
    std::vector<P> r(q.begin(), q.end());
    if (q.size() == 1) {
        return r;
    }
    // An interval of almost no length collapses to its middle point, repeated so that the count
    // still matches the span. This exit also rules out hi = 0 below, where hi is a divisor.
    if (Scalar::nearZero(from - to)) {
        P const m = bezierSpanEvaluate(q, (from + to) / 2.0);
        std::fill(r.begin(), r.end(), m);
        return r;
    }
    bool const fromIsHigh = std::fabs(from) > std::fabs(to);
    double const hi = fromIsHigh ? from : to;
    double const lo = fromIsHigh ? to : from;
    if (hi != 1.0) {
        keepStart(r, hi);
    }
    // After the first cut the old hi sits at parameter 1, so lo has to be expressed relative to
    // it.
    if (lo != 0.0) {
        keepEnd(r, lo / hi);
    }
    if (fromIsHigh) {
        std::reverse(r.begin(), r.end());
    }
    return r;
}

// Rewrites the span in powers of t with line[0] as origin and takes the cross product of each
// coefficient with the line's direction. The resulting polynomial is zero exactly where the curve
// meets the line.
std::vector<double> bezierSpanCurveIntersections(Span line, Span q, Bezier::ConvergenceOptions const&) {
    std::vector<double> result;
    if (line.size() != 2 || q.size() < 2 || q.size() > 4) {
        return result;
    }
    P h = line[1] - line[0];
    P k[4]{};
    std::size_t const n = q.size();
    k[0] = q[0] - line[0];
    if (n == 2) {
        k[1] = q[1] - q[0];
    } else if (n == 3) {
        k[1] = (q[1] - q[0]) * 2.0;
        k[2] = q[0] - q[1] * 2.0 + q[2];
    } else {
        k[1] = (q[1] - q[0]) * 3.0;
        k[2] = q[0] * 3.0 - q[1] * 6.0 + q[2] * 3.0;
        k[3] = -q[0] + q[1] * 3.0 - q[2] * 3.0 + q[3];
    }
    double m = std::max(std::fabs(h[0]), std::fabs(h[1]));
    for (std::size_t i = 0; i < n; ++i) {
        m = std::max({m, std::fabs(k[i][0]), std::fabs(k[i][1])});
    }
    // Scaling h and k by one common factor multiplies each c by its square and leaves the roots
    // alone. With components of at most 1, no c exceeds about 2 in magnitude before the near-zero
    // tests.
    if (m > 1.0) {
        double const s = 1.0 / m;
        h = h * s;
        for (std::size_t i = 0; i < n; ++i) {
            k[i] = k[i] * s;
        }
    }
    double c[4];
    for (std::size_t i = 0; i < n; ++i) {
        c[i] = Vector::cross(h, k[i]);
    }
    // True for r in [0, 1], ends included: 0.25 gives 0.1875 and stays, 1.5 gives -0.75 and goes.
    // NaN fails the comparison and is dropped.
    auto keep = [](double r) { return (r - 1.0) * (0.0 - r) >= 0.0; };
    if (n == 2) {
        double t = 0.0;
        // A near-zero slope means the two lines are parallel. Apart, they give nothing; if they
        // coincide, t stays 0 and that single parameter stands for the whole overlap.
        if (!Scalar::nearZero(c[1])) {
            t = -c[0] / c[1];
        } else if (!Scalar::nearZero(c[0])) {
            return result;
        }
        if (keep(t)) {
            result.push_back(t);
        }
        return result;
    }
    // Drops leading coefficients near zero, so a cubic whose highest term cancels is solved as a
    // quadratic instead of being divided by almost nothing.
    std::size_t degree = n - 1;
    while (degree > 0 && Scalar::nearZero(c[degree])) {
        --degree;
    }
    std::size_t const limit = n - 1;
    auto collect = [&](auto const& roots) {
        for (double r : roots) {
            if (result.size() < limit && keep(r)) {
                result.push_back(r);
            }
        }
    };
    if (degree == 3) {
        collect(Math::Polynomial::analyticalRealRoots(Math::Polynomial::Polynomial<double, 3>{c[0], c[1], c[2], c[3]}));
    } else if (degree == 2) {
        collect(Math::Polynomial::analyticalRealRoots(Math::Polynomial::Polynomial<double, 2>{c[0], c[1], c[2]}));
    } else if (degree == 1) {
        collect(Math::Polynomial::analyticalRealRoots(Math::Polynomial::Polynomial<double, 2>{c[0], c[1]}));
    } else {
        collect(Math::Polynomial::analyticalRealRoots(Math::Polynomial::Polynomial<double, 2>{c[0]}));
    }
    return result;
}

std::optional<std::pair<SpanPoint, SpanPoint>> bezierSpanHoverSprite(Span q, SpanPoint const& p, std::uint64_t count) {
    if (q.empty()) {
        return std::nullopt;
    }
    if (q.size() >= 4 && count >= 2) {
        Bezier::Bezier<P, 3> const cubic{{q[0], q[1], q[2], q[3]}};
        auto const quadratics = Bezier::splitAndReduce(cubic, count);
        Bezier::NearestPoint best;
        // An index equal to the size means no winner yet. The first quadratic is therefore taken
        // even when its distance is the empty answer, which could not beat the initial best.
        std::size_t winner = quadratics.size();
        for (std::size_t i = 0; i < quadratics.size(); ++i) {
            Bezier::NearestPoint const d = Bezier::distance(quadratics[i], p, Bezier::geometryConvergence);
            if (winner == quadratics.size() || d.squaredDistance < best.squaredDistance) {
                best = d;
                winner = i;
            }
        }
        if (winner < quadratics.size()) {
            auto const& w = quadratics[winner];
            // This parameter belongs to the winning quadratic, not to the whole cubic, so position
            // and tangent must both be evaluated on that piece.
            double const t = best.parameter;
            P const position = bezierSpanEvaluate(Span(w.points), t);
            P const direction = unitOrZero(((w[1] - w[0]) * (1.0 - t) + (w[2] - w[1]) * t) * 2.0);
            return std::pair{position, direction};
        }
    }
    if (q.size() > 4) {
        return std::pair{q[0], P{}};
    }
    // Reached by one to three points, and by cubics when count is below 2 or the split gave no
    // pieces; here t belongs to the span itself.
    double const t = bezierSpanDistance(q, p, Bezier::geometryConvergence).parameter;
    P const position = bezierSpanEvaluate(q, t);
    P const direction = q.size() == 1 ? P{} : unitOrZero(derivativeOf(q, t));
    return std::pair{position, direction};
}

} // namespace TarvoCore::Graphics::Utility
