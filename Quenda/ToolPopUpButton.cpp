/*
 * Gives a pop-up button the shared tool style and sizes it from that style's bezel image and
 * alignment insets.
 */
#include "Quenda/ToolPopUpButton.hpp"

#include "Quenda/platform/MainThread.hpp"

#include <algorithm>

namespace Quenda {

using namespace Platform;

std::shared_ptr<PopUpButtonCellStyle> ToolPopUpButtonCell::toolStyle() {
    static const std::shared_ptr<PopUpButtonCellStyle> style = std::make_shared<ToolPopUpButtonCellStyle>();
    return style;
}

ToolPopUpButton::ToolPopUpButton(Rect frame, bool pulls, std::optional<double> width)
    : StyledPopUpButton(frame, pulls, width, std::make_shared<ToolPopUpButtonCell>(pulls)) {}

EdgeInsets ToolPopUpButton::alignmentRectInsets() const {
    if (toolCell())
        return ToolPopUpButtonCell::toolStyle()->alignmentRectInsets();
    return StyledPopUpButton::alignmentRectInsets();
}

Size ToolPopUpButton::intrinsicContentSize() const {
    requireMainThread("ToolPopUpButton.intrinsicContentSize");
    const Size first = StyledPopUpButton::intrinsicContentSize();
    const auto c = toolCell();
    // Null for an unbordered button, another cell type or a state without an image; the base size
    // is then returned unchanged.
    const ImageRef bezel = isBordered() && c ? c->style()->bezelImageFor(c->controlState()) : nullptr;
    if (!bezel)
        return first;
    const EdgeInsets insets = alignmentRectInsets();
    // A first width of 60, a 40 by 24 bezel and insets totalling 4 each way give 56 by 20; the
    // first height is not used.
    return {std::max(first.width, bezel->size().width) - insets.horizontal(), bezel->size().height - insets.vertical()};
}

} // namespace Quenda
