/*
 * Checks how a cell's separate flags are folded into one control state value. Three functions are
 * compared: one for cells in general, one for a plain enabled and highlighted pair, and one for
 * button cells. They differ in how they treat a disabled, highlighted control and in when the on
 * and mixed bits appear.
 */
#include "Quenda/Selectable.hpp"

#include <gtest/gtest.h>

using namespace Quenda;

namespace {

// Supplies both optional interfaces on one cell, with plain fields that a case can set directly.
struct Marked : Platform::Cell, Selectable, Validating {
    bool selected = false;
    bool valid = true;
    [[nodiscard]] bool isSelected() const override { return selected; }
    void setSelected(bool s) override { selected = s; }
    [[nodiscard]] bool isValid() const override { return valid; }
};

} // namespace

TEST(Selectable, CellControlStateFollowsTheCellsFlags) {
    struct Case {
        int state;
        bool enabled;
        bool highlighted;
        bool selected;
        bool valid;
        std::int64_t expected;
    };
    // Each flag adds its own bit to 0x01. A mixed, disabled, invalid cell gives 0x40 + 0x02 + 0x80
    // + 0x01 = 0xC3. Disabled suppresses highlighted, hence 0x03 and not 0x0B, and a state of 2
    // adds nothing.
    const Case cases[] = {
        {0, true, false, false, true, 0x01},  {1, true, false, false, true, 0x21},
        {-1, true, false, false, true, 0x41}, {0, false, true, false, true, 0x03},
        {0, true, true, false, true, 0x09},   {-1, false, false, false, false, 0xC3},
        {1, true, false, true, true, 0x25},   {2, true, false, false, true, 0x01},
    };
    for (const Case& c : cases) {
        Marked cell;
        cell.state = c.state;
        cell.isEnabled = c.enabled;
        cell.isHighlighted = c.highlighted;
        cell.selected = c.selected;
        cell.valid = c.valid;
        EXPECT_EQ(cellControlState(cell).rawValue, c.expected) << c.state << c.enabled << c.highlighted;
    }
}

TEST(Selectable, APlainCellIsNeitherSelectedNorInvalid) {
    Platform::Cell cell;
    cell.state = 1;
    EXPECT_EQ(cellControlState(cell).rawValue, 0x21);
}

TEST(Selectable, TheEnabledHighlightedRuleHighlightsDisabledViewsToo) {
    EXPECT_EQ(enabledHighlightedState(true, false).rawValue, 0x01);
    EXPECT_EQ(enabledHighlightedState(false, false).rawValue, 0x03);
    EXPECT_EQ(enabledHighlightedState(true, true).rawValue, 0x09);
    // Unlike cellControlState, both bits survive here: 0x01 + 0x02 + 0x08.
    EXPECT_EQ(enabledHighlightedState(false, true).rawValue, 0x0B);
}

TEST(Selectable, AButtonCellShowsOnAndMixedOnlyWhenItShowsItsState) {
    Platform::ButtonCell cell;
    cell.state = 1;
    EXPECT_EQ(buttonCellControlState(cell).rawValue, 0x01);
    // Without this mask the on state is left out, which is why the same cell gave 0x01 above.
    cell.showsStateBy = Platform::ButtonCell::contentsCellMask;
    EXPECT_EQ(buttonCellControlState(cell).rawValue, 0x21);
    cell.state = -1;
    cell.isEnabled = false;
    cell.isHighlighted = true;
    EXPECT_EQ(buttonCellControlState(cell).rawValue, 0x43);
}
