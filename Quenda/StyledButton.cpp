/*
 * Draws and measures a button from its cell's style: `controlState` picks the bezel image, the
 * title colour and the ring colour, and the style's insets place the parts. The cell asks
 * `style()` anew on each call, so a subclass that overrides it changes all of these together. The
 * button keeps no selection of its own but passes it to the cell, and with a cell of another kind
 * it falls back to the platform's behaviour.
 */
#include "Quenda/StyledButton.hpp"

#include "Quenda/CellDrawing.hpp"
#include "Quenda/FocusAndSelection.hpp"
#include "Quenda/ImageOperations.hpp"
#include "Quenda/Styles.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda {

using namespace Platform;

StyledButtonCell::StyledButtonCell() {
    highlightsBy = noCellMask;
}

// One object serves every caller, so changing it affects all cells that use this style.
std::shared_ptr<ButtonCellStyle> StyledButtonCell::classStyle() {
    // The class defaults are the settings of this style: zero insets, clear
    // background, the 10-point medium font, the button bezel table.
    static const std::shared_ptr<ButtonCellStyle> style = std::make_shared<ButtonCellStyle>();
    return style;
}

StyledControlState StyledButtonCell::controlState() const {
    return buttonCellControlState(*this);
}

// An empty `color` falls back to the style's text colour.
AttributedString StyledButtonCell::styledTitle(const std::string& text, const ColorRef& color) const {
    const auto s = style();
    return {text, s->font(), color ? color : s->textColor(), {NSTextAlignment::center, NSLineBreakMode::byTruncatingTail}};
}

Rect StyledButtonCell::drawingRect(const Rect& bounds) const {
    if (isBezeled || isBordered)
        return insetRect(bounds, style()->edgeInsets());
    return bounds;
}

Rect StyledButtonCell::imageRect(const Rect& bounds) const {
    return insetImageRect(*this, bounds, style()->imageEdgeInsets());
}

// The platform places the title inside the inset rectangle, but centring then uses the full
// bounds.
Rect StyledButtonCell::titleRect(const Rect& bounds) const {
    const Rect t = ButtonCell::titleRect(insetRect(bounds, style()->titleEdgeInsets()));
    return verticallyCenterTitle ? centredVertically(t, bounds) : t;
}

void StyledButtonCell::drawBezel(const Rect& frame, View& view) {
    const ImageRef bezel = style()->bezelImageFor(controlState());
    if (!bezel)
        return;
    const double opacity = enabledOpacity(*this);
    drawUpright(view, frame, [&](GraphicsContext&) {
        tinted(bezel, SystemColors::controlText())->draw(frame, {}, CompositingOperation::sourceOver, opacity, false, {});
    });
}

void StyledButtonCell::drawImage(const ImageRef& shown, const Rect& frame, View& view) {
    drawPlacedImage(*this, shown, frame, view);
}

// Only the string of `text` survives; its own font, colour and paragraph settings are replaced by
// the style's.
Rect StyledButtonCell::drawTitle(const AttributedString& text, const Rect& frame, View& view) {
    return ButtonCell::drawTitle(styledTitle(text.string, style()->textColorFor(controlState())), frame, view);
}

// Without a border this class's `drawingRect` returns the frame unchanged, so the two cases differ
// only for a subclass that overrides it.
Rect StyledButtonCell::focusRingMaskBounds(const Rect& frame, View&) const {
    return isBezeled || isBordered ? frame : drawingRect(frame);
}

StyledButton::StyledButton(Rect frame, std::optional<double> width, std::shared_ptr<Cell> cell)
    : Button(frame, std::move(cell)), fixedWidth(width) {
    // A constructor can't reach a subclass's override, so a subclass with its own `setUp` has to
    // run it itself.
    StyledButton::setUp();
}

void StyledButton::setUp() {
    if (const auto c = styledCell())
        c->highlightsBy = ButtonCell::noCellMask;
}

bool StyledButton::isSelected() const {
    const auto c = styledCell();
    return c && c->isSelected();
}

void StyledButton::setSelected(bool selected) {
    if (const auto c = styledCell())
        c->setSelected(selected);
    // The cell only stores the flag, so the redraw has to be requested here.
    needsDisplay = true;
}

// Reads the base class's shared style, not the cell's `style()`, so a cell subclass with another
// style doesn't change these insets.
EdgeInsets StyledButton::alignmentRectInsets() const {
    if (styledCell())
        return StyledButtonCell::classStyle()->alignmentRectInsets();
    return Button::alignmentRectInsets();
}

Size StyledButton::baseIntrinsicSize() const {
    // The qualified call is essential: the override below calls this method, and a virtual call
    // would recurse without end.
    Size size = Button::intrinsicContentSize();
    if (fixedWidth)
        size.width = *fixedWidth;
    return size;
}

// A bezel image sets the height alone and the least width. Platform width 80, a 60 × 24 bezel and
// insets totalling 4 across and 2 down give 76 × 22; a fixed width of 120 gives 116, as the insets
// come off that too.
Size StyledButton::intrinsicContentSize() const {
    Size size = baseIntrinsicSize();
    const auto c = styledCell();
    if (!isBordered() || !c)
        return size;
    const ImageRef bezel = c->style()->bezelImageFor(c->controlState());
    if (!bezel)
        return size;
    const EdgeInsets insets = alignmentRectInsets();
    const double width = fixedWidth ? *fixedWidth : bezel->size().width;
    return {std::max(size.width, width) - insets.horizontal(), bezel->size().height - insets.vertical()};
}

void StyledButton::draw(const Rect& dirtyRect) {
    // The platform draws first, so the ring lies on top of the bezel and title.
    Button::draw(dirtyRect);
    if (const auto c = styledCell())
        drawStyledFocusRing(*this, c->style()->focusRingColorFor(c->controlState()));
}

void drawStyledFocusRing(const Control& control, const ColorRef& ringColor) {
    if (!showsFocusRing(control))
        return;
    drawFocusRing(control, ringColor, withAlpha(ringColor, 0.3));
}

} // namespace Quenda
