/*
 * Sizes labels by their style's bezel image and insets, and growing fields by their cell's own
 * measure. Each override starts from StyledTextField's result and returns it unchanged when the
 * cell needed is absent.
 */
#include "Quenda/StyledTextLabel.hpp"

#include <algorithm>
#include <limits>

namespace Quenda {

using namespace Platform;

std::shared_ptr<TextFieldCellStyle> StyledTextLabelCell::classStyle() {
    static const std::shared_ptr<TextFieldCellStyle> style = std::make_shared<TextLabelCellStyle>();
    return style;
}

// The insets come off only when an image was found. A 40 by 16 size, a 9 by 22 image and insets of
// 1 top and bottom, 2 at the sides give 36 by 20.
Size labelIntrinsicSize(Size size, bool bezeled, const TextFieldCellStyle* style, StyledControlState state,
                        const EdgeInsets& insets) {
    if (!bezeled || !style)
        return size;
    const ImageRef bezel = style->bezelImageFor(state);
    if (!bezel)
        return size;
    const Size image = bezel->size();
    return {std::max(size.width, image.width) - (insets.left + insets.right),
            std::max(size.height, image.height) - (insets.top + insets.bottom)};
}

EdgeInsets StyledTextLabel::alignmentRectInsets() const {
    if (std::dynamic_pointer_cast<StyledTextLabelCell>(cell()))
        return StyledTextLabelCell::classStyle()->alignmentRectInsets();
    return StyledTextField::alignmentRectInsets();
}

// Only isBezeled() is passed on, so a label that is merely bordered keeps the inherited size.
Size StyledTextLabel::intrinsicContentSize() const {
    const Size size = StyledTextField::intrinsicContentSize();
    const auto labelCell = std::dynamic_pointer_cast<StyledTextLabelCell>(cell());
    if (!labelCell)
        return size;
    return labelIntrinsicSize(size, isBezeled(), StyledTextLabelCell::classStyle().get(), labelCell->controlState(),
                              alignmentRectInsets());
}

// With a cell, the bezel image's minimum size plays no part.
Size WidthResizingTextField::intrinsicContentSize() const {
    const Size size = StyledTextField::intrinsicContentSize();
    if (!cell())
        return size;
    // A single line: the cell's size does not depend on the bounds offered
    // (the bounds' origin, the largest width, the styled height).
    return cell()->cellSize();
}

} // namespace Quenda
