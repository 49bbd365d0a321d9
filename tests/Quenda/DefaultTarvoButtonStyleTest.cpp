/*
 * Checks the appearance that two button styles build for a pressed and an unpressed button. Both
 * choose the colour and background by the pressed state; only the first also looks at whether it
 * is enabled.
 */
#include "Quenda/DefaultTarvoButtonStyle.hpp"

#include "Quenda/NamedAssets.hpp"

#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using Quenda::Testing::asset;

TEST(DefaultTarvoButtonStyle, BodiesByPressedAndEnabled) {
    struct Case {
        bool enabled;
        bool pressed;
        const char* colour;
        double opacity;
        const Platform::Image* background;
    };
    // The two inputs act separately: pressed picks the grey and the image, enabled picks only the
    // opacity. A disabled pressed button is thus "Grey 50%" on the down image at opacity 0.5.
    const Case cases[] = {
        {false, true, "Grey 50%", 0.5, &QDImages::buttonDown()},
        {true, true, "Grey 50%", 1.0, &QDImages::buttonDown()},
        {true, false, "Grey 85%", 1.0, &QDImages::button()},
        {false, false, "Grey 85%", 0.5, &QDImages::button()},
    };
    for (const Case& c : cases) {
        DefaultTarvoButtonStyle style;
        style.isEnabled = c.enabled;
        const ButtonAppearance look = style.makeBody(c.pressed);
        EXPECT_EQ(look.foregroundColor, asset(c.colour));
        EXPECT_EQ(look.foregroundOpacity, c.opacity);
        // Backgrounds are compared by address, so a style must hand out the shared image and not a
        // copy.
        EXPECT_EQ(look.background, c.background);
        EXPECT_EQ(look.font->pointSize(), 11);
        EXPECT_EQ(look.font->weight(), 0);
        EXPECT_EQ(look.design, FontDesign::standard);
        EXPECT_EQ(look.height, 24);
        EXPECT_EQ(look.horizontalPadding, -2);
    }
    EXPECT_TRUE(DefaultTarvoButtonStyle{}.isEnabled);
}

TEST(DefaultTarvoButtonStyle, TheOtherStyleIgnoresEnabling) {
    const DravikButtonStyle style;
    // The height, padding and images match the first style, while the font is larger, heavier and
    // rounded.
    const ButtonAppearance pressed = style.makeBody(true);
    EXPECT_EQ(pressed.foregroundColor, asset("Grey 50%"));
    EXPECT_EQ(pressed.foregroundOpacity, 1.0);
    EXPECT_EQ(pressed.background, &QDImages::buttonDown());
    EXPECT_EQ(pressed.font->pointSize(), 12);
    EXPECT_EQ(pressed.font->weight(), 0.4);
    EXPECT_EQ(pressed.design, FontDesign::rounded);
    const ButtonAppearance plain = style.makeBody(false);
    EXPECT_EQ(plain.foregroundColor, asset("Grey 85%"));
    EXPECT_EQ(plain.background, &QDImages::button());
    EXPECT_EQ(plain.height, 24);
    EXPECT_EQ(plain.horizontalPadding, -2);
}
