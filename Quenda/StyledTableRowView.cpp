/*
 * Draws a row's selection so that neighbouring selected rows merge, and passes the selected flag
 * down the view tree. The flag itself lives in the platform's row view; setSelected stores it
 * there first, then requests drawing and informs the subviews. Drawing asks the enclosing table
 * which adjacent rows are selected and rounds only the corners that face an unselected row or the
 * table's end.
 */
#include "Quenda/StyledTableRowView.hpp"

#include "Quenda/FocusAndSelection.hpp"
#include "Quenda/RoundedRect.hpp"
#include "Quenda/platform/BezierPath.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/TableView.hpp"

namespace Quenda {

using namespace Platform;

StyledTableRowView::StyledTableRowView(Rect frame) : TableRowView(frame) {
    requireMainThread("StyledTableRowView.init");
}

std::string& StyledTableRowView::reuseIdentifier() {
    static std::string identifier = "StyledTableRowView";
    return identifier;
}

std::shared_ptr<TableViewStyle> StyledTableRowView::tableViewStyle() const {
    return std::make_shared<TableViewStyle>();
}

StyledControlState StyledTableRowView::controlState() const {
    return isSelected() ? StyledControlState{StyledControlState::default_, StyledControlState::selected}
                        : StyledControlState::default_;
}

void StyledTableRowView::setSelected(bool selected) {
    requireMainThread("StyledTableRowView.setSelected");
    TableRowView::setSelected(selected);
    needsDisplay = true;
    // Hands down the flag as the platform now holds it, so this must follow the base call.
    setSubviewsSelected(*this, isSelected(), true);
}

// The flag goes to the whole subtree again, so the new subview matches the row without waiting for
// the next selection change.
void StyledTableRowView::didAddSubview(View*) {
    setSubviewsSelected(*this, isSelected(), true);
}

void StyledTableRowView::drawSelection(const Rect& dirtyRect) {
    const auto table = std::dynamic_pointer_cast<TableView>(superview());
    // The neighbours can be looked up only when the row's direct superview is a table.
    if (selectionHighlightStyle == selectionHighlightNone || !table) {
        TableRowView::drawSelection(dirtyRect);
        return;
    }
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const double inset = selectionHorizontalInset();
    const Rect b = bounds();
    // Only the sides are inset: a row 200 wide with an inset of 8 is filled from 8 to 192. The
    // full height is kept so that the fills of adjacent rows meet without a gap.
    const Rect r{{b.minX() + inset, b.minY()}, {b.width() - 2 * inset, b.height()}};
    const auto tableStyle = tableViewStyle();
    const ColorRef fill = controlState().contains(StyledControlState::selected)
                              ? tableStyle->selectedRowBackgroundColor()
                              : tableStyle->rowBackgroundColor();
    const std::ptrdiff_t row = table->rowForView(this);
    const auto& selected = table->selectedRowIndexes();
    const bool above = selected.contains(row - 1);
    const bool below = selected.contains(row + 1);
    const double radius = selectionCornerRadius;
    context->setFillColor(fill);
    // With rows 2, 3 and 4 selected and a radius of 3, row 2 gets {3, 3, 0, 0}, row 3 a plain
    // rectangle and row 4 {0, 0, 3, 3}. A row selected alone is rounded all round.
    if (above && below) {
        context->fill(r, CompositingOperation::sourceOver);
    } else if (above) {
        context->fillPath({roundedRect(r, {0, 0, radius, radius})});
    } else if (below) {
        context->fillPath({roundedRect(r, {radius, radius, 0, 0})});
    } else {
        BezierPath::roundedRect(r, radius, radius).fill();
    }
}

} // namespace Quenda
