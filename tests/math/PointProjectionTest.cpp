/*
 * Checks the solvers that find where a point projects onto a quadratic or cubic Bézier curve, that
 * is, the parameters t where (B(t) − q)·B′(t) = 0. These are candidates and not yet the nearest
 * point: they include local maxima of the distance. The quadratic form also returns roots outside
 * [0, 1], while the cubic form drops them and takes convergence options. Known answers come first
 * in each group, then random curves from fixed seeds, judged against a separate long-double
 * evaluation of the curve.
 */
#include "TarvoCore/math/PointProjection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore::Foundation::Math;
using Point = Vector::vec<double, 2>;
using Quadratic = Bezier::Bezier<Point, 2>;
using Cubic = Bezier::Bezier<Point, 3>;

Point pt(double x, double y) {
    return Point{{x, y}};
}

// Copies the roots into a vector so that results of either solver can be compared, sorted and
// printed alike.
template <typename R>
std::vector<double> toVector(R const& values) {
    return std::vector<double>(values.begin(), values.end());
}

template <std::size_t N>
std::string describe(Bezier::Bezier<Point, N> const& curve, Point const& q) {
    std::ostringstream out;
    // Seventeen significant digits bring back the same double when read in again, so a failing
    // random curve can be rebuilt from the message.
    out.precision(17);
    out << "curve";
    for (auto const& p : curve.points) {
        out << " (" << p[0] << ", " << p[1] << ")";
    }
    out << " point (" << q[0] << ", " << q[1] << ")";
    return out.str();
}

// The curve point in long double, by de Casteljau.
template <std::size_t N>
std::array<long double, 2> at(Bezier::Bezier<Point, N> const& curve, long double t) {
    std::array<long double, 2> v[N + 1];
    for (std::size_t i = 0; i <= N; ++i) {
        v[i] = {curve[i][0], curve[i][1]};
    }
    for (std::size_t k = N; k > 0; --k) {
        // Each pass turns k + 1 points into k in place. Going upwards matters: v[i + 1] must still
        // hold the previous pass's value when v[i] is blended with it.
        for (std::size_t i = 0; i < k; ++i) {
            v[i][0] = v[i][0] + (v[i + 1][0] - v[i][0]) * t;
            v[i][1] = v[i][1] + (v[i + 1][1] - v[i][1]) * t;
        }
    }
    return v[0];
}

// Left squared, since comparing distances needs no root.
template <std::size_t N>
long double distance2(Bezier::Bezier<Point, N> const& curve, Point const& q, long double t) {
    auto const p = at(curve, t);
    long double const dx = p[0] - q[0];
    long double const dy = p[1] - q[1];
    return dx * dx + dy * dy;
}

// The bound is inclusive, so a tolerance of 0 asks for an exact hit. An empty list gives false.
bool near(std::vector<double> const& values, double t, double tolerance) {
    return std::any_of(values.begin(), values.end(), [&](double v) { return std::fabs(v - t) <= tolerance; });
}

// ---------------------------------------------------------------- quadratic

TEST(PointProjection, QuadraticOfAConstantSpeedLineGivesTheLineProjection) {
    struct Case {
        Quadratic curve;
        Point q;
        double expected;
    };
    // The expected values 1.5 and −0.5 lie beyond the curve's ends: the quadratic solver does not
    // clip to [0, 1]. For the first, B(t) = (2t, 0) and the point's x is 3, so t = 3/2.
    Case const cases[] = {
        {Quadratic{{pt(0, 0), pt(1, 0), pt(2, 0)}}, pt(3, 5), 1.5},
        {Quadratic{{pt(0, 0), pt(1, 0), pt(2, 0)}}, pt(0.5, -1), 0.25},
        {Quadratic{{pt(0, 0), pt(1, 1), pt(2, 2)}}, pt(-2, 0), -0.5},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(toVector(Bezier::projections(c.curve, c.q)), std::vector<double>{c.expected})
            << describe(c.curve, c.q);
    }
}

