/*
 * Checks that table cells built through make run their setupView exactly once, for the plain and
 * the styled base class. The two test cells add a label and count their set-ups, so a missed or
 * repeated call shows in both the counter and the subviews. A base-class constructor cannot reach
 * a derived override in C++, so the set-up has to run once the whole cell exists.
 */
#include "Quenda/XiblessTableCellView.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

// Cells that add one subview in their set-up, noting what they saw then.
class OneLabelCell : public XiblessTableCellView {
public:
    using XiblessTableCellView::XiblessTableCellView;
    int setups = 0;
    void setupView() override {
        ++setups;
        addSubview(View::make<TextField>());
    }
};

class StyledOneLabelCell : public XiblessStyledTableCellView {
public:
    using XiblessStyledTableCellView::XiblessStyledTableCellView;
    int setups = 0;
    // Starts as true, so the false read later can only have been written by setupView.
    bool selectedAtSetup = true;
    void setupView() override {
        ++setups;
        // Reads the selection during set-up, which requires the styled base class to have its
        // state ready by then.
        selectedAtSetup = isSelected();
        addSubview(View::make<TextField>());
    }
};

} // namespace

TEST(XiblessTableCellView, SetUpRunsOnceWhenMadeWithAFrame) {
    const Rect frame{{0, 0}, {120, 17}};
    auto plain = XiblessTableCellView::make<OneLabelCell>(frame);
    EXPECT_EQ(plain->setups, 1);
    EXPECT_EQ(plain->subviews().size(), 1u);
    EXPECT_EQ(plain->frame(), frame);
    // The zero frame too.
    auto zero = XiblessTableCellView::make<OneLabelCell>();
    EXPECT_EQ(zero->setups, 1);
    EXPECT_EQ(zero->subviews().size(), 1u);
    // The base classes add nothing.
    EXPECT_TRUE(XiblessTableCellView::make()->subviews().empty());
    EXPECT_TRUE(XiblessStyledTableCellView::make()->subviews().empty());
}

TEST(XiblessStyledTableCellView, SetUpSeesTheBaseStateNotSelected) {
    auto cell = XiblessStyledTableCellView::make<StyledOneLabelCell>(Rect{{0, 0}, {120, 17}});
    EXPECT_EQ(cell->setups, 1);
    EXPECT_FALSE(cell->selectedAtSetup);
    EXPECT_EQ(cell->subviews().size(), 1u);
    EXPECT_EQ(cell->controlState().rawValue, 1);
}
