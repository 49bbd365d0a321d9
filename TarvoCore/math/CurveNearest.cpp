// Curve::nearest: sampling, Newton and golden-section refinement, and the
// projection solver as the last resort.
#include "TarvoCore/math/Curve.hpp"

#include "TarvoCore/math/GoldenSection.hpp"
#include "TarvoCore/math/PointProjection.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TarvoCore::Foundation::Path {

namespace {

using Math::Vector::lengthSquared;

// A parameter with its squared distance to the query point; candidates are compared squared, and
// the root is taken only for the result.
struct Candidate {
    double t;
    double d2;
};

// One Newton step on (B(t) − q)·B′(t); false when the curvature term is not
// positive (the step would not descend).
bool newtonStep(Curve const& c, Point const& q, double& t) noexcept {
    Point const r = c.evaluate(t) - q;
    Point const d1 = c.derivative(t);
    Point const d2 = c.secondDerivative(t);
    double const g = Math::Vector::dot(r, d1);
    double const h = Math::Vector::dot(r, d2) + lengthSquared(d1);
    // The negated test also stops on NaN, and t stays unchanged whenever false comes back.
    if (!(h > 0.0)) {
        return false;
    }
    // At an end where the step points outward, the clamp gives back the same t, so nearest sees a
    // zero step and counts the end as converged.
    t = std::clamp(t - g / h, 0.0, 1.0);
    return true;
}

// The candidate parameters of the projection solver for the curve in cubic
// form (a quadratic is raised to degree 3 first).
boost::container::static_vector<double, 5> projectionCandidates(Curve const& c, Point const& q) noexcept {
    Math::Bezier::Bezier<Point, 3> cubic;
    if (c.degree == 3) {
        cubic.points = c.points;
    } else {
        // Raising the degree keeps the shape: each inner point lies two thirds of the way from an
        // end to the middle control point, so coordinates 0, 3, 0 become 0, 2, 2, 0.
        Point const p1 = c.points[0] + (c.points[1] - c.points[0]) * (2.0 / 3.0);
        Point const p2 = c.points[2] + (c.points[1] - c.points[2]) * (2.0 / 3.0);
        cubic.points = {c.points[0], p1, p2, c.points[2]};
    }
    return Math::Bezier::projections(cubic, q, Math::Bezier::geometryConvergence);
}

} // namespace

std::pair<double, double> Curve::nearest(Point const& q) const noexcept {
    if (degree == 1) {
        Point const d = points[1] - points[0];
        double const l2 = lengthSquared(d);
        double t = 0.0;
        if (l2 != 0.0) {
            t = std::clamp(Math::Vector::dot(q - points[0], d) / l2, 0.0, 1.0);
        }
        Point const p = evaluate(t);
        return {t, std::hypot(p[0] - q[0], p[1] - q[1])};
    }
    // This gives 32 or 48 intervals; a cubic's 49 samples just fill the array, so the degree must
    // not exceed 3.
    int const n = 16 * degree;
    double samples[49];
    for (int j = 0; j <= n; ++j) {
        samples[j] = lengthSquared(evaluate(static_cast<double>(j) / n) - q);
    }
    Candidate best{0.0, std::numeric_limits<double>::infinity()};
    auto distance2 = [&](double t) { return lengthSquared(evaluate(t) - q); };
    for (int j = 0; j <= n; ++j) {
        // Only samples no farther than their neighbours start a search; an end has one neighbour,
        // equal neighbours both pass, and a NaN sample is skipped.
        if ((j > 0 && !(samples[j] <= samples[j - 1])) || (j < n && !(samples[j] <= samples[j + 1]))) {
            continue;
        }
        double const t0 = static_cast<double>(j) / n;
        double t = t0;
        bool converged = false;
        for (int k = 0; k < 16; ++k) {
            double next = t;
            if (!newtonStep(*this, q, next)) {
                break;
            }
            bool const done = std::fabs(next - t) < 1e-15;
            t = next;
            if (done) {
                converged = true;
                break;
            }
        }
        double const newtonD2 = distance2(t);
        // Newton may drift to a farther point, so the starting sample is kept when it is nearer.
        Candidate candidate = samples[j] < newtonD2 ? Candidate{t0, samples[j]} : Candidate{t, newtonD2};
        // When h was not positive or all 16 steps ran out, the minimum is sought between the two
        // neighbouring samples without derivatives.
        if (!converged) {
            double lo = std::max(0.0, t0 - 1.0 / n);
            double hi = std::min(1.0, t0 + 1.0 / n);
            if (hi - lo > 1e-16) {
                auto const bracket = Math::Scalar::goldenSectionNarrow(distance2, lo, hi, 79, 1e-16);
                lo = bracket.lo;
                hi = bracket.hi;
                for (double x : {lo, hi, (lo + hi) / 2.0}) {
                    double const d = distance2(x);
                    if (d < candidate.d2) {
                        candidate = Candidate{x, d};
                    }
                }
            }
        }
        if (candidate.d2 < best.d2) {
            best = candidate;
        }
    }
    double const close = 1e-12 * extent();
    // Within 1e-12 of the curve's extent the point counts as on the curve, and the projection
    // solver is skipped.
    if (best.d2 <= close * close) {
        return {best.t, std::sqrt(best.d2)};
    }
    // Sampling can miss a dip narrower than its spacing; the solver's candidates, polished by
    // Newton, replace the best only when strictly nearer.
    for (double t : projectionCandidates(*this, q)) {
        t = std::clamp(t, 0.0, 1.0);
        for (int k = 0; k < 8; ++k) {
            if (!newtonStep(*this, q, t)) {
                break;
            }
        }
        double const d = distance2(t);
        if (d < best.d2) {
            best = Candidate{t, d};
        }
    }
    // The distance is still infinite when no sample passed the test, as with NaN coordinates.
    if (!std::isfinite(best.d2)) {
        return {0.0, std::numeric_limits<double>::infinity()};
    }
    return {best.t, std::sqrt(best.d2)};
}

} // namespace TarvoCore::Foundation::Path