TEST(PointProjection, QuadraticSymmetricArchKnownAnswers) {
    // B(t) = (2t, 4t(1 − t)), seen from (1, 0).
    Quadratic const arch{{pt(0, 0), pt(1, 2), pt(2, 0)}};
    // The squared distance is 1 at t = 1/2 but 0.75 at the two outer roots, so the middle root is
    // a local maximum. A caller must compare distances to pick the nearest.
    auto const roots = toVector(Bezier::projections(arch, pt(1, 0)));
    // (B − q)·B′ = (2t − 1)·2 + 4t(1 − t)(4 − 8t) = (2t − 1)(2 − 16t + 16t²):
    // roots 1/2 and 1/2 ± √2/4.
    ASSERT_EQ(roots.size(), 3u);
    // Sort a copy, as the last check needs the order in which the solver returned the roots.
    std::vector<double> sorted = roots;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 0.5 - std::sqrt(2.0) / 4.0, 1e-14);
    EXPECT_NEAR(sorted[1], 0.5, 1e-14);
    EXPECT_NEAR(sorted[2], 0.5 + std::sqrt(2.0) / 4.0, 1e-14);
    // The solver's order: middle, smallest, largest.
    EXPECT_NEAR(roots[0], 0.5, 1e-14);
}

TEST(PointProjection, QuadraticPointOnTheCurveIsACandidate) {
    std::mt19937_64 rng(5150);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    std::uniform_real_distribution<double> parameter(0.02, 0.98);
    for (int n = 0; n < 2000; ++n) {
        Quadratic const curve{{pt(coordinate(rng), coordinate(rng)), pt(coordinate(rng), coordinate(rng)),
                               pt(coordinate(rng), coordinate(rng))}};
        double const t = parameter(rng);
        auto const p = at(curve, t);
        // Rounding to double moves the point slightly off the curve, so its parameter can only be
        // recovered within a tolerance.
        Point const q = pt(double(p[0]), double(p[1]));
        auto const roots = toVector(Bezier::projections(curve, q));
        ASSERT_TRUE(near(roots, t, 1e-6)) << describe(curve, q) << " t " << t;
    }
}

// ---------------------------------------------------------------- cubic

TEST(PointProjection, StraightCubicIsSolvedWithoutIsolation) {
    // Evenly spaced collinear points: the quintic falls to degree 1. With no
    // iterations allowed the closed form still answers.
    Cubic const line{{pt(0, 0), pt(1, 1), pt(2, 2), pt(3, 3)}};
    // Here B(t) = (3t, 3t), so the point (1, 2) gives t = (1 + 2)·3/18 = 0.5.
    EXPECT_EQ(toVector(Bezier::projections(line, pt(1, 2), Bezier::ConvergenceOptions{24, 0})),
              std::vector<double>{0.5});
    EXPECT_EQ(toVector(Bezier::projections(line, pt(1, 2), Bezier::geometryConvergence)), std::vector<double>{0.5});
    // The projection outside [0, 1] is dropped.
    EXPECT_TRUE(Bezier::projections(line, pt(10, 10), Bezier::geometryConvergence).empty());
}

TEST(PointProjection, CubicWithoutIterationsKeepsOnlyExactHits) {
    Cubic const curve{{pt(0, 0), pt(1, 3), pt(3, -2), pt(4, 1)}};
    Point const q = pt(1.3, 0.4);
    EXPECT_FALSE(Bezier::projections(curve, q, Bezier::geometryConvergence).empty());
    // With no iterations left, a root that has been bracketed but not refined is left out rather
    // than returned as an approximation.
    EXPECT_TRUE(Bezier::projections(curve, q, Bezier::ConvergenceOptions{24, 0}).empty());
    // The start point is an exact root at the lower end of the search.
    auto const atStart = toVector(Bezier::projections(curve, pt(0, 0), Bezier::ConvergenceOptions{24, 0}));
    // At t = 0 the curve equals the point, so the function is exactly zero there and the match
    // needs no tolerance.
    EXPECT_TRUE(near(atStart, 0.0, 0.0)) << ::testing::PrintToString(atStart);
}

