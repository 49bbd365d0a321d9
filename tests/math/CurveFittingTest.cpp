/*
 * Checks cutting cubics at given parameters, reducing the pieces to quadratics, and fitting a
 * cubic to samples with fixed end tangents. Results are compared with points evaluated
 * independently from the Bernstein form or with control points known beforehand.
 */
#include "TarvoCore/math/CurveFitting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace TarvoCore::Foundation::Math;
using Cubic = Bezier::Bezier<double2, 3>;

double2 at(Cubic const& c, double t) {
    double const s = 1.0 - t;
    return c[0] * (s * s * s) + c[1] * (3 * s * s * t) + c[2] * (3 * s * t * t) + c[3] * (t * t * t);
}

void expectNear(double2 a, double2 b, double tol) {
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
}

Cubic const arch{{double2{0, 0}, double2{0, 10}, double2{10, 10}, double2{10, 0}}};

TEST(CurveFitting, SplitSkipsOutOfOrderParameters) {
    // After the cut at 0.5, the 0.25 lies behind it and is skipped, leaving cuts at 0.5 and 0.75
    // and so three pieces.
    std::vector<Cubic> const pieces = Bezier::split(arch, {0.5, 0.25, 0.75});
    ASSERT_EQ(pieces.size(), 3u);
    expectNear(pieces[0][3], double2{5, 7.5}, 1e-15);
    expectNear(pieces[1][0], double2{5, 7.5}, 1e-15);
    expectNear(pieces[1][3], at(arch, 0.75), 1e-14);
    EXPECT_EQ(pieces[2][3], arch[3]);
    EXPECT_EQ(pieces[0][0], arch[0]);
    // Cuts at the very ends, like an empty list, must return the curve whole with unchanged
    // control points.
    for (auto const& list : {std::vector<double>{0.0, 1.0}, std::vector<double>{}}) {
        std::vector<Cubic> const one = Bezier::split(arch, list);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].points, arch.points);
    }
}

TEST(CurveFitting, SplitAndReduceCuts) {
    // No inflection and no double point inside: count 4 cuts at 0.5 only.
    auto const halves = Bezier::splitAndReduce(arch, 4);
    ASSERT_EQ(halves.size(), 2u);
    // The pieces are quadratics, so index 2 is the end point, here the arch at t = 0.5.
    expectNear(halves[0][2], double2{5, 7.5}, 1e-15);
    // (0, 0), (4, 4), (1, 3), (4, 0) inflects at 0.29708629… and 0.61200461…;
    // count 2 allows one cut: the smaller.
    Cubic const wave{{double2{0, 0}, double2{4, 4}, double2{1, 3}, double2{4, 0}}};
    auto const two = Bezier::splitAndReduce(wave, 2);
    ASSERT_EQ(two.size(), 2u);
    expectNear(two[0][2], at(wave, 0.29708629022101113), 1e-12);
    // Count 3 allows both.
    EXPECT_EQ(Bezier::splitAndReduce(wave, 3).size(), 3u);
    // Count 4 adds the uniform cut 0.5 between them.
    EXPECT_EQ(Bezier::splitAndReduce(wave, 4).size(), 4u);
    // Each piece is the reduction of its cubic piece: ends exact.
    EXPECT_EQ(two[0][0], wave[0]);
    EXPECT_EQ(two[1][2], wave[3]);
}

TEST(CurveFitting, SplitAndReduceDropsCrowdedCuts) {
    // Count 6: uniform cuts at 0.25, 0.5, 0.75; a cubic with a single
    // inflection at exactly 0.5 adds nothing new.
    Cubic const s{{double2{0, 0}, double2{1, 1}, double2{2, -1}, double2{3, 0}}};
    // The inflection coincides with the uniform cut at 0.5, so three distinct cuts remain and make
    // four pieces.
    EXPECT_EQ(Bezier::splitAndReduce(s, 6).size(), 4u);
}

TEST(CurveFitting, MakeCubicRecoversExactCubic) {
    Cubic const c{{double2{0, 0}, double2{1, 2}, double2{3, 2}, double2{4, 0}}};
    std::vector<double2> samples;
    std::vector<double> parameters;
    for (int i = 0; i <= 10; ++i) {
        samples.push_back(at(c, i / 10.0));
        parameters.push_back(i / 10.0);
    }
    double const root5 = std::sqrt(5.0);
    // The tangents are unit vectors pointing from each end into the curve: (1, 2) and (−1, 2)
    // divided by their length √5. The samples carry their true parameters, so the fit can return
    // the original control points. The value 4.0 equals the distance between the first and last
    // sample.
    Bezier::Detail::SchneiderState<double2> const state{samples, parameters, double2{1 / root5, 2 / root5},
                                                        double2{-1 / root5, 2 / root5}, 4.0, 4.0 * 0x1p-24};
    Cubic const fit = Bezier::Detail::makeCubicBezier(state, Bezier::geometryConvergence);
    for (int i = 0; i < 4; ++i) {
        expectNear(fit[i], c[i], 1e-12);
    }
}

TEST(CurveFitting, MakeCubicWithoutParametersUsesThirdOfChord) {
    std::vector<double2> const samples{{0, 0}, {3, 0}};
    // With no parameters there is nothing to fit, so each handle is a third of the chord, 3/3 = 1,
    // along its tangent: (0, 0) leads to (0, 1) and (3, 0) to (3, 1).
    Bezier::Detail::SchneiderState<double2> const state{samples, {}, double2{0, 1}, double2{0, 1}, 3.0, 3.0 * 0x1p-24};
    Cubic const fit = Bezier::Detail::makeCubicBezier(state, Bezier::geometryConvergence);
    EXPECT_EQ(fit[0], (double2{0, 0}));
    EXPECT_EQ(fit[1], (double2{0, 1}));
    EXPECT_EQ(fit[2], (double2{3, 1}));
    EXPECT_EQ(fit[3], (double2{3, 0}));
}

} // namespace
