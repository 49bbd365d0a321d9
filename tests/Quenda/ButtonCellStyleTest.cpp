/*
 * Pins which image names, colours and insets the button family of cell styles gives for packed
 * control states. The first two tests walk tables: a row holds raw state bits, the lookup takes
 * them as a StyledControlState, and the resulting name is compared as text. The last two check
 * fixed properties, partly by comparing one property of a style with another of the same style.
 */
#include "Quenda/ButtonCellStyle.hpp"

#include "Quenda/Styles.hpp"

#include "StyleTesting.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Quenda;
using Quenda::Testing::asset;
using Quenda::Testing::nameOf;
using Quenda::Testing::valueOf;
using State = StyledControlState;

TEST(ButtonCellStyle, BezelLookupsOfEachStyle) {
    struct Case {
        const char* label;
        // Returning the base pointer sends the lookup through ControlStyle, so a derived style
        // must give its own names to a caller that does not know its type.
        std::function<std::shared_ptr<ControlStyle>()> make;
        std::int64_t state;
        const char* expected;
    };
    const auto button = [] { return std::make_shared<ButtonCellStyle>(); };
    // By the labels, 0x21 is on, 0x09 pressed, 0x29 both at once and 0x03 disabled. The pop-up
    // gives qui-popup-down for 0x29 but falls back to plain qui-popup for 0x21, so being on does
    // not change its bezel by itself.
    const Case cases[] = {
        {"button default", button, 0x01, "qui-button"},
        {"button on", button, 0x21, "qui-button-selected"},
        {"button pressed", button, 0x09, "qui-button-down"},
        {"back pressed", [] { return std::make_shared<BackButtonCellStyle>(); }, 0x09, "organiser-navbar-back-down"},
        {"back default", [] { return std::make_shared<BackButtonCellStyle>(); }, 0x01, "organiser-navbar-back"},
        {"corner on", [] { return std::make_shared<CornerButtonCellStyle>(); }, 0x21, "qui-button-selected"},
        {"tool on", [] { return std::make_shared<ToolButtonCellStyle>(); }, 0x21, "corner-tool-background-selected"},
        {"tool pressed", [] { return std::make_shared<ToolButtonCellStyle>(); }, 0x09, "corner-tool-background-down"},
        {"check box keeps the button table", [] { return std::make_shared<CheckBoxCellStyle>(); }, 0x01, "qui-button"},
        {"combo box", [] { return std::make_shared<ComboBoxStyle>(); }, 0x01, "qui-button"},
        {"pop-up on and pressed", [] { return std::make_shared<PopUpButtonCellStyle>(); }, 0x29, "qui-popup-down"},
        {"pop-up disabled", [] { return std::make_shared<PopUpButtonCellStyle>(); }, 0x03, "qui-popup"},
        {"pop-up on falls back", [] { return std::make_shared<PopUpButtonCellStyle>(); }, 0x21, "qui-popup"},
        {"pop-down", [] { return std::make_shared<StyledPopDownButtonCellStyle>(); }, 0x09, "qui-popdown-down"},
        {"tool pop-up", [] { return std::make_shared<ToolPopUpButtonCellStyle>(); }, 0x01, "qui-popup-tool"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameOf(c.make()->bezelImageFor(State(c.state))), c.expected) << c.label;
}

TEST(ButtonCellStyle, CheckMarkImages) {
    struct Case {
        std::int64_t state;
        const char* checkBox;
        const char* favourite;
    };
    // The favourite column shows a full star just for the rows that contain 0x20, so the mixed
    // states 0x41 and 0x45 get the empty one. 0x45 and 0x09 share no bit but 0x01, yet both give a
    // check box image ending in -down.
    const Case cases[] = {
        {0x29, "qui-checkbox-on-down", "organiser-icon-star"},
        {0x03, "qui-checkbox", "organiser-icon-star-empty"},
        {0x45, "qui-checkbox-mixed-down", "organiser-icon-star-empty"},
        {0x21, "qui-checkbox-on", "organiser-icon-star"},
        {0x09, "qui-checkbox-down", "organiser-icon-star-empty"},
        {0x41, "qui-checkbox-mixed", "organiser-icon-star-empty"},
    };
    // The same two objects answer every row, so an answer must not depend on the states asked for
    // earlier.
    const CheckBoxCellStyle checkBox;
    const FavouriteCheckBoxCellStyle favourite;
    for (const Case& c : cases) {
        EXPECT_EQ(nameOf(checkBox.buttonImageFor(State(c.state))), c.checkBox) << c.state;
        EXPECT_EQ(nameOf(favourite.buttonImageFor(State(c.state))), c.favourite) << c.state;
    }
}

TEST(ButtonCellStyle, DefaultsOfTheFamily) {
    const ButtonCellStyle button;
    EXPECT_EQ(button.font(), Styles::BaseStyles::mediumFont10());
    EXPECT_EQ(valueOf(button.backgroundColor()), Color::sRGB(0, 0, 0, 0));
    EXPECT_EQ(button.imageEdgeInsets(), EdgeInsets{});
    const ToolButtonCellStyle tool;
    // The first and third insets cancel out, so they shift the image by one without changing its
    // height.
    EXPECT_EQ(tool.imageEdgeInsets(), (EdgeInsets{-1, 0, 1, 0}));
    const CheckBoxCellStyle checkBox;
    // Highlighting and selecting leave the check box looking as it does at rest, which is why its
    // properties are compared with each other and not with fixed colours.
    EXPECT_EQ(checkBox.textColorFor(State::highlighted), checkBox.textColor());
    EXPECT_EQ(checkBox.highlightedBackgroundColor(), checkBox.textBackgroundColor());
    EXPECT_EQ(checkBox.selectedBackgroundColor(), checkBox.textBackgroundColor());
}

TEST(ButtonCellStyle, PopUpInsetsAndSelectedText) {
    struct Case {
        std::shared_ptr<ButtonCellStyle> style;
        EdgeInsets alignment;
        EdgeInsets edges;
        EdgeInsets title;
    };
    // The first three styles share alignment and edge insets and differ in the title insets alone;
    // the tool pop-up has its own values for all three.
    const Case cases[] = {
        {std::make_shared<ComboBoxStyle>(), {3, 2, 3, 2}, {3, 0, 2, 12}, {3, 7, 2, 0}},
        {std::make_shared<PopUpButtonCellStyle>(), {3, 2, 3, 2}, {3, 0, 2, 12}, {0, 0, 0, 0}},
        {std::make_shared<StyledPopDownButtonCellStyle>(), {3, 2, 3, 2}, {3, 0, 2, 12}, {0, -6, 0, 0}},
        {std::make_shared<ToolPopUpButtonCellStyle>(), {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 4, 0, 14}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.style->alignmentRectInsets(), c.alignment);
        EXPECT_EQ(c.style->edgeInsets(), c.edges);
        EXPECT_EQ(c.style->titleEdgeInsets(), c.title);
        EXPECT_EQ(valueOf(c.style->textColorFor(State::selected)), asset("Grey 85%"));
    }
}
