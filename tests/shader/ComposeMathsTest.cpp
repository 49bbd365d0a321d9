// The compositing arithmetic against pairs worked by hand from the note.

#include "TarvoCore/shader/ComposeMaths.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TarvoCore::Shader::Maths;

// Feeds small literal colours to compose, mixAbove and sharpen and compares the results with
// constants. compose takes an alpha mode, a colour mode, a legacy flag, and then the above and
// below colours. The tests vary one of these at a time, so a failure points to one rule. Values
// made of halves and quarters are compared exactly, while results with thirds or fourteenths go
// through this helper with a small tolerance.
void expectNear(const Colour& actual, const Colour& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

TEST(ComposeMaths, TheTwelveAlphaModesArePorterDuff)
{
    // Above (0.5, 0, 0, 0.5) premultiplied, below (0, 0, 1, 1).
    const Colour s{0.5f, 0.0f, 0.0f, 0.5f};
    // The below colour is opaque, so terms weighted by one minus its alpha vanish. AboveOutside
    // therefore gives nothing and BelowOver gives the below colour alone.
    const Colour d{0.0f, 0.0f, 1.0f, 1.0f};
    struct Case {
        std::uint32_t mode;
        Colour expected;
        const char* name;
    };
    // AboveOver, for instance, is s + (1 - 0.5) * d, which gives (0.5, 0, 0.5, 1).
    const Case cases[] = {
        {0, {0, 0, 0, 0}, "Clear"},
        {1, {0.5f, 0, 0, 0.5f}, "AboveOnly"},
        {2, {0, 0, 1, 1}, "BelowOnly"},
        {3, {0.5f, 0, 0.5f, 1}, "AboveOver"},
        {4, {0, 0, 1, 1}, "BelowOver"},
        {5, {0.5f, 0, 0, 0.5f}, "AboveInside"},
        {6, {0, 0, 0.5f, 0.5f}, "BelowInside"},
        {7, {0, 0, 0, 0}, "AboveOutside"},
        {8, {0, 0, 0.5f, 0.5f}, "BelowOutside"},
        {9, {0.5f, 0, 0.5f, 1}, "AboveAtop"},
        {10, {0, 0, 0.5f, 0.5f}, "BelowAtop"},
        {11, {0, 0, 0.5f, 0.5f}, "XOR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compose(c.mode, 0, false, s, d), c.expected) << c.name;

    // A half-covered below operand: (0, 0.25, 0, 0.25) under (0.5, 0, 0, 0.5).
    const Colour half{0.0f, 0.25f, 0.0f, 0.25f};
    // Over an opaque colour AboveOver and AboveAtop give the same result, and a below alpha of
    // 0.25 tells them apart. AboveAtop is 0.25 * s + 0.5 * half = (0.125, 0.125, 0, 0.25), while
    // AboveOver keeps s whole.
    const Case halfCases[] = {
        {3, {0.5f, 0.125f, 0, 0.625f}, "AboveOver"},
        {4, {0.375f, 0.25f, 0, 0.625f}, "BelowOver"},
        {5, {0.125f, 0, 0, 0.125f}, "AboveInside"},
        {9, {0.125f, 0.125f, 0, 0.25f}, "AboveAtop"},
        {10, {0.375f, 0.125f, 0, 0.5f}, "BelowAtop"},
        {11, {0.375f, 0.125f, 0, 0.5f}, "XOR"},
    };
    for (const Case& c : halfCases)
        EXPECT_EQ(compose(c.mode, 0, false, s, half), c.expected) << c.name;
    // Beyond the table: Clear.
    EXPECT_EQ(compose(99, 0, false, s, d), (Colour{}));
}

TEST(ComposeMaths, ColourModesMatchTheNote)
{
    // Opaque operands, so the mixed colour is B itself and AboveOver shows it.
    const Colour a{0.25f, 0.5f, 0.75f, 1.0f};
    const Colour b{0.5f, 0.5f, 0.25f, 1.0f};
    struct Case {
        std::uint32_t mode;
        Colour expected;
        const char* name;
    };
    // Subtraction and Division start from the below colour: 0.5 - 0.25 = 0.25 and 0.5 / 0.25 = 2
    // in red. Results outside 0 to 1 are expected to survive when legacy is off, as in
    // AdditionMinusOne and Division.
    const Case cases[] = {
        {1, {0, 0, 0, 1}, "Zero"},
        {2, {0.25f, 0.5f, 0.75f, 1}, "Above"},
        {3, {0.5f, 0.5f, 0.25f, 1}, "Below"},
        {4, {0.75f, 1.0f, 1.0f, 1}, "Addition"},
        {5, {-0.25f, 0.0f, 0.0f, 1}, "AdditionMinusOne"},
        {6, {0.25f, 0.0f, -0.5f, 1}, "Subtraction"},
        {7, {0.25f, 0.0f, 0.5f, 1}, "Difference"},
        {8, {0.0625f, 0.0f, 0.25f, 1}, "Difference2"},
        {9, {0.015625f, 0.0f, 0.125f, 1}, "Difference3"},
        {10, {0.5f, 0.5f, 0.625f, 1}, "Exclusion"},
        {11, {0.25f, 0.5f, 0.25f, 1}, "Minimum"},
        {12, {0.5f, 0.5f, 0.75f, 1}, "Maximum"},
        {13, {0.125f, 0.25f, 0.1875f, 1}, "Multiplication"},
        {14, {2.0f, 1.0f, 1.0f / 3.0f, 1}, "Division"},
        {15, {2.0f / 3.0f, 1.0f, 1.0f, 1}, "Dodge"},
        {16, {0.0f, 0.0f, 0.0f, 1}, "Burn"},
        {17, {0.625f, 0.75f, 0.8125f, 1}, "Screen"},
        {18, {0.25f, 0.5f, 0.375f, 1}, "Overlay"},
        {19, {0.25f, 0.5f, 0.625f, 1}, "HardLight"},
        {20, {0.375f, 0.5f, 0.375f, 1}, "SoftLight"},
        // a x b = (0.5*0.25 - 0.75*0.5, 0.75*0.5 - 0.25*0.25, 0.25*0.5 - 0.5*0.5)
        {21, {-0.25f, 0.3125f, -0.125f, 1}, "CrossProduct"},
        // a.b = 0.125 + 0.25 + 0.1875 = 0.5625, a.a = 0.875, k = 9/14
        {22, {0.25f * 9 / 14, 0.5f * 9 / 14, 0.75f * 9 / 14, 1}, "Projection"},
        {23, {0.5f - 0.25f * 9 / 14, 0.5f - 0.5f * 9 / 14, 0.25f - 0.75f * 9 / 14, 1}, "Rejection"},
        {24, {0.5f * 9 / 14 - 0.5f, 9.0f / 14 - 0.5f, 1.5f * 9 / 14 - 0.25f, 1}, "Reflection"},
    };
    // Alpha mode 3 stays fixed so that only the colour mode changes. The tolerance covers the
    // quotients that float can't hold exactly.
    for (const Case& c : cases)
        expectNear(compose(3, c.mode, false, a, b), c.expected, 1e-6f, c.name);
    // Default, Above and Below are exact.
    EXPECT_EQ(compose(3, 0, false, a, b), a);
    EXPECT_EQ(compose(3, 2, false, a, b), a);
    EXPECT_EQ(compose(3, 3, false, a, b), b);
}

TEST(ComposeMaths, ColourMixesOnlyWhereTheBelowOperandIsPresent)
{
    // Multiplication of red (0.5 alpha) over a half-covered blue: the
    // mixed colour is (1 - 0.5) * (1, 0, 0) + 0.5 * (0, 0, 0) = (0.5, 0, 0).
    const Colour s{0.5f, 0.0f, 0.0f, 0.5f};
    // Divided by its alpha this is pure blue, which shares no channel with red, so the product of
    // the two is black.
    const Colour d{0.0f, 0.0f, 0.5f, 0.5f};
    // The result is premultiplied again by the above alpha: red 0.5 * 0.5 = 0.25, with alpha still
    // 0.5.
    EXPECT_EQ(mixAbove(13, false, s, d), (Colour{0.25f, 0.0f, 0.0f, 0.5f}));
    // Over nothing the above colour stays.
    EXPECT_EQ(mixAbove(13, false, s, Colour{}), s);
}

TEST(ComposeMaths, LegacyClampsOperandsAndBlend)
{
    // Each end of the range is crossed once. Blue shows that the operands are clamped first:
    // clamping just the sum, -1 + 0.5, would give 0 where legacy expects 0.5.
    const Colour a{2.0f, 0.5f, -1.0f, 1.0f};
    const Colour b{0.5f, 0.5f, 0.5f, 1.0f};
    // Addition: unclamped (2.5, 1, -0.5); legacy clamps the operands to (1, 0.5, 0)
    // and (0.5, 0.5, 0.5), then the sum (1.5, 1, 0.5) to (1, 1, 0.5).
    expectNear(compose(3, 4, false, a, b), {2.5f, 1.0f, -0.5f, 1.0f}, 0.0f, "plain");
    expectNear(compose(3, 4, true, a, b), {1.0f, 1.0f, 0.5f, 1.0f}, 0.0f, "legacy");
}

TEST(ComposeMaths, SharpnessSteepensCoverageAroundAHalf)
{
    struct Case {
        float coverage, sharpness, expected;
    };
    // For a sharpness between 0 and 1 the values follow (coverage - 0.5) / (1 - sharpness) + 0.5,
    // held to 0 to 1. Coverage 0.625 at 0.5 gives 0.125 / 0.5 + 0.5 = 0.75. Zero, negative and NaN
    // sharpness leave the coverage as it is, and the cases at 1 and above land on 0 or 1.
    const Case cases[] = {
        {0.25f, 0.0f, 0.25f}, {0.25f, -1.0f, 0.25f}, {0.25f, NAN, 0.25f}, {0.25f, 0.5f, 0.0f},
        {0.625f, 0.5f, 0.75f}, {0.5f, 0.75f, 0.5f},  {0.75f, 1.0f, 1.0f},  {0.25f, 2.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sharpen(c.coverage, c.sharpness), c.expected) << c.coverage << " " << c.sharpness;
}

} // namespace
