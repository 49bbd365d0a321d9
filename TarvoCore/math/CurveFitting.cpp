/*
 * Fits one cubic to samples by least squares, and turns a cubic into a bounded run of quadratics.
 * The fit solves for the two handle lengths only; end points and tangent directions are taken as
 * given. For the quadratics, cut parameters are collected, filtered, sorted and limited in number
 * before the cubic is split at them and each piece reduced. The sorting matters, because the
 * splitting skips a parameter that does not rise above the last one used.
 */
#include "TarvoCore/math/CurveFitting.hpp"

#include "TarvoCore/math/CurveQueries.hpp"
#include "TarvoCore/math/DegreeReduction.hpp"
#include "TarvoCore/math/FusedMultiplyAdd.hpp"
#include "TarvoCore/math/PolynomialRoots.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Foundation::Math::Bezier {

namespace {

using P = Vector::vec<double, 2>;

// The halves of a cubic at c, each interpolation one fused multiply-add per
// coordinate.
void halves(Bezier<P, 3> const& q, double c, Bezier<P, 3>& start, Bezier<P, 3>& end) noexcept {
    // Coordinates are interleaved as x0, y0, x1, y1 and so on, four points to an array.
    double in[8];
    double left[8];
    double right[8];
    for (std::size_t i = 0; i < 4; ++i) {
        in[2 * i] = q[i][0];
        in[2 * i + 1] = q[i][1];
    }
    Fused::subdivide(in, 4, c, left, right);
    for (std::size_t i = 0; i < 4; ++i) {
        start[i] = P{left[2 * i], left[2 * i + 1]};
        end[i] = P{right[2 * i], right[2 * i + 1]};
    }
}

} // namespace

namespace Detail {

Bezier<P, 3> makeCubicBezier(SchneiderState<P> const& state, ConvergenceOptions const& options) {
    Bezier<P, 3> result;
    if (state.points.empty()) {
        return result;
    }
    P const p0 = state.points.front();
    P const p3 = state.points.back();
    P const t1 = state.startTangent;
    P const t2 = state.endTangent;
    double c00 = 0.0;
    double c01 = 0.0;
    double c11 = 0.0;
    double x0 = 0.0;
    double x1 = 0.0;
    std::size_t const n = std::min(state.parameters.size(), state.points.size());
    for (std::size_t i = 0; i < n; ++i) {
        double const u = state.parameters[i];
        double const s = 1.0 - u;
        double const b0 = s * s * s;
        double const b1 = 3.0 * s * s * u;
        double const b2 = 3.0 * s * u * u;
        double const b3 = u * u * u;
        P const a1 = t1 * b1;
        P const a2 = t2 * b2;
        // What remains of the sample once both handles are put at zero length; the handle terms a1
        // and a2 have to make up the rest. Samples at u = 0 and u = 1 have b1 = b2 = 0 and add
        // nothing to the sums.
        P const d = state.points[i] - (p0 * (b0 + b1) + p3 * (b2 + b3));
        c00 += Vector::dot(a1, a1);
        c01 += Vector::dot(a1, a2);
        c11 += Vector::dot(a2, a2);
        x0 += Vector::dot(a1, d);
        x1 += Vector::dot(a2, d);
    }
    double const det = c00 * c11 - c01 * c01;
    double alphaStart = 0.0;
    double alphaEnd = 0.0;
    // The determinant vanishes when the samples cannot tell the handles apart, for example with
    // one inner sample and parallel tangents. Both lengths then stay 0, which a positive minimum
    // turns into the chord rule below.
    if (!Scalar::nearZero(det, options.tolerance())) {
        alphaStart = (x0 * c11 - x1 * c01) / det;
        alphaEnd = (c00 * x1 - c01 * x0) / det;
    }
    // One short or negative handle replaces both: a chord of 6 gives two handles of 2.
    if (alphaStart < state.minimumHandleLength || alphaEnd < state.minimumHandleLength) {
        alphaStart = state.chordLength / 3.0;
        alphaEnd = alphaStart;
    }
    result.points = {p0, p0 + t1 * alphaStart, p3 + t2 * alphaEnd, p3};
    return result;
}

} // namespace Detail

std::vector<Bezier<P, 3>> split(Bezier<P, 3> const& curve, std::vector<double> const& parameters) {
    std::vector<Bezier<P, 3>> result{curve};
    double previous = 0.0;
    for (double t : parameters) {
        if (!(t > 0.0 && t < 1.0 && t > previous)) {
            continue;
        }
        // The last piece covers [previous, 1], so t is mapped into it: for cuts 0.25 and 0.5 the
        // second is made at 0.25 / 0.75 = 1/3.
        double const c = (t - previous) / (1.0 - previous);
        Bezier<P, 3> const q = result.back();
        Bezier<P, 3> end;
        halves(q, c, result.back(), end);
        result.push_back(end);
        previous = t;
    }
    return result;
}

std::vector<Bezier<P, 2>> splitAndReduce(Bezier<P, 3> const& curve, std::uint64_t count) {
    std::vector<double> cuts;
    if (count >= 4) {
        // Gives count − 3 uniform cuts, leaving room for two more at special points: a count of 6
        // cuts at 0.25, 0.5 and 0.75, and a count of 4 at 0.5 alone.
        double const step = 1.0 / static_cast<double>(count - 2);
        for (std::uint64_t i = 0; i + 4 <= count; ++i) {
            cuts.push_back(std::fma(static_cast<double>(i), step, step));
        }
    }
    std::vector<double> const s = singularities(curve.points);
    if (s.empty()) {
        P const a = -curve[0] + curve[1] * 3.0 - curve[2] * 3.0 + curve[3];
        P const b = curve[0] * 3.0 - curve[1] * 6.0 + curve[2] * 3.0;
        P const c = (curve[1] - curve[0]) * 3.0;
        // Half of B′ × B″, constant term first, for B = a t³ + b t² + c t + p0; inflections are
        // its roots.
        Polynomial::Polynomial<double, 2> const inflections{Vector::cross(c, b), 3.0 * Vector::cross(c, a),
                                                            -3.0 * Vector::cross(a, b)};
        for (double r : Polynomial::analyticalRealRoots(inflections)) {
            cuts.push_back(r);
        }
    } else if (s[0] >= 0.01 && s[0] <= 0.99 && s[1] >= 0.01 && s[1] <= 0.99) {
        // The two parameters cut only as a pair, when both are well inside the curve.
        cuts.push_back(s[0]);
        cuts.push_back(s[1]);
    }
    std::vector<double> inside;
    for (double t : cuts) {
        if (t > 0.01 && t < 0.99) {
            inside.push_back(t);
        }
    }
    std::sort(inside.begin(), inside.end());
    std::vector<double> kept;
    for (double t : inside) {
        // Of cuts closer than 0.01 the earlier stays, which avoids sliver pieces: 0.495 displaces
        // 0.5.
        if (kept.empty() || !(t - kept.back() < 0.01)) {
            kept.push_back(t);
        }
    }
    // n cuts make n + 1 pieces. With a count of 2 and two inflections, only the earlier cut
    // survives.
    std::uint64_t const room = count >= 2 ? count - 1 : 0;
    if (kept.size() > room) {
        kept.resize(static_cast<std::size_t>(room));
    }
    std::vector<Bezier<P, 2>> result;
    for (Bezier<P, 3> const& piece : split(curve, kept)) {
        result.push_back(reduce(piece));
    }
    return result;
}

} // namespace TarvoCore::Foundation::Math::Bezier
