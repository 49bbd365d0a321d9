/*
 * Draws a bordered pop-down button from the style's bezel image and a title that may be split into
 * several runs, and handles the mouse itself. The button owns the label and copies it to the cell,
 * which reads it when drawing the title. Pressing only highlights; the action is sent on release
 * inside the button. Bezel image, text colour and ring colour are looked up by the cell's control
 * state.
 */
#include "Quenda/StyledPopDownButton.hpp"

#include "Quenda/CellDrawing.hpp"
#include "Quenda/ImageOperations.hpp"
#include "Quenda/StyledButton.hpp"
#include "Quenda/StyledPopUpButton.hpp"
#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/MainThread.hpp"

#include <algorithm>

namespace Quenda {

using namespace Platform;

std::shared_ptr<StyledPopDownButtonCellStyle> StyledPopDownButtonCell::classStyle() {
    static const std::shared_ptr<StyledPopDownButtonCellStyle> style = std::make_shared<StyledPopDownButtonCellStyle>();
    return style;
}

StyledControlState StyledPopDownButtonCell::controlState() const {
    return cellControlState(*this);
}

Rect StyledPopDownButtonCell::titleRect(const Rect& bounds) const {
    requireMainThread("StyledPopDownButtonCell.titleRect");
    Rect r = PopUpButtonCell::titleRect(bounds);
    // The probe asks where the platform starts the title when there is ample width. If the real
    // title starts further left, its left edge moves right and the right edge stays: x 3 and width
    // 50 with a probe at 9 become x 9 and width 44, both ending at 53.
    const Rect probe = PopUpButtonCell::titleRect({bounds.origin, {10000, bounds.size.height}});
    const double shift = probe.minX() - r.minX();
    if (shift > 0) {
        r.origin.x += shift;
        r.size.width -= shift;
    }
    return centredVertically(insetRect(r, classStyle()->titleEdgeInsets()), bounds);
}

void StyledPopDownButtonCell::drawBezel(const Rect& frame, View& view) {
    requireMainThread("StyledPopDownButtonCell.drawBezel");
    // Without an image for the state no bezel is drawn.
    const ImageRef bezel = classStyle()->bezelImageFor(controlState());
    if (!bezel)
        return;
    const double opacity = enabledOpacity(*this);
    drawUpright(view, frame, [&](GraphicsContext&) {
        tinted(bezel, SystemColors::controlText())->draw(frame, {}, CompositingOperation::sourceOver, opacity, false, {});
    });
}

Rect StyledPopDownButtonCell::drawTitle(const AttributedString& text, const Rect& frame, View& view) {
    requireMainThread("StyledPopDownButtonCell.drawTitle");
    const auto runs = popUpTitleRuns(label, text.string, classStyle()->textColorFor(controlState()));
    // A single run is left to the platform's own drawing; several need the placing below.
    if (runs.size() == 1)
        return PopUpButtonCell::drawTitle(runs.front(), frame, view);
    // Placed as the platform places one title: from the left, centred
    // vertically on the tallest run.
    const Rect f = frame.standardized();
    double width = 0;
    double height = 0;
    for (const auto& run : runs) {
        width += run.size().width;
        height = std::max(height, run.size().height);
    }
    // The widths were summed and the greatest height kept. In a frame 20 high with a tallest run
    // of 14, the text starts 3 from minY; the width is capped at the frame's.
    const Rect drawn{{f.minX(), f.minY() + (f.height() - height) * 0.5}, {std::min(width, f.width()), height}};
    drawTitleRuns(runs, drawn);
    return drawn;
}

StyledPopDownButton::StyledPopDownButton(Rect frame)
    : PopUpButton(frame, std::make_shared<StyledPopDownButtonCell>(false)) {
    requireMainThread("StyledPopDownButton.init");
    cell()->font = Font::menuFont(11);
}

void StyledPopDownButton::setLabel(std::optional<std::string> text) {
    // The button keeps its own copy, so the label is remembered even when the cell is of another
    // kind.
    label_ = std::move(text);
    if (const auto c = styledCell())
        c->label = label_;
}

std::string StyledPopDownButton::title() const {
    const auto c = styledCell();
    const MenuItemRef shown = c ? c->displayedItem() : nullptr;
    return shown ? shown->title : std::string();
}

void StyledPopDownButton::setTitle(const std::string& text) {
    const auto c = styledCell();
    if (!c)
        return;
    // The cell must stop taking its item from the menu, so that the item made here is the one that
    // supplies the title.
    c->usesItemFromMenu = false;
    c->menuItem = MenuItem::make(text, {}, {});
}

EdgeInsets StyledPopDownButton::alignmentRectInsets() const {
    if (styledCell())
        return StyledPopDownButtonCell::classStyle()->alignmentRectInsets();
    return PopUpButton::alignmentRectInsets();
}

Size StyledPopDownButton::intrinsicContentSize() const {
    requireMainThread("StyledPopDownButton.intrinsicContentSize");
    const Size platform = PopUpButton::intrinsicContentSize();
    const auto c = styledCell();
    // The cell is tested before its state is read. An unbordered button, another kind of cell or a
    // missing image falls back to the platform's size.
    const ImageRef bezel = isBordered() && c ? StyledPopDownButtonCell::classStyle()->bezelImageFor(c->controlState()) : nullptr;
    if (!bezel)
        return platform;
    const EdgeInsets insets = alignmentRectInsets();
    // A platform width of 40, a 60 by 24 bezel and insets of 4 across and 2 down give 56 by 22.
    return {std::max(platform.width, bezel->size().width) - insets.horizontal(), bezel->size().height - insets.vertical()};
}

void StyledPopDownButton::draw(const Rect& dirtyRect) {
    requireMainThread("StyledPopDownButton.draw");
    PopUpButton::draw(dirtyRect);
    if (const auto c = styledCell())
        drawStyledFocusRing(*this, StyledPopDownButtonCell::classStyle()->focusRingColorFor(c->controlState()));
}

void StyledPopDownButton::mouseDown(const Event&) {
    requireMainThread("StyledPopDownButton.mouseDown");
    // The platform's mouseDown is not called, so the press does nothing here beyond the highlight.
    highlight(true);
}

void StyledPopDownButton::mouseUp(const Event& event) {
    requireMainThread("StyledPopDownButton.mouseUp");
    // Cleared before the checks, so a release outside the button, which sends nothing, also ends
    // the highlight.
    highlight(false);
    if (!boundsContain(event.locationInWindow) || action.empty())
        return;
    (void)Application::shared().sendAction(action, target(), this);
}

} // namespace Quenda
