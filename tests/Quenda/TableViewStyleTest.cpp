/*
 * Checks which colours, font and bezel images freshly made table and outline styles answer. The
 * raw state goes in through StyledControlState, and the colour that comes back is compared either
 * with another getter of the same style or, through valueOf, with a named asset.
 */
#include "Quenda/TableViewStyle.hpp"

#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using Quenda::Testing::asset;
using Quenda::Testing::valueOf;
using State = StyledControlState;

TEST(TableViewStyle, RowColoursFollowTheSelection) {
    const TableViewStyle style;
    // 0x07 and 0x09 share only bit 0x01, so the selected colour has to come from 0x02 or 0x04, and
    // 0x08 must not bring it.
    EXPECT_EQ(style.rowBackgroundColorFor(State(0x07)), style.selectedRowBackgroundColor());
    EXPECT_EQ(style.rowBackgroundColorFor(State(0x09)), style.rowBackgroundColor());
    EXPECT_EQ(valueOf(style.selectedRowBackgroundColor()), asset("Highlight/System"));
    EXPECT_EQ(valueOf(style.headerBackgroundColor()), asset("Background/Darkest"));
}

TEST(TableViewStyle, AFreshStyleDefaults) {
    const OutlineViewStyle style;
    EXPECT_EQ(valueOf(style.backgroundColorFor(State::default_)), asset("Background/Darker"));
    EXPECT_EQ(style.backgroundColor(), style.rowBackgroundColor());
    EXPECT_EQ(valueOf(style.textColor()), asset("Grey 70%"));
    EXPECT_EQ(valueOf(style.selectedTextColor()), asset("Grey 100%"));
    EXPECT_EQ(style.font()->pointSize(), 10);
    EXPECT_TRUE(style.bezelImages().empty());
}

TEST(TableViewStyle, TwoStylesDoNotShareTheirSelectionColour) {
    TableViewStyle a;
    const TableViewStyle b;
    // The references differ although both colours start with the same asset value, so this
    // compares objects, not values.
    EXPECT_NE(a.selectedRowBackgroundColor(), b.selectedRowBackgroundColor());
    a.setSelectedRowBackgroundColor(makeColorRef(Color::sRGB(1, 0, 0)));
    EXPECT_EQ(valueOf(b.selectedRowBackgroundColor()), asset("Highlight/System"));
}
