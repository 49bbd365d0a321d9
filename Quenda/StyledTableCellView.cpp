/*
 * Keeps a table cell's text field coloured for its selection and reports a width that fits that
 * field. Selecting the cell, reusing it and giving it a new value all go through one recolouring
 * step, which does nothing when there is no text field.
 */
#include "Quenda/StyledTableCellView.hpp"

#include "Quenda/FocusAndSelection.hpp"
#include "Quenda/platform/MainThread.hpp"


namespace Quenda {

using namespace Platform;

StyledTableCellView::StyledTableCellView(Rect frame) : TableCellView(frame) {
    requireMainThread("StyledTableCellView.init");
}

std::shared_ptr<TableViewStyle> StyledTableCellView::classStyle() {
    static const std::shared_ptr<TableViewStyle> style = std::make_shared<TableViewStyle>();
    return style;
}

StyledControlState StyledTableCellView::controlState() const {
    return isSelected_ ? StyledControlState{StyledControlState::default_, StyledControlState::selected}
                       : StyledControlState::default_;
}

// Searches the direct subviews of the cell's superview, not the cell's own, and takes the first
// button tagged 1000; a cell without a superview gets null.
std::shared_ptr<Button> StyledTableCellView::disclosureButton() const {
    const ViewRef row = superview();
    if (!row)
        return nullptr;
    for (const ViewRef& subview : row->subviews()) {
        if (auto button = std::dynamic_pointer_cast<Button>(subview); button && button->tag() == 1000)
            return button;
    }
    return nullptr;
}

void StyledTableCellView::recolorTextField() {
    const auto field = textField();
    if (!field)
        return;
    if (const auto cell = std::dynamic_pointer_cast<TextFieldCell>(field->cell()))
        cell->textColor = currentTextColor();
    field->needsDisplay = true;
}

void StyledTableCellView::setSelected(bool selected) {
    requireMainThread("StyledTableCellView.setSelected");
    // Set before recolouring, so that controlState already gives the new state when the text
    // colour is looked up.
    isSelected_ = selected;
    recolorTextField();
    setSubviewsSelected(*this, selected, true);
}

void StyledTableCellView::prepareForReuse() {
    TableCellView::prepareForReuse();
    if (const auto field = textField())
        field->setStringValue({});
    recolorTextField();
}

void StyledTableCellView::setObjectValue(ObjectRef value) {
    TableCellView::setObjectValue(std::move(value));
    prepareForReuse();
    // The reported width depends on the text field, whose text was just emptied.
    invalidateIntrinsicContentSize();
}

Size StyledTableCellView::intrinsicContentSize() const {
    const auto field = textField();
    if (!field)
        return TableCellView::intrinsicContentSize();
    const EdgeInsets insets = alignmentRectInsets();
    // A field at x = 20 that wants 60, with insets of 2 on both sides, gives 20 + 60 - 4 = 76. The
    // height is a fixed -1, not a measurement.
    return {field->frame().minX() + field->intrinsicContentSize().width - (insets.left + insets.right), -1};
}

} // namespace Quenda
