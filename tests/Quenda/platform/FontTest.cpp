/*
 * Checks face selection, scaled metrics and line measurement against the Liberation Sans faces the
 * system font resolves to.
 */
#include "Quenda/platform/Font.hpp"

#include "../../text/TestFonts.hpp"

#include <gtest/gtest.h>

using Quenda::Platform::Font;

TEST(Font, SystemFontsByWeightWithTheFacesMetrics) {
    const auto regular = Font::systemFont(10);
    EXPECT_EQ(regular->postScriptName(), "LiberationSans");
    EXPECT_EQ(regular->pointSize(), 10);
    EXPECT_FALSE(regular->hasMonospacedDigits());
    EXPECT_EQ(Font::systemFont(10, Font::semibold)->postScriptName(), "LiberationSans-Bold");
    // Medium still uses the regular face, while semibold already switches to bold; a size of 0
    // stands for 12 points.
    EXPECT_EQ(Font::systemFont(10, Font::medium)->postScriptName(), "LiberationSans");
    EXPECT_EQ(Font::systemFont(0)->pointSize(), 12);
    // hhea ascender 1854 and descender -434 of 2048 units.
    EXPECT_NEAR(regular->ascender(), 9.052734375, 1e-12);
    // Metrics scale as units / 2048 * size, and the descender stays negative.
    EXPECT_NEAR(regular->descender(), -2.119140625, 1e-12);
    EXPECT_TRUE(Font::monospacedDigitSystemFont(11, Font::bold)->hasMonospacedDigits());
}

TEST(Font, MeasuresOneLineOfText) {
    const auto font = Font::monospacedDigitSystemFont(10);
    // Every digit advances 1139 of 2048 units.
    const Quenda::Size zeros = font->measure("0000");
    EXPECT_NEAR(zeros.width, 4 * 1139 / 2048.0 * 10, 1e-9);
    EXPECT_NEAR(font->measure("1111").width, zeros.width, 1e-9);
    // The descender's depth is added to the ascender: 2288 / 2048 * 10 is about 11.17 points.
    EXPECT_NEAR(zeros.height, (1854 + 434) / 2048.0 * 10, 1e-9);
    EXPECT_EQ(font->measure("").width, 0);
    // The plain font kerns the pair "11" tighter.
    EXPECT_LT(Font::systemFont(10)->measure("1111").width, zeros.width - 1);
}
