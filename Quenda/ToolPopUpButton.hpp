#pragma once

// The styled pop-up button in the look of a tool bar: its cell answers the
// shared tool pop-up style, which then governs all of the cell's drawing.
// Its intrinsic size applies the bezel-image rule once more over the
// styled pop-up button's size, so for a bordered button the horizontal
// insets come off twice whenever the first width is at least the image's.
//
//   auto tool = std::make_shared<ToolPopUpButton>(Rect{{0, 0}, {40, 20}}, false, std::nullopt);

#include "Quenda/StyledPopUpButton.hpp"

namespace Quenda {

class ToolPopUpButtonCell : public StyledPopUpButtonCell {
public:
    using StyledPopUpButtonCell::StyledPopUpButtonCell;
    // The one tool pop-up style, made on first use.
    [[nodiscard]] static std::shared_ptr<PopUpButtonCellStyle> toolStyle();
    [[nodiscard]] std::shared_ptr<PopUpButtonCellStyle> style() const override { return toolStyle(); }
};

class ToolPopUpButton : public StyledPopUpButton {
public:
    ToolPopUpButton(Rect frame, bool pullsDown, std::optional<double> fixedWidth);

    [[nodiscard]] std::shared_ptr<ToolPopUpButtonCell> toolCell() const {
        return std::dynamic_pointer_cast<ToolPopUpButtonCell>(cell());
    }

    // The tool style's insets for a tool cell, else the pop-up button's.
    [[nodiscard]] EdgeInsets alignmentRectInsets() const override;
    [[nodiscard]] Size intrinsicContentSize() const override;
};

} // namespace Quenda
