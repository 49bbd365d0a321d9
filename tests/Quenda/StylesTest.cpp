/*
 * Pins the fonts and colours that the controls draw with. Comparing the references themselves
 * checks identity, that is, whether two members share one object, while comparing what they point
 * to checks the value. Both matter, because some members hand out one lasting object and others
 * build a new one at each read.
 */
#include "Quenda/Styles.hpp"

#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using Quenda::Testing::asset;

TEST(Styles, FontsHaveTheirSizesAndWeights) {
    struct Case {
        // A reference, not a copy. Should an accessor return by value, the braces of the array
        // below would keep that temporary alive as long as the array.
        const Platform::FontRef& font;
        double size;
        // Zero for the plain fonts and 0.23 for the medium ones, compared exactly.
        double weight;
        bool monospacedDigits;
    };
    const Case cases[] = {
        {Styles::BaseStyles::font10(), 10, 0, false},
        {Styles::BaseStyles::monospacedDigitFont10(), 10, 0, true},
        {Styles::BaseStyles::mediumFont10(), 10, 0.23, false},
        {Styles::BaseStyles::mediumFont12(), 12, 0.23, false},
        {Styles::BaseStyles::font12(), 12, 0, false},
        {Styles::BaseStyles::mediumFont14(), 14, 0.23, false},
        {Styles::BaseStyles::mediumFont20(), 20, 0.23, false},
    };
    for (const Case& c : cases) {
        // Stops before the lines below would dereference a null font.
        ASSERT_TRUE(c.font);
        EXPECT_EQ(c.font->pointSize(), c.size);
        EXPECT_EQ(c.font->weight(), c.weight);
        EXPECT_EQ(c.font->hasMonospacedDigits(), c.monospacedDigits);
    }
}

TEST(Styles, MembersDefinedAsAnotherHoldItsObject) {
    // Compares objects, not values: a second font of equal size and weight would fail here.
    EXPECT_EQ(Styles::Control::font(), Styles::BaseStyles::font10());
    EXPECT_EQ(Styles::OutlineHeader::font(), Styles::BaseStyles::mediumFont12());
    EXPECT_EQ(Styles::OutlineRow::font(), Styles::BaseStyles::monospacedDigitFont10());
    EXPECT_EQ(Styles::TableView::font(), Styles::BaseStyles::mediumFont10());
    EXPECT_EQ(Styles::TableRow::selectedFont(), Styles::BaseStyles::mediumFont10());
    EXPECT_EQ(Styles::TableGroupRow::font(), Styles::BaseStyles::font10());
    EXPECT_EQ(Styles::PropertiesTab::font(), Styles::BaseStyles::mediumFont12());
    // Reading a member twice gives the same object, in contrast to the members of the last test.
    EXPECT_EQ(Styles::Control::textColor(), Styles::Control::textColor());
}

TEST(Styles, ColoursAreTheirAssets) {
    struct Case {
        const ColorRef& color;
        const char* name;
    };
    const Case cases[] = {
        {Styles::Control::textColor(), "Grey 85%"},
        {Styles::Control::disabledTextColor(), "Grey 40%"},
        {Styles::Control::invalidTextColor(), "Grey 100%"},
        {Styles::Control::invalidBackgroundColor(), "Error"},
        {Styles::Control::highlightedTextColor(), "Grey 50%"},
        {Styles::Control::placeholderTextColor(), "Grey 20%"},
        {Styles::Control::invalidFocusRingColor(), "Error"},
        {Styles::ScrollView::backgroundColor(), "Background/Darker"},
        {Styles::TableHeader::backgroundColor(), "Background/Darkest"},
        {Styles::TableRow::textColor(), "Grey 70%"},
        {Styles::Label::textColor(), "Grey 60%"},
        {Styles::Label::disabledTextColor(), "Grey 30%"},
        {Styles::TextInput::invalidTextColor(), "Error"},
        {Styles::TextInput::accentedIconTintColor(), "Tarvo/Blue"},
        {Styles::TextInput::placeholderTextColor(), "Grey 50%"},
        {Styles::PropertiesTab::selectedTextColor(), "Grey 85%"},
        {Styles::Window::backgroundColor(), "Background/Normal"},
    };
    // Both sides are colour values here, and the asset's name is printed when they differ, since
    // the loop hides which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(*c.color, asset(c.name)) << c.name;
    // These two are compared with components instead of an asset: one fully transparent, the other
    // white at 0.9 opacity.
    EXPECT_EQ(*Styles::Control::textBackgroundColor(), Color::sRGB(0, 0, 0, 0));
    EXPECT_EQ(*Styles::TextInput::accentedTextColor(), Color::sRGB(1, 1, 1, 0.9));
    // Not dereferenced like the others, as this member is a colour itself. It matches the label's
    // text colour in the table above.
    EXPECT_EQ(Styles::Label::swiftUITextColor(), asset("Grey 60%"));
}

TEST(Styles, NewEachReadMembersAreFreshObjects) {
    // Both results are held at once, so the comparison is between two living objects and can't be
    // upset by a reused address.
    const ColorRef a = Styles::TableView::selectedRowBackgroundColor();
    const ColorRef b = Styles::TableView::selectedRowBackgroundColor();
    EXPECT_NE(a, b);
    // New at each read, yet the value is still the asset's.
    EXPECT_EQ(*a, asset("Highlight/System"));
    EXPECT_NE(Styles::TextInput::selectedBackgroundColor(), Styles::TextInput::selectedBackgroundColor());
    EXPECT_NE(Styles::selectionHighlightColor(), Styles::selectionHighlightColor());
}
