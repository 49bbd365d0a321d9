/*
 * Checks the search for the curve parameter at which a given arc length from the start is reached,
 * on curves whose lengths can be worked out by hand.
 */
#include "TarvoCore/math/ArcParameters.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Foundation::Math;

TEST(ArcParameters, KnownAnswers) {
    Bezier::Bezier<double2, 1> const line{{double2{0, 0}, double2{10, 0}}};
    struct Case {
        double length;
        double expected;
    };
    // On a line of length 10 the parameter is length / 10, and it is not clamped to the curve: 15
    // gives 1.5 and -2.5 gives -0.25.
    Case const cases[] = {{2.5, 0.25}, {0.0, 0.0}, {15.0, 1.5}, {-2.5, -0.25}, {10.0, 1.0}};
    for (Case const& c : cases) {
        EXPECT_NEAR(Bezier::arcparameter(line, c.length, Bezier::geometryConvergence), c.expected, 0x1p-24)
            << c.length;
    }
    // The arch (0, 0), (0, 10), (10, 10), (10, 0) has speed 30(1 − 2t + 2t²):
    // the length up to t = 0.25 is 5.9375, the whole length 20.
    Bezier::Bezier<double2, 3> const arch{{double2{0, 0}, double2{0, 10}, double2{10, 10}, double2{10, 0}}};
    EXPECT_NEAR(Bezier::arcparameter(arch, 5.9375, Bezier::geometryConvergence), 0.25, 0x1p-24);
    EXPECT_NEAR(Bezier::arcparameter(arch, 10.0, Bezier::geometryConvergence), 0.5, 0x1p-24);
    // A length past the whole 20 must land beyond the end of the curve, not stop at 1.
    EXPECT_GT(Bezier::arcparameter(arch, 21.0, Bezier::geometryConvergence), 1.0);
    EXPECT_NEAR(Bezier::Detail::arcLength(std::span<double2 const>(arch.points), 0.0, 1.0), 20.0, 1e-12);
}

TEST(ArcParameters, DegenerateCurvesGiveZero) {
    Bezier::Bezier<double2, 2> const dot{{double2{3, 3}, double2{3, 3}, double2{3, 3}}};
    EXPECT_EQ(Bezier::arcparameter(dot, 1.0, Bezier::geometryConvergence), 0.0);
    EXPECT_EQ(Bezier::arcparameter(dot, 0.0, Bezier::geometryConvergence), 0.0);
    // The result must be exactly 0. A NaN passed through would fail, since NaN equals nothing.
    Bezier::Bezier<double2, 1> const nan{{double2{0, 0}, double2{std::nan(""), 0}}};
    EXPECT_EQ(Bezier::arcparameter(nan, 1.0, Bezier::geometryConvergence), 0.0);
}

} // namespace
