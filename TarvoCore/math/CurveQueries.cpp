/*
 * Answers geometric questions about Bézier curves and sampled points, from a cubic's self-crossing
 * to the winding number of whole contours. The winding test adds up signed crossings of a ray
 * running from the query point towards larger x. For that, each curve is cut at its vertical
 * extrema, so that every piece rises or falls throughout and bisection can find its one crossing.
 * The functions share no state and report degenerate input as empty, zero or all-zero results.
 */
#include "TarvoCore/math/CurveQueries.hpp"

#include "TarvoCore/math/PolynomialRoots.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Foundation::Math::Bezier {

// With B(t) = a t³ + b t² + c t + p0, equal points at s and t require a(s² + st + t²) + b(s + t) +
// c = 0. Crossing this with a and with b gives s + t = k and s² + st + t² = m, hence st = k² − m.
// The two parameters are not limited to [0, 1], so callers must check the range.
std::vector<double> singularities(std::array<Vector::vec<double, 2>, 4> const& p) {
    using P = Vector::vec<double, 2>;
    P const a = -p[0] + p[1] * 3.0 - p[2] * 3.0 + p[3];
    P const b = p[0] * 3.0 - p[1] * 6.0 + p[2] * 3.0;
    P const c = (p[1] - p[0]) * 3.0;
    double const l = Vector::cross(a, b);
    // Parallel a and b leave k and m undefined.
    if (Scalar::nearZero(l) || !std::isfinite(l)) {
        return {};
    }
    double const k = Vector::cross(c, a) / l;
    double const m = Vector::cross(b, c) / l;
    Polynomial::Polynomial<double, 2> const q{k * k - m, -k, 1.0};
    auto const roots = Polynomial::analyticalRealRoots(q);
    if (roots.size() != 2) {
        return {};
    }
    return {roots[0], roots[1]};
}

} // namespace TarvoCore::Foundation::Math::Bezier

namespace TarvoCore::Foundation::Path {

namespace {

// The extrema of one coordinate, without allocating; returns their count.
std::size_t extremaInto(Curve const& curve, unsigned axis, double (&out)[2]) noexcept {
    if (axis > 1) {
        return 0;
    }
    auto u = [&](std::size_t i) { return curve.points[i][axis]; };
    std::size_t result = 0;
    if (curve.degree == 2) {
        double const d = u(0) - 2.0 * u(1) + u(2);
        if (d != 0.0) {
            // The zero of the derivative: values 0, 3, 2 give d = −4 and t = 0.75. Extrema at the
            // ends are left out.
            double const t = (u(0) - u(1)) / d;
            if (0.0 < t && t < 1.0) {
                out[result++] = t;
            }
        }
        return result;
    }
    if (curve.degree != 3) {
        return 0;
    }
    // The coefficients of a third of the derivative, a t² + b t + c, built from differences of
    // neighbouring control values.
    double const a = (u(1) - u(0)) - 2.0 * (u(2) - u(1)) + (u(3) - u(2));
    double const b = 2.0 * ((u(2) - u(1)) - (u(1) - u(0)));
    double const c = u(1) - u(0);
    double const m = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    if (!(m > 0.0)) {
        return 0;
    }
    // Scaled to the largest coefficient, so the switch to the linear case does not depend on the
    // curve's size.
    double const eps = m * 1e-12;
    double roots[2];
    std::size_t count = 0;
    if (std::fabs(a) <= eps) {
        if (std::fabs(b) > eps) {
            roots[count++] = -c / b;
        }
    } else {
        double const disc = b * b - 4.0 * a * c;
        if (!(disc >= 0.0)) {
            return 0;
        }
        // Giving the root b's sign avoids cancellation; the other root then follows from c / q.
        // Values 0, 1, 0, 1 give a = 4, b = −4, c = 1, q = 2 and the double root 0.5, stored
        // twice.
        double const q = -(b + std::copysign(std::sqrt(disc), b)) / 2.0;
        roots[count++] = q / a;
        if (q != 0.0) {
            roots[count++] = c / q;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (0.0 < roots[i] && roots[i] < 1.0) {
            out[result++] = roots[i];
        }
    }
    // crossings needs the parameters in ascending order.
    if (result == 2 && out[1] < out[0]) {
        std::swap(out[0], out[1]);
    }
    return result;
}

} // namespace

std::vector<double> extrema(Curve const& curve, unsigned axis) {
    double out[2];
    std::size_t const n = extremaInto(curve, axis, out);
    return std::vector<double>(out, out + n);
}

// Running chord lengths scaled to end at 1. The result has 24 entries whatever the input: extra
// points are ignored, and too few points or a zero total length give all zeros.
std::vector<double> chordParameters(std::span<Point const> points) {
    std::vector<double> u(24, 0.0);
    if (points.size() < 24) {
        return u;
    }
    double total = 0.0;
    for (std::size_t i = 1; i < 24; ++i) {
        total += std::hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]);
        u[i] = total;
    }
    if (!(total > 0.0)) {
        return std::vector<double>(24, 0.0);
    }
    for (std::size_t i = 1; i < 24; ++i) {
        u[i] /= total;
    }
    return u;
}

