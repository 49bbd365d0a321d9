/*
 * Checks the tone curves, the gamut coverage and the shared library context that the colour
 * transforms build on. A curve is a signed identifier with a parameter array: a positive
 * identifier evaluates it forwards and the negative one inverts it. Negative inputs mirror the
 * positive side, which carries the curves over the extended range.
 */
#include "TarvoCore/image/ColorimetryCurve.hpp"

#include "TarvoCore/image/ColorimetryContext.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TarvoCore::Foundation::Colorimetry;

TEST(ColorimetryCurve, EvaluatesWithOddSymmetryOverTheExtendedRange)
{
    // This is 1 / 12.92, the slope of the sRGB curve's straight part near zero, where the input
    // 0.02 lies.
    const double slope = 0.07739938080495357;
    struct Case {
        const Curve* curve;
        int direction; // +1 forward, -1 inverse
        double x;
        double expected;
    };
    const Case cases[] = {
        {&Curve::Linear, 1, -0.5, -0.5},
        {&Curve::Linear, 1, 2.0, 2.0},
        {&Curve::DisplayP3, 1, 0.02, 0.02 * slope},
        {&Curve::DisplayP3, 1, -0.02, -0.02 * slope},
        {&Curve::DisplayP3, 1, 1.0, 1.0},
        {&Curve::DisplayP3, -1, 1.0, 1.0},
        {&Curve::DisplayP3, 1, 0.5, 0.21404114048223255}, // the sRGB curve at one half
        {&Curve::DCIP3, 1, 0.5, std::pow(0.5, 2.6)},
        {&Curve::DCIP3, -1, -0.25, -std::pow(0.25, 1.0 / 2.6)},
    };
    for (const Case& c : cases) {
        // The sign of the identifier picks the direction, so {DCIP3, -1, -0.25} takes the 2.6th
        // root of 0.25 and puts the minus sign back.
        const double value = Curve::evaluate(static_cast<int>(c.direction * c.curve->type.identifier),
                                             c.curve->parameters.data(), c.x);
        EXPECT_NEAR(value, c.expected, 1e-12) << "identifier " << c.curve->type.identifier << " at " << c.x;
    }
}

TEST(ColorimetryCurve, InverseUndoesForward)
{
    for (const Curve* curve : {&Curve::BT709, &Curve::BT2020, &Curve::DisplayP3, &Curve::AdobeRGB1998}) {
        // The inputs fall on the straight part near zero, on the power part, above one and on the
        // mirrored negative side.
        for (double x : {-1.5, -0.3, -0.01, 0.0, 0.003, 0.2, 0.9, 1.0, 1.7}) {
            const double y = Curve::evaluate(*curve, x);
            const double back = Curve::evaluate(-static_cast<int>(curve->type.identifier), curve->parameters.data(), y);
            EXPECT_NEAR(back, x, 1e-12) << "identifier " << curve->type.identifier << " at " << x;
        }
    }
}

TEST(ColorimetryCurve, TypeTwoBelowItsStartGivesASignedZero)
{
    // The curve is (x - 0.5) squared from x = 0.5 upwards and zero below, so 0.25 lies before its
    // start.
    const double parameters[10] = {2.0, 1.0, -0.5};
    const double positive = Curve::evaluate(2, parameters, 0.25);
    const double negative = Curve::evaluate(2, parameters, -0.25);
    EXPECT_EQ(positive, 0.0);
    EXPECT_EQ(negative, 0.0);
    // Positive and negative zero compare equal, so only the sign bit shows that the mirroring was
    // applied.
    EXPECT_FALSE(std::signbit(positive));
    EXPECT_TRUE(std::signbit(negative));
    // An unknown identifier evaluates to 0.
    EXPECT_EQ(Curve::evaluate(42, parameters, 0.5), 0.0);
}

TEST(ColorimetryCurve, EqualityToleratesSmallParameterDifferences)
{
    Curve a = Curve{Curve::Type1, {0.5}};
    Curve b = a;
    // A difference of 0.0009 still counts as equal and 0.001 does not. Such an equality does not
    // carry over: 0.5 equals 0.5009 and 0.5009 equals 0.5018, yet 0.5 and 0.5018 differ.
    b.parameters[0] = 0.5009;
    EXPECT_TRUE(a == b);
    b.parameters[0] = 0.501;
    EXPECT_FALSE(a == b);
    Curve c = a;
    c.type.count = 3;
    EXPECT_FALSE(a == c);
}

TEST(ColorimetryGamut, Coverage)
{
    // The result is the share of the object's own triangle that the argument covers, so swapping
    // the two changes it: BT.2020 covers sRGB wholly, while sRGB covers about 53 % of BT.2020.
    EXPECT_EQ(Gamut::sRGB.coverage(Gamut::sRGB), 1.0);
    EXPECT_NEAR(Gamut::sRGB.coverage(Gamut::BT2020), 1.0, 1e-12);

    // The sRGB triangle's share of the BT.2020 triangle, from their areas.
    auto area = [](const Gamut& g) {
        return 0.5 * std::fabs((g.green.x() - g.red.x()) * (g.blue.y() - g.red.y()) -
                               (g.blue.x() - g.red.x()) * (g.green.y() - g.red.y()));
    };
    EXPECT_NEAR(Gamut::BT2020.coverage(Gamut::sRGB), area(Gamut::sRGB) / area(Gamut::BT2020), 1e-12);
    EXPECT_NEAR(Gamut::BT2020.coverage(Gamut::sRGB), 0.52887, 5e-5);

    // A triangle without area covers nothing and must give 0, not a division by zero.
    const Gamut collinear{{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}, {0.31271, 0.32902}};
    EXPECT_EQ(collinear.coverage(Gamut::sRGB), 0.0);

    // Primaries within 0.03 but a far white point: the clipping path runs and
    // still finds almost full cover.
    Gamut shifted = Gamut::sRGB;
    shifted.white = {0.4, 0.4};
    const double value = Gamut::sRGB.coverage(shifted);
    EXPECT_NEAR(value, 1.0, 1e-12);
}

TEST(ColorimetryContext, IsMadeOnceAndShared)
{
    cmsContext a = sharedContext();
    cmsContext b = sharedContext();
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // The callback takes the same signed identifiers as Curve::evaluate(); here -1 inverts the
    // linear curve.
    EXPECT_EQ(Detail::parametricCurveEvaluatorCallback(-1, Curve::Linear.parameters.data(), -3.0), -3.0);
}

} // namespace
