#pragma once

// The labels of table and outline rows: width-resizing fields whose cells
// draw in the table-row or the group-row label style, in the style's
// selected colour when the row marks them selected.
//
//   auto label = View::make<StyledTableRowLabel>();
//   label->setStringValue("Layer 1");
//   label->setSelected(true);           // drawn in the selected text colour

#include "Quenda/StyledTextLabel.hpp"

namespace Quenda {

class StyledTableRowLabelCell : public StyledTextFieldCell {
public:
    StyledTableRowLabelCell() { applyStyle(); }
    // The one table-row label style, made on first use.
    [[nodiscard]] static std::shared_ptr<TextFieldCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<TextFieldCellStyle> style() const override { return classStyle(); }
};

class StyledTableGroupRowLabelCell : public StyledTextFieldCell {
public:
    StyledTableGroupRowLabelCell() { applyStyle(); }
    // The one group-row label style, made on first use.
    [[nodiscard]] static std::shared_ptr<TextFieldCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<TextFieldCellStyle> style() const override { return classStyle(); }
};

// A width-resizing label with the cell class C: the insets of C's style,
// and at least the size of its bezel image when bezeled.
template <typename C>
class StyledRowLabel : public WidthResizingTextField {
public:
    explicit StyledRowLabel(Rect frame = {}, std::shared_ptr<Platform::Cell> cell = std::make_shared<C>())
        : WidthResizingTextField(frame, std::move(cell)) {}

    [[nodiscard]] EdgeInsets alignmentRectInsets() const override {
        if (std::dynamic_pointer_cast<C>(cell()))
            return C::classStyle()->alignmentRectInsets();
        return WidthResizingTextField::alignmentRectInsets();
    }
    [[nodiscard]] Size intrinsicContentSize() const override {
        const Size size = WidthResizingTextField::intrinsicContentSize();
        const auto rowCell = std::dynamic_pointer_cast<C>(cell());
        if (!rowCell)
            return size;
        return labelIntrinsicSize(size, isBezeled(), C::classStyle().get(), rowCell->controlState(),
                                  alignmentRectInsets());
    }

protected:
    [[nodiscard]] bool acceptsCell(const Platform::Cell& cell) const override {
        return dynamic_cast<const C*>(&cell) != nullptr;
    }
};

class StyledTableRowLabel : public StyledRowLabel<StyledTableRowLabelCell> {
public:
    using StyledRowLabel::StyledRowLabel;

protected:
    [[nodiscard]] const char* cellMismatchMessage() const override {
        return "StyledTableRowLabel needs a StyledTableRowLabelCell";
    }
};

class StyledTableGroupRowLabel : public StyledRowLabel<StyledTableGroupRowLabelCell> {
public:
    using StyledRowLabel::StyledRowLabel;

protected:
    [[nodiscard]] const char* cellMismatchMessage() const override {
        return "StyledTableGroupRowLabel needs a StyledTableGroupRowLabelCell";
    }
};

} // namespace Quenda
