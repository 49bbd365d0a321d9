#pragma once

// The row view of the kit's tables. It draws its selection as a fill kept
// clear of the row's sides, whose rounded corners join those of the
// selected rows above and below, so that a run of selected rows reads as
// one rounded block; and it hands its selected flag down to its selectable
// subviews (cell views, and through them their labels), also to a subview
// added while the row is selected.
//
//   auto row = View::make<StyledTableRowView>();
//   table->setRowView(2, row);
//   table->selectRowIndexes({2}, false);   // row 2's cells and labels show as selected

#include "Quenda/BaseStyle.hpp"
#include "Quenda/Selectable.hpp"
#include "Quenda/TableViewStyle.hpp"
#include "Quenda/platform/TableRowView.hpp"

#include <memory>
#include <string>

namespace Quenda {

class StyledTableRowView : public Platform::TableRowView, public StyledControl<BaseStyle>, public Selectable {
public:
    explicit StyledTableRowView(Rect frame = {});

    // The identifier callers make row views by: "StyledTableRowView"
    // unless replaced.
    [[nodiscard]] static std::string& reuseIdentifier();

    // The table style.
    [[nodiscard]] std::shared_ptr<BaseStyle> style() const override { return tableViewStyle(); }
    // A new table style at every request, so its values are the defaults.
    [[nodiscard]] virtual std::shared_ptr<TableViewStyle> tableViewStyle() const;

    [[nodiscard]] virtual double selectionHorizontalInset() const { return selectionHorizontalInset_; }
    virtual void setSelectionHorizontalInset(double inset) { selectionHorizontalInset_ = inset; }
    const double selectionCornerRadius = 3;

    // Default, with selected while the row is selected.
    [[nodiscard]] StyledControlState controlState() const override;

    // The platform's selected flag.
    [[nodiscard]] bool isSelected() const override { return TableRowView::isSelected(); }
    // The platform's, drawn again, the flag down to the selectable
    // subviews and theirs.
    void setSelected(bool selected) override;
    // The row's flag down to its selectable subviews and theirs.
    void didAddSubview(Platform::View* subview) override;
    // The joined rounded fill; the platform's outside a table or without a
    // highlight style.
    void drawSelection(const Rect& dirtyRect) override;

private:
    double selectionHorizontalInset_ = 8;
};

} // namespace Quenda
