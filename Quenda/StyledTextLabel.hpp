#pragma once

// Two variants of the styled text field: the kit's static label, whose cell
// draws in the label style and whose insets and size come from that style,
// and a field whose intrinsic width is the width its text needs.
//
//   auto label = View::make<StyledTextLabel>(Rect{{0, 0}, {80, 16}});
//   auto growing = View::make<WidthResizingTextField>();
//   growing->setStringValue("Opacity");   // intrinsic width: the text's

#include "Quenda/StyledTextField.hpp"

namespace Quenda {

class StyledTextLabelCell : public StyledTextFieldCell {
public:
    // The label style applied.
    StyledTextLabelCell() { applyStyle(); }
    // The one label style, made on first use.
    [[nodiscard]] static std::shared_ptr<TextFieldCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<TextFieldCellStyle> style() const override { return classStyle(); }
};

class StyledTextLabel : public StyledTextField {
public:
    explicit StyledTextLabel(Rect frame = {}, std::shared_ptr<Platform::Cell> cell = std::make_shared<StyledTextLabelCell>())
        : StyledTextField(frame, std::move(cell)) {}

    // With a label cell the label style's insets, bezeled or not.
    [[nodiscard]] EdgeInsets alignmentRectInsets() const override;
    // Bezeled with a bezel image of the label style: at least the image's
    // size, less the alignment insets.
    [[nodiscard]] Size intrinsicContentSize() const override;

protected:
    [[nodiscard]] const char* cellMismatchMessage() const override { return "StyledTextLabel needs a StyledTextLabelCell"; }
    [[nodiscard]] bool acceptsCell(const Platform::Cell& cell) const override {
        return dynamic_cast<const StyledTextLabelCell*>(&cell) != nullptr;
    }
};

class WidthResizingTextField : public StyledTextField {
public:
    using StyledTextField::StyledTextField;
    // The cell's size for a height of the styled size and an unlimited
    // width: the text's own width, whatever the frame.
    [[nodiscard]] Size intrinsicContentSize() const override;
};

// The size of a label of the style: with a bezel image for the state, the
// larger of the size and the image's, less the insets; else the size.
[[nodiscard]] Size labelIntrinsicSize(Size size, bool bezeled, const TextFieldCellStyle* style, StyledControlState state,
                                      const EdgeInsets& insets);

} // namespace Quenda
