/*
 * Checks how colours and their component numbers are written as text, and how alpha and RGBA
 * values are derived from components. A colour has an optional space name and optional components,
 * so the cases include each of them missing. The last test turns to the shared system colours,
 * which are reached through handles.
 */
#include "Quenda/Color.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Color, DebugDescription) {
    struct Case {
        Quenda::Color color;
        char const* expected;
    };
    // A missing name still leaves the colon and space in front. Missing and empty components print
    // alike, with two spaces between the brackets.
    Case const cases[] = {
        {{"sRGB", std::vector<double>{1, 1, 1, 1}}, "sRGB: [ 1.0, 1.0, 1.0, 1.0 ]"},
        {{"Generic Gray", std::vector<double>{0.5, 0.1}}, "Generic Gray: [ 0.5, 0.1 ]"},
        {{std::nullopt, std::vector<double>{0.25}}, ": [ 0.25 ]"},
        {{"P3", std::nullopt}, "P3: [  ]"},
        {{"P3", std::vector<double>{}}, "P3: [  ]"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.color.debugDescription(), c.expected);
    }
}

TEST(Color, DoubleDescription) {
    struct Case {
        double value;
        char const* expected;
    };
    // Numbers print with enough digits to read back the same value and keep a .0 when whole. The
    // exponent form starts below 0.0001 and at 1e16, and negative zero keeps its sign.
    Case const cases[] = {
        {1, "1.0"},          {0, "0.0"},
        {-0.0, "-0.0"},      {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {0.0001, "0.0001"},  {0.00001, "1e-05"},
        {1e15, "1000000000000000.0"}, {1e16, "1e+16"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Quenda::doubleDescription(c.value), c.expected) << c.expected;
    }
}

} // namespace

namespace {

TEST(Color, WithAlphaRgbaAndSharedSystemColours) {
    const Quenda::Color red = Quenda::Color::sRGB(1, 0, 0);
    EXPECT_EQ(red.withAlpha(0.25), (Quenda::Color{"sRGB", std::vector<double>{1, 0, 0, 0.25}}));
    // Without components there is no alpha to replace, so the colour comes back unchanged.
    EXPECT_EQ((Quenda::Color{"P3", std::nullopt}).withAlpha(0.5), (Quenda::Color{"P3", std::nullopt}));
    // Two components are read as grey and alpha, so 0.5 is repeated for red, green and blue. Three
    // components give no RGBA value at all.
    EXPECT_EQ((Quenda::Color{"Grey", std::vector<double>{0.5, 0.75}}).rgba(),
              (std::array<double, 4>{0.5, 0.5, 0.5, 0.75}));
    EXPECT_EQ((Quenda::Color{"P3", std::vector<double>{0.5, 0.5, 0.5}}).rgba(), std::nullopt);

    EXPECT_EQ(Quenda::SystemColors::clear(), Quenda::SystemColors::clear());
    EXPECT_EQ(Quenda::SystemColors::clear()->rgba(), (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Quenda::SystemColors::secondaryLabel()->rgba(), (std::array<double, 4>{0, 0, 0, 0.5}));
    // The result must be a different handle from the shared white, so changing the alpha never
    // touches the colour other callers hold.
    const Quenda::ColorRef faded = Quenda::withAlpha(Quenda::SystemColors::white(), 0.9);
    EXPECT_NE(faded, Quenda::SystemColors::white());
    EXPECT_EQ(faded->rgba(), (std::array<double, 4>{1, 1, 1, 0.9}));
}

} // namespace
