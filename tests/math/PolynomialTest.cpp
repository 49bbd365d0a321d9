/*
 * Checks the polynomial type's default value, its degree with tiny leading coefficients ignored,
 * and its evaluation, including the empty coefficient list.
 */
#include "TarvoCore/math/Polynomial.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace TarvoCore::Foundation::Math::Polynomial;

TEST(Polynomial, DefaultIsTheZeroConstant) {
    Polynomial<double, 3> const p;
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p.degree(), 0u);
    EXPECT_EQ(evaluate(p, 7.0), 0.0);
}

TEST(Polynomial, EffectiveDegreeSkipsNearZeroLeadingCoefficients) {
    struct Case {
        Polynomial<double, 3> p;
        std::size_t expected;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // The cut-off is absolute, at about 2.22e-16, and is applied from the top down: {0, 2, 1e-17}
    // loses only its last term and has degree 1. Small coefficients below the leading one do not
    // matter.
    Case const cases[] = {
        {Polynomial<double, 3>{5.0}, 0},
        {Polynomial<double, 3>{5.0, 1e-17, 0.0}, 0},
        {Polynomial<double, 3>{0.0, 2.0, 1e-17}, 1},
        {Polynomial<double, 3>{0.0, 0.0, 0.0, 3.0}, 3},
        {Polynomial<double, 3>{1e-300, 0.0, 2.3e-16}, 2},  // 2.3e-16 is just above 2^-52
        {Polynomial<double, 3>{1.0, 2.2e-16}, 0},          // just below
        {Polynomial<double, 3>{1.0, nan, 0.0}, 1},         // a NaN never counts as zero
    };
    for (auto const& c : cases) {
        EXPECT_EQ(effectiveDegree(c.p), c.expected) << c.p[0];
    }
}

TEST(Polynomial, EvaluateUsesHornersScheme) {
    Polynomial<double, 3> const p{-6.0, 11.0, -6.0, 1.0}; // (x − 1)(x − 2)(x − 3)
    EXPECT_EQ(evaluate(p, 1.0), 0.0);
    EXPECT_EQ(evaluate(p, 2.0), 0.0);
    EXPECT_EQ(evaluate(p, 0.0), -6.0);
    // Traced from the top coefficient: 1, then 1 * 4 - 6 = -2, then -2 * 4 + 11 = 3, then 3 * 4 -
    // 6 = 6.
    EXPECT_EQ(evaluate(p, 4.0), 6.0);
    Polynomial<double, 3> empty;
    empty.coefficients.clear();
    EXPECT_EQ(evaluate(empty, 3.0), 0.0);
    EXPECT_EQ(empty.degree(), 0u);
}

} // namespace