TEST(PointProjection, CubicSymmetricArchKnownAnswer) {
    // B(t) = (3t, 6t(1 − t)), symmetric about t = 1/2: the apex lies straight
    // above the point.
    Cubic const arch{{pt(0, 0), pt(1, 2), pt(2, 2), pt(3, 0)}};
    // The other two roots of (B − q)·B′ are about −0.04 and 1.04, outside the range. The one left
    // is a farthest point: its squared distance is 6.25 against 3.25 at the ends, which is why
    // callers need to look at the ends too.
    auto const roots = toVector(Bezier::projections(arch, pt(1.5, -1), Bezier::geometryConvergence));
    EXPECT_TRUE(near(roots, 0.5, 1e-7)) << ::testing::PrintToString(roots);
    EXPECT_LE(roots.size(), 5u);
}

TEST(PointProjection, CubicPointOnTheCurveIsACandidate) {
    std::mt19937_64 rng(31337);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    std::uniform_real_distribution<double> parameter(0.02, 0.98);
    for (int n = 0; n < 2000; ++n) {
        Cubic const curve{{pt(coordinate(rng), coordinate(rng)), pt(coordinate(rng), coordinate(rng)),
                           pt(coordinate(rng), coordinate(rng)), pt(coordinate(rng), coordinate(rng))}};
        double const t = parameter(rng);
        auto const p = at(curve, t);
        Point const q = pt(double(p[0]), double(p[1]));
        auto const roots = toVector(Bezier::projections(curve, q, Bezier::geometryConvergence));
        // A cubic times its quadratic derivative has degree 5, hence at most five roots.
        ASSERT_LE(roots.size(), 5u);
        ASSERT_TRUE(near(roots, t, 1e-6)) << describe(curve, q) << " t " << t << " got "
                                          << ::testing::PrintToString(roots);
    }
}

TEST(PointProjection, CubicCandidatesHoldTheNearestInteriorPoint) {
    // Long-double brute force: the nearest of 4001 samples, refined by golden
    // section; when it is interior and clearly better than both ends, it must
    // be among the candidates.
    std::mt19937_64 rng(2718);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    int interior = 0;
    for (int n = 0; n < 1000; ++n) {
        Cubic const curve{{pt(coordinate(rng), coordinate(rng)), pt(coordinate(rng), coordinate(rng)),
                           pt(coordinate(rng), coordinate(rng)), pt(coordinate(rng), coordinate(rng))}};
        Point const q = pt(coordinate(rng), coordinate(rng));
        int best = 0;
        long double bestD = distance2(curve, q, 0.0L);
        for (int k = 1; k <= 4000; ++k) {
            long double const d = distance2(curve, q, k / 4000.0L);
            if (d < bestD) {
                bestD = d;
                best = k;
            }
        }
        // Skip minima within about 0.002 of an end, where the nearest point may be the end itself,
        // which need not be a root. This also keeps the bracket below inside [0, 1].
        if (best < 8 || best > 3992) {
            continue;
        }
        long double lo = (best - 1) / 4000.0L;
        long double hi = (best + 1) / 4000.0L;
        // Each pass keeps about 0.618 of the bracket, so 200 passes shrink its width of 0.0005 far
        // below what long double can resolve.
        for (int i = 0; i < 200; ++i) {
            long double const m1 = lo + (hi - lo) * 0.381966011250105151795L;
            long double const m2 = hi - (hi - lo) * 0.381966011250105151795L;
            if (distance2(curve, q, m1) < distance2(curve, q, m2)) {
                hi = m2;
            } else {
                lo = m1;
            }
        }
        double const tStar = double((lo + hi) / 2);
        long double const dStar = distance2(curve, q, tStar);
        // An end that is as near, or nearer, need not be a candidate, so such curves prove nothing
        // and are skipped.
        if (!(dStar < distance2(curve, q, 0.0L) - 1e-9L && dStar < distance2(curve, q, 1.0L) - 1e-9L)) {
            continue;
        }
        ++interior;
        auto const roots = toVector(Bezier::projections(curve, q, Bezier::geometryConvergence));
        // The distance is flat near its minimum: compare distances, not parameters.
        bool found = false;
        for (double r : roots) {
            // The margin is absolute for small distances and relative for large ones: a squared
            // distance of 3 allows 4e-10.
            found = found || distance2(curve, q, r) <= dStar + 1e-10L * (1 + dStar);
        }
        EXPECT_TRUE(found) << describe(curve, q) << " t* " << tStar << " got " << ::testing::PrintToString(roots);
    }
    // Guards against the filters above skipping so many curves that the test passes without
    // checking much.
    EXPECT_GT(interior, 300);
}

