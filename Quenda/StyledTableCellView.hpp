#pragma once

// The cell view of the kit's tables. It keeps a selected flag of its own
// (set by its row view), colours its text field by the table style for its
// state and hands the flag on to its selectable subviews. Reused or given a
// new object value, its text field is emptied until the caller fills it.
//
//   auto cell = View::make<StyledTableCellView>(Rect{{0, 0}, {120, 17}});
//   cell->addSubview(label);
//   cell->setTextField(label);
//   cell->setSelected(true);               // the label in the selected text colour

#include "Quenda/BaseStyle.hpp"
#include "Quenda/Selectable.hpp"
#include "Quenda/TableViewStyle.hpp"
#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/TableCellView.hpp"

#include <memory>

namespace Quenda {

class StyledTableCellView : public Platform::TableCellView, public StyledControl<TableViewStyle>, public Selectable {
public:
    explicit StyledTableCellView(Rect frame = {});

    // The one table style of all cell views, made on first use.
    [[nodiscard]] static std::shared_ptr<TableViewStyle> classStyle();
    [[nodiscard]] std::shared_ptr<TableViewStyle> style() const override { return classStyle(); }
    // Default, with selected while selected.
    [[nodiscard]] StyledControlState controlState() const override;
    // Among the subviews of the row view holding the cell, the first
    // button tagged 1000 (the kit's disclosure buttons); none without.
    [[nodiscard]] virtual std::shared_ptr<Platform::Button> disclosureButton() const;

    [[nodiscard]] bool isSelected() const override { return isSelected_; }
    // Always, also for the same value: stored, the text field recoloured,
    // the flag down to the selectable subviews and theirs.
    void setSelected(bool selected) override;

    // The platform's, then the text field emptied and recoloured.
    void prepareForReuse() override;
    // The platform's, then prepareForReuse, then the intrinsic size
    // invalidated.
    void setObjectValue(Platform::ObjectRef value) override;
    // With a text field: as wide as the field reaches (its x and intrinsic
    // width, less the alignment insets), no intrinsic height.
    [[nodiscard]] Size intrinsicContentSize() const override;

private:
    void recolorTextField();
    bool isSelected_ = false;
};

} // namespace Quenda
