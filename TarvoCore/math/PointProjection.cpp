/*
 * Turns the nearest-point question into a polynomial in t, the dot product of B(t) − q with B′(t),
 * and returns its real roots. A quadratic curve gives a cubic, solved in closed form. A cubic
 * curve gives a quintic, whose effective degree picks the route: from 4 up, roots are isolated on
 * [0, 1] and refined by bracketing; below that, the closed form is used and its roots are filtered
 * to [0, 1].
 */
#include "TarvoCore/math/PointProjection.hpp"

#include "TarvoCore/math/PolynomialRoots.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Foundation::Math::Bezier {

namespace {

using Point = Vector::vec<double, 2>;

double dot(Point const& a, Point const& b) noexcept {
    return a[0] * b[0] + a[1] * b[1];
}

Point combine(double a, Point const& p, double b, Point const& q) noexcept {
    return Point{{a * p[0] + b * q[0], a * p[1] + b * q[1]}};
}

Point plus(Point const& a, Point const& b) noexcept {
    return Point{{a[0] + b[0], a[1] + b[1]}};
}

Point minus(Point const& a, Point const& b) noexcept {
    return Point{{a[0] - b[0], a[1] - b[1]}};
}

Point times(double s, Point const& a) noexcept {
    return Point{{s * a[0], s * a[1]}};
}

// The product is non-negative exactly when r lies between 0 and 1, ends included: 0.5 gives 0.25,
// 2 gives −2. A NaN fails the comparison and is rejected.
bool inUnitInterval(double r) noexcept {
    return (r - 1.0) * (0.0 - r) >= 0.0;
}

// Brent's method on [lower, upper], whose ends bracket a sign change.
double brent(Polynomial::Polynomial<double, 5> const& p, double lower, double upper, double fLower, double fUpper,
             ConvergenceOptions const& options) noexcept {
    double const absolute = std::ldexp(1.0, -static_cast<int>(std::min<std::uint64_t>(options.precisionBits, 53)));
    double a = lower;
    double b = upper;
    double fa = fLower;
    double fb = fUpper;
    // From here b is the best estimate, a the estimate before it, and c an end where the sign is
    // opposite to that at b, so the root stays between b and c. The last step is d, and e the one
    // before it.
    double c = a;
    double fc = fa;
    double d = b - a;
    double e = d;
    for (std::uint64_t iteration = 0; iteration < options.maxIterations; ++iteration) {
        // The last step left b and c on the same side of the root; a still has the other sign, so
        // it becomes the new c.
        if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        // Keeps the smaller residual at b, the value that is returned.
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        double const tolerance = 0x1p-50 * std::fabs(b) + absolute;
        double const half = 0.5 * (c - b);
        if (std::fabs(half) <= tolerance || fb == 0.0) {
            return b;
        }
        // Interpolation is tried only while the steps are not yet tiny and the last one reduced
        // the residual; otherwise the bracket is halved.
        if (std::fabs(e) >= tolerance && std::fabs(fa) > std::fabs(fb)) {
            // Secant (two points) or inverse quadratic interpolation (three).
            double s = fb / fa;
            double num;
            double den;
            if (a == c) {
                num = 2.0 * half * s;
                den = 1.0 - s;
            } else {
                double const qa = fa / fc;
                double const r = fb / fc;
                num = s * (2.0 * half * qa * (qa - r) - (b - a) * (r - 1.0));
                den = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            // Makes num non-negative and leaves the sign of the step num / den to den, as the
            // limits below expect.
            if (num > 0.0) {
                den = -den;
            } else {
                num = -num;
            }
            // The interpolated step must head towards c, stay within about three quarters of the
            // way there, and be shorter than half the step before last. Otherwise bisection takes
            // over, so poor interpolation cannot stall the search.
            double const limit1 = 3.0 * half * den - std::fabs(tolerance * den);
            double const limit2 = std::fabs(e * den);
            if (2.0 * num < std::min(limit1, limit2)) {
                e = d;
                d = num / den;
            } else {
                d = half;
                e = d;
            }
        } else {
            d = half;
            e = d;
        }
        a = b;
        fa = fb;
        // Moves by at least the tolerance, towards c, so that b can step over a root it has nearly
        // reached and close the bracket from the other side.
        b = std::fabs(d) > tolerance ? b + d : b + std::copysign(tolerance, half);
        fb = Polynomial::evaluate(p, b);
    }
    return b;
}

} // namespace

Polynomial::Roots<double, 3> projections(Bezier<Point, 2> const& curve, Point const& q) noexcept {
    Point const& p0 = curve[0];
    Point const& p1 = curve[1];
    Point const& p2 = curve[2];
    Point const G = times(2.0, minus(p1, p0));
    Point const F = plus(minus(p0, times(2.0, p1)), p2);
    Point const D = minus(p0, q);
    // Coefficients run from the constant term up, with B(t) − q = F·t² + G·t + D and B′(t) = 2F·t
    // + G. For points (0, 0), (1, 0), (2, 0) and q = (1, 0), F is 0 and the polynomial is −2 + 4t,
    // with its root at 0.5.
    Polynomial::Polynomial<double, 3> const cubic{dot(D, G), 2.0 * dot(F, D) + dot(G, G), 3.0 * dot(F, G),
                                                  2.0 * dot(F, F)};
    return Polynomial::analyticalRealRoots(cubic);
}

boost::container::static_vector<double, 5> projections(Bezier<Point, 3> const& curve, Point const& q,
                                                       ConvergenceOptions const& options) noexcept {
    boost::container::static_vector<double, 5> result;
    Point const& p0 = curve[0];
    Point const& p1 = curve[1];
    Point const& p2 = curve[2];
    Point const& p3 = curve[3];
    // B(t) = A·t³ + Bc·t² + C·t + p0.
    Point const A = plus(minus(combine(-1.0, p0, 3.0, p1), times(3.0, p2)), p3);
    Point const Bc = plus(combine(3.0, p0, -6.0, p1), times(3.0, p2));
    Point const C = times(3.0, minus(p1, p0));
    Point const D = minus(p0, q);
    // The product of A·t³ + Bc·t² + C·t + D with 3A·t² + 2Bc·t + C, constant term first. Both top
    // coefficients contain A, so a cubic that is exactly a quadratic (A = 0) drops straight to
    // degree 3.
    Polynomial::Polynomial<double, 5> const quintic{dot(C, D),
                                                    dot(C, C) + 2.0 * dot(Bc, D),
                                                    3.0 * dot(Bc, C) + 3.0 * dot(A, D),
                                                    4.0 * dot(A, C) + 2.0 * dot(Bc, Bc),
                                                    5.0 * dot(A, Bc),
                                                    3.0 * dot(A, A)};
    std::size_t const n = Polynomial::effectiveDegree(quintic);
    auto const& c = quintic.coefficients;

    // Degrees 5 and 4: isolation in [0, 1] and refinement. A quartic here
    // comes from a nearly quadratic cubic: its t⁴ coefficient is tiny beside
    // the t³ one, so the quartic has one huge root and closed forms (Ferrari)
    // lose the small ones to cancellation; isolation on [0, 1] does not care.
    if (n >= 4) {
        // Caps the list at the number of roots the degree allows, which also keeps it within the
        // fixed capacity of 5.
        std::size_t const most = n == 5 ? 5 : 4;
        auto const intervals = Polynomial::isolatePositiveRealRootsVincentCollinsAkritas<double, 5>(
            quintic, 0.0, 1.0, options.precisionBits);
        for (auto const& interval : intervals) {
            if (result.size() == most) {
                break;
            }
            double root;
            if (interval.resolved) {
                if (interval.count == 0) {
                    continue;
                }
                root = 0.5 * (interval.lower + interval.upper);
            } else {
                double const fLower = Polynomial::evaluate(quintic, interval.lower);
                double const fUpper = Polynomial::evaluate(quintic, interval.upper);
                // A zero exactly at an end is taken as the root before the signs are compared,
                // since 0 has no sign to bracket with.
                if (fLower == 0.0) {
                    root = interval.lower;
                } else if (fUpper == 0.0) {
                    root = interval.upper;
                } else if ((fLower < 0.0) == (fUpper < 0.0) || options.maxIterations == 0 || std::isnan(fLower) ||
                           std::isnan(fUpper)) {
                    continue;
                } else {
                    root = brent(quintic, interval.lower, interval.upper, fLower, fUpper, options);
                }
            }
            // A root counted several times is listed that many times, so callers may see equal
            // parameters.
            for (std::uint64_t k = 0; k < interval.count && result.size() < most; ++k) {
                result.push_back(root);
            }
        }
        return result;
    }

    // A constant has no isolated root; if all control points coincide, for instance, no parameter
    // is nearer than another.
    if (n == 0) {
        return result;
    }
    Polynomial::Polynomial<double, 3> low;
    // Emptied first because the loop appends: exactly n + 1 coefficients must remain, without the
    // negligible higher terms.
    low.coefficients.clear();
    for (std::size_t i = 0; i <= n; ++i) {
        low.coefficients.push_back(c[i]);
    }
    for (double root : Polynomial::analyticalRealRoots(low)) {
        // The closed form finds roots on the whole real line, while this overload promises only
        // those in [0, 1].
        if (inUnitInterval(root)) {
            result.push_back(root);
        }
    }
    return result;
}

} // namespace TarvoCore::Foundation::Math::Bezier
