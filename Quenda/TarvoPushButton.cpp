/*
 * Draws a push button through its cell and keeps the button's own state in that cell. The cell
 * derives a control state from itself and uses it to look up the bezel image and title colour in
 * one shared style. The button forwards selection to the cell, then asks for a redraw, and paints
 * its focus ring after the platform drawing. Button methods that need the cell do nothing extra
 * when it is of another type.
 */
#include "Quenda/TarvoPushButton.hpp"

#include "Quenda/CellDrawing.hpp"
#include "Quenda/ImageOperations.hpp"
#include "Quenda/StyledButton.hpp"
#include "Quenda/Styles.hpp"

namespace Quenda {

using namespace Platform;

TarvoPushButtonCell::TarvoPushButtonCell() {
    highlightsBy = noCellMask;
}

std::shared_ptr<ButtonCellStyle> TarvoPushButtonCell::classStyle() {
    // The class defaults: zero insets, clear background, the 10-point
    // medium font, the button bezel table.
    static const std::shared_ptr<ButtonCellStyle> style = std::make_shared<ButtonCellStyle>();
    // Callers receive the shared instance itself, and drawing reads it on each pass, so a change
    // made through it affects every push button cell.
    return style;
}

StyledControlState TarvoPushButtonCell::controlState() const {
    return buttonCellControlState(*this);
}

Rect TarvoPushButtonCell::imageRect(const Rect& bounds) const {
    return insetImageRect(*this, bounds, imageEdgeInsets);
}

Rect TarvoPushButtonCell::titleRect(const Rect& bounds) const {
    return insetRect(ButtonCell::titleRect(bounds), titleEdgeInsets);
}

Rect TarvoPushButtonCell::bezelRect(const Rect& frame) const {
    // With the insets 3, 4, 5, 4 a rounded 100 by 30 frame leaves a bezel of 92 by 22; other bezel
    // styles fill the frame.
    return bezelStyle == rounded ? insetRect(frame, edgeInsets) : frame;
}

void TarvoPushButtonCell::drawBezel(const Rect& frame, View& view) {
    const ImageRef bezel = style()->bezelImageFor(controlState());
    // A state without an image draws no bezel at all.
    if (!bezel)
        return;
    const ImageRef image = tinted(bezel, SystemColors::controlText());
    const double opacity = enabledOpacity(*this);
    drawUpright(view, frame, [&](GraphicsContext&) {
        image->setResizingMode(ImageResizingMode::stretch);
        image->draw(bezelRect(frame), {}, CompositingOperation::sourceOver, opacity, false, {});
    });
}

void TarvoPushButtonCell::drawImage(const ImageRef& shown, const Rect& frame, View& view) {
    drawPlacedImage(*this, shown, frame, view);
}

Rect TarvoPushButtonCell::drawTitle(const AttributedString& text, const Rect& frame, View& view) {
    // Keeps just the string of the incoming title: font, colour, centring and tail truncation are
    // set afresh here, so attributes set by the caller do not show.
    const AttributedString styled{text.string, Styles::Control::font(), style()->textColorFor(controlState()),
                                  {NSTextAlignment::center, NSLineBreakMode::byTruncatingTail}};
    return ButtonCell::drawTitle(styled, frame, view);
}

TarvoPushButton::TarvoPushButton(Rect frame, std::optional<double> height, std::optional<double> width)
    : Button(frame, std::make_shared<TarvoPushButtonCell>()), fixedHeight(height), fixedWidth(width) {
    if (const auto c = pushCell())
        c->highlightsBy = ButtonCell::noCellMask;
}

bool TarvoPushButton::isSelected() const {
    const auto c = pushCell();
    return c && c->isSelected();
}

void TarvoPushButton::setSelected(bool selected) {
    if (const auto c = pushCell())
        c->setSelected(selected);
    // Set even when the cell is of another type and the selection was not stored.
    needsDisplay = true;
}

Size TarvoPushButton::intrinsicContentSize() const {
    Size size = Button::intrinsicContentSize();
    // A fixed side replaces the platform's, even when smaller, and each side is independent: 80 by
    // 22 with a fixed width of 120 gives 120 by 22.
    if (fixedWidth)
        size.width = *fixedWidth;
    if (fixedHeight)
        size.height = *fixedHeight;
    return size;
}

void TarvoPushButton::draw(const Rect& dirtyRect) {
    Button::draw(dirtyRect);
    // Runs after the base drawing so that the ring lies on top of the bezel and title.
    if (const auto c = pushCell())
        drawStyledFocusRing(*this, c->style()->focusRingColorFor(c->controlState()));
}

} // namespace Quenda
