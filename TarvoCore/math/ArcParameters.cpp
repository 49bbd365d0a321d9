/*
 * Measures arc length along plane curves by numerical integration and inverts it with Newton's
 * method. arcparameter takes the whole length from arcLength to form a first guess, then
 * repeatedly measures up to the guess and divides the error by the speed there, which is the
 * derivative of that length. Each measured length costs 32 speed evaluations, and nothing is kept
 * between calls.
 */
#include "TarvoCore/math/ArcParameters.hpp"

#include "TarvoCore/math/Scalar.hpp"

#include <cmath>

namespace TarvoCore::Foundation::Math::Bezier {

namespace Detail {

namespace {

// Positive nodes of the 32-point Gauss–Legendre rule on [−1, 1] by increasing
// magnitude, with their weights; each is used as the pair −x, +x.
constexpr double nodes[16] = {
    0.04830766568773832, 0.1444719615827965, 0.23928736225213706, 0.33186860228212767,
    0.42135127613063533, 0.5068999089322294, 0.5877157572407623,  0.6630442669302152,
    0.7321821187402897,  0.7944837959679424, 0.84936761373257,    0.8963211557660521,
    0.9349060759377397,  0.9647622555875064, 0.9856115115452684,  0.9972638618494816,
};
// weights[i] belongs to nodes[i], so both tables must keep the same order.
constexpr double weights[16] = {
    0.0965400885147278,  0.09563872007927486, 0.09384439908080457,  0.09117387869576389,
    0.08765209300440381, 0.08331192422694675, 0.07819389578707031,  0.0723457941088485,
    0.06582222277636185, 0.058684093478535544, 0.050998059262376175, 0.04283589802222668,
    0.03427386291302143, 0.02539206530926206, 0.01627439473090567,  0.007018610009470096,
};

} // namespace

double speed(std::span<Vector::vec<double, 2> const> q, double t) noexcept {
    using P = Vector::vec<double, 2>;
    double const s = 1.0 - t;
    P d{};
    // The derivative is the degree times a weighted sum of control point differences. For (0, 0),
    // (1, 0), (2, 0) at t = 0.5 it is (0.5 + 0.5) * 2 = 2 along x.
    switch (q.size()) {
    case 2:
        d = q[1] - q[0];
        break;
    case 3:
        d = ((q[1] - q[0]) * s + (q[2] - q[1]) * t) * 2.0;
        break;
    case 4:
        d = ((q[1] - q[0]) * (s * s) + (q[2] - q[1]) * (2.0 * s * t) + (q[3] - q[2]) * (t * t)) * 3.0;
        break;
    default:
        return 0.0;
    }
    return std::hypot(d[0], d[1]);
}

double arcLength(std::span<Vector::vec<double, 2> const> points, double a, double b) noexcept {
    // half and mid carry [-1, 1] onto [a, b]: for a = 0 and b = 0.5 both are 0.25. When b < a,
    // half is negative and gives the result its sign.
    double const half = (b - a) / 2.0;
    double const mid = (a + b) / 2.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < 16; ++i) {
        sum += weights[i] * speed(points, half * -nodes[i] + mid);
        sum += weights[i] * speed(points, half * nodes[i] + mid);
    }
    return half * sum;
}

} // namespace Detail

template <std::size_t N>
double arcparameter(Bezier<Vector::vec<double, 2>, N> const& curve, double length,
                    ConvergenceOptions const& options) noexcept {
    std::span<Vector::vec<double, 2> const> const points(curve.points);
    double const e = options.tolerance();
    if (Scalar::nearZero(length)) {
        return 0.0;
    }
    double const total = Detail::arcLength(points, 0.0, 1.0);
    // The negated comparison also catches a NaN total.
    if (!(total > e)) {
        return 0.0;
    }
    // The guess assumes constant speed, which is exact for a line: length 2.5 of 10 starts at
    // 0.25.
    double t = length / total;
    for (std::uint64_t i = 0; i < options.maxIterations; ++i) {
        double const l = Scalar::nearZero(t) ? 0.0 : Detail::arcLength(points, 0.0, t);
        double const step = (l - length) / Detail::speed(points, t);
        t = t - step;
        // Tested after the update, so the returned t includes the last step. The relative part
        // serves large t, while the tolerance takes over near 0. A NaN step never passes, so the
        // loop runs out.
        if (std::fabs(step) <= 0x1p-50 * std::fabs(t) + e) {
            return t;
        }
    }
    return 0.0;
}

// The template's body is visible only here, so another degree needs an instance here, an extern
// declaration in the header and a case in speed.
template double arcparameter<1>(Bezier<Vector::vec<double, 2>, 1> const&, double, ConvergenceOptions const&) noexcept;
template double arcparameter<2>(Bezier<Vector::vec<double, 2>, 2> const&, double, ConvergenceOptions const&) noexcept;
template double arcparameter<3>(Bezier<Vector::vec<double, 2>, 3> const&, double, ConvergenceOptions const&) noexcept;

} // namespace TarvoCore::Foundation::Math::Bezier