TEST(PointProjection, NearlyQuadraticCubicUsesTheQuarticAndFindsThePoint) {
    // The quadratic (0, 0), (1, 2), (2, 0) raised to a cubic, with its end moved
    // by 1e-9: the t⁵ coefficient counts as zero, the t⁴ one does not.
    Cubic const curve{{pt(0, 0), pt(2.0 / 3.0, 4.0 / 3.0), pt(4.0 / 3.0, 4.0 / 3.0), pt(2, 1e-9)}};
    Quadratic const quadratic{{pt(0, 0), pt(1, 2), pt(2, 0)}};
    for (double t : {0.1, 0.3, 0.5, 0.77, 0.9}) {
        auto const p = at(curve, t);
        Point const q = pt(double(p[0]), double(p[1]));
        auto const roots = toVector(Bezier::projections(curve, q, Bezier::geometryConvergence));
        // The cubic's t³ coefficient is about (0, 1e-9) and its t² one about (0, −4). That makes
        // the t⁵ term 3·1e-18 and the t⁴ term 5·1e-9·(−4) = −2e-8, so a quartic with at most four
        // roots remains.
        EXPECT_LE(roots.size(), 4u);
        EXPECT_TRUE(near(roots, t, 1e-6)) << describe(curve, q) << " got " << ::testing::PrintToString(roots);
    }
    // Off the curve: the same candidates in [0, 1] as the quadratic gives.
    Point const q = pt(1, 0);
    auto const roots = toVector(Bezier::projections(curve, q, Bezier::geometryConvergence));
    std::vector<double> expected;
    for (double r : Bezier::projections(quadratic, q)) {
        // The quadratic solver does not clip, so its roots are cut to the cubic solver's range
        // before comparing.
        if (r >= 0 && r <= 1) {
            expected.push_back(r);
        }
    }
    // The tiny t⁴ term adds one root with a size near 32/2e-8 = 1.6e9. It must be dropped as out
    // of range, or the counts differ.
    ASSERT_EQ(roots.size(), expected.size()) << ::testing::PrintToString(roots);
    std::vector<double> sorted = roots;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_NEAR(sorted[i], expected[i], 1e-6);
    }
}

TEST(PointProjection, DegenerateCubicGivesNothing) {
    // A single point has B′ = 0, so (B − q)·B′ vanishes for every t and no parameter stands out.
    // The cubic solver answers with an empty list, so callers must cope with having no candidate.
    Cubic const point{{pt(1, 1), pt(1, 1), pt(1, 1), pt(1, 1)}};
    EXPECT_TRUE(Bezier::projections(point, pt(3, 4), Bezier::geometryConvergence).empty());
    Quadratic const dot{{pt(1, 1), pt(1, 1), pt(1, 1)}};
    // Every coefficient is zero: the zero constant gives the single root 0.
    EXPECT_EQ(toVector(Bezier::projections(dot, pt(3, 4))), std::vector<double>{0.0});
}

} // namespace
