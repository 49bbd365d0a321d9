/*
 * Checks the images, colours and measures of the text field, header, search field and label
 * styles. Each case passes a raw state value to several styles or getters, which shows which bit
 * wins when more than one is set.
 */
#include "Quenda/TextFieldCellStyle.hpp"

#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using Quenda::Testing::asset;
using Quenda::Testing::nameOf;
using Quenda::Testing::valueOf;
using State = StyledControlState;

TEST(TextFieldCellStyle, BezelImagesFollowFocusAndValidity) {
    struct Case {
        std::int64_t state;
        const char* field;
        const char* header;
        const char* search;
    };
    // Bit 0x10 brings the focus image and 0x80 the error image. With both set, as in 0x91, the
    // error wins, except in the search field, which has no error image here: it shows focus for
    // 0x91 and its plain image for 0x81.
    const Case cases[] = {
        {0x11, "qui-textfield-focus", "qui-textfield-focus", "qui-searchfield-focus"},
        {0x91, "qui-textfield-error", "qui-textfield-error", "qui-searchfield-focus"},
        {0x81, "qui-textfield-error", "qui-textfield-error", "qui-searchfield"},
        {0x03, "qui-textfield", "qui-textfield-tableheader", "qui-searchfield"},
    };
    const TextFieldCellStyle field;
    const HeaderTextFieldStyle header;
    const SearchFieldCellStyle search;
    for (const Case& c : cases) {
        // The state is printed in decimal on failure, so 0x91 appears as 145.
        EXPECT_EQ(nameOf(field.bezelImageFor(State(c.state))), c.field) << c.state;
        EXPECT_EQ(nameOf(header.bezelImageFor(State(c.state))), c.header) << c.state;
        EXPECT_EQ(nameOf(search.bezelImageFor(State(c.state))), c.search) << c.state;
    }
}

TEST(TextFieldCellStyle, LabelsHaveNoImages) {
    const TextLabelCellStyle label;
    const TableRowLabelCellStyle row;
    const TableGroupLabelCellStyle group;
    // Runs through all 256 combinations of the low eight bits, so no single state can bring an
    // image back.
    for (std::int64_t raw = 0; raw <= 0xFF; ++raw) {
        EXPECT_EQ(label.bezelImageFor(State(raw)), nullptr);
        EXPECT_EQ(row.bezelImageFor(State(raw)), nullptr);
    }
    EXPECT_EQ(label.padding(), EdgeInsets{});
    EXPECT_EQ(valueOf(label.textColor()), asset("Grey 60%"));
    EXPECT_EQ(valueOf(label.disabledTextColor()), asset("Grey 30%"));
    EXPECT_EQ(valueOf(row.textColor()), asset("Grey 70%"));
    EXPECT_TRUE(row.font()->hasMonospacedDigits());
    EXPECT_EQ(row.selectedFont()->weight(), 0.23);
    EXPECT_EQ(group.alignmentRectInsets(), (EdgeInsets{0, 2, 0, 2}));
    EXPECT_EQ(valueOf(group.textColor()), asset("Grey 50%"));
}

TEST(TextFieldCellStyle, ColoursOfAField) {
    const TextFieldCellStyle field;
    struct Case {
        std::int64_t state;
        const char* text;
    };
    // Bit 0x02 outranks the error: 0x83 gives Grey 40%, while 0x81, the same without 0x02, gives
    // the error colour. Bit 0x08 in 0x09 lifts the plain Grey 85% to 100%.
    const Case cases[] = {{0x09, "Grey 100%"}, {0x83, "Grey 40%"}, {0x81, "Error"}, {0x01, "Grey 85%"}};
    for (const Case& c : cases)
        EXPECT_EQ(valueOf(field.textColorFor(State(c.state))), asset(c.text)) << c.state;
    EXPECT_EQ(valueOf(field.backgroundColorFor(State(0x81))), asset("Error"));
    EXPECT_EQ(valueOf(field.backgroundColor()), asset("Background/Normal"));
    EXPECT_EQ(valueOf(field.placeholderTextColor()), asset("Grey 50%"));
    EXPECT_EQ(field.padding(), (EdgeInsets{2, 6, 2, 6}));
    EXPECT_EQ(field.edgeInsets(), (EdgeInsets{2, 2, 2, 2}));
    // Each field style has a selection colour of its own.
    EXPECT_NE(field.selectedBackgroundColor(), TextFieldCellStyle().selectedBackgroundColor());
}