int crossings(Curve const& curve, Point const& q) noexcept {
    Box const box = curve.controlBox();
    // The range in y is half-open, lower end included and upper excluded, so a vertex shared by
    // two rising edges counts once; horizontal lines never count.
    if (box.min[1] > q[1] || q[1] >= box.max[1] || q[0] > box.max[0]) {
        return 0;
    }
    if (curve.degree == 1) {
        // A line's crossing lies where the bisection below would find it
        // to within the rounding of its steps; a point clearly to either
        // side of it is answered at once.
        Point const& a = curve.points[0];
        Point const& b = curve.points[1];
        int const direction = (a[1] <= q[1] && q[1] < b[1]) ? 1 : ((b[1] <= q[1] && q[1] < a[1]) ? -1 : 0);
        if (direction == 0) {
            return 0;
        }
        double const dx = b[0] - a[0];
        double const dy = b[1] - a[1];
        double const x = a[0] + dx * ((q[1] - a[1]) / dy);
        double const eps = 0x1p-50;
        double const alongError = eps * (std::fabs(a[1]) + std::fabs(b[1]) + std::fabs(q[1])) / std::fabs(dy) + 0x1p-52;
        // A bound on the rounding error of x; a point inside this margin, or a non-finite value,
        // goes on to the bisection.
        double const margin = 16.0 * (std::fabs(dx) * alongError + eps * (std::fabs(a[0]) + std::fabs(b[0]) + std::fabs(q[0])));
        if (std::isfinite(x) && std::isfinite(margin)) {
            if (q[0] < x - margin) {
                return direction;
            }
            if (q[0] > x + margin) {
                return 0;
            }
        }
    }
    // At most four cuts: both ends and two extrema. A repeated extremum makes an empty piece,
    // which has no direction and is skipped.
    double params[4];
    std::size_t count = 0;
    params[count++] = 0.0;
    if (curve.degree > 1) {
        double ts[2];
        std::size_t const n = extremaInto(curve, 1, ts);
        for (std::size_t i = 0; i < n; ++i) {
            params[count++] = ts[i];
        }
    }
    params[count++] = 1.0;
    int sum = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        double u = params[i];
        double v = params[i + 1];
        // The outer ends use the stored points rather than evaluated ones, so edges that share an
        // end point compare the same y and neither lose nor double a crossing.
        double const y0 = i == 0 ? curve.points[0][1] : curve.evaluate(u)[1];
        double const y1 = i + 2 == count ? curve.end()[1] : curve.evaluate(v)[1];
        int direction = 0;
        if (y0 <= q[1] && q[1] < y1) {
            direction = 1;
        } else if (y1 <= q[1] && q[1] < y0) {
            direction = -1;
        } else {
            continue;
        }
        for (int k = 0; k < 64 && v - u > 1e-16; ++k) {
            double const m = (u + v) / 2.0;
            double const y = curve.evaluate(m)[1];
            // Keep the end on the near side: the crossing stays inside [u, v].
            bool const belowAtMid = y <= q[1];
            if ((direction > 0) == belowAtMid) {
                u = m;
            } else {
                v = m;
            }
        }
        double const m = (u + v) / 2.0;
        // The comparison is strict, so a crossing at exactly q's x is not counted.
        if (q[0] < curve.evaluate(m)[0]) {
            sum += direction;
        }
    }
    return sum;
}

// With y upwards, a counterclockwise square around q gives 1: its right side rises to the right of
// q, while its left side lies behind the ray. Clockwise gives −1.
int windingNumber(std::vector<Contour> const& contours, Point const& q) noexcept {
    int sum = 0;
    for (Contour const& c : contours) {
        for (Edge const& e : c.edges) {
            sum += crossings(e.curve, q);
        }
        // An open contour is closed by a straight line from its last end to its first start, as
        // the sum is a winding number only for closed loops.
        if (!c.closed && !c.edges.empty()) {
            sum += crossings(Curve::line(c.edges.back().curve.end(), c.edges.front().curve.start()), q);
        }
    }
    return sum;
}

} // namespace TarvoCore::Foundation::Path
