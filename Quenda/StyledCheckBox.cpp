/*
 * Draws a check image chosen by the cell's state at the left and the title to its right. Layout
 * and drawing live in the base cell, and both rectangles ask the virtual checkImageSize, so the
 * star variant changes the layout by overriding that size. Styles are static objects shared
 * between cells, so a change to one shows in every cell that uses it.
 */
#include "Quenda/StyledCheckBox.hpp"

#include "Quenda/CellDrawing.hpp"
#include "Quenda/ImageOperations.hpp"

#include <cmath>

namespace Quenda {

using namespace Platform;

namespace {

// Looks the key up as a whole raw value, with no fall back to a less specific state. A style of
// another kind or a missing entry gives null.
[[nodiscard]] Platform::ImageRef exactEntry(const ButtonCellStyle& style, StyledControlState key) {
    const auto* checkBox = dynamic_cast<const CheckBoxCellStyle*>(&style);
    if (!checkBox)
        return nullptr;
    const ImageTable table = checkBox->buttonImages();
    const auto found = table.find(key);
    return found == table.end() ? nullptr : found->second;
}

} // namespace

StyledCheckBoxCell::StyledCheckBoxCell() {
    highlightsBy = contentsCellMask;
    showsStateBy = contentsCellMask;
}

std::shared_ptr<ButtonCellStyle> StyledCheckBoxCell::classStyle() {
    static const std::shared_ptr<ButtonCellStyle> style = std::make_shared<CheckBoxCellStyle>();
    return style;
}

Rect StyledCheckBoxCell::imageRect(const Rect& bounds) const {
    const Size s = checkImageSize();
    const Rect d = drawingRect(bounds);
    // Only the vertical centre comes from the drawing rectangle; x starts at 0. With midY 10 and a
    // 16 high image, y is 2.
    Rect r = Rect{{0, std::round(d.midY() - s.height * 0.5)}, s}.integral();
    r.origin.x += xOffset;
    return r;
}

Rect StyledCheckBoxCell::titleRect(const Rect& bounds) const {
    // Sizes are rounded up so that a fractional measure does not cut the text.
    const Size measured = styledTitle(title, nullptr).size();
    const double w = std::ceil(measured.width);
    const double h = std::ceil(measured.height);
    const double x = checkImageSize().width;
    if (!verticallyCenterTitle)
        return {{x, 0}, {w, h}};
    return Rect{{x, std::round(bounds.midY() - h * 0.5)}, {w, h}}.integral();
}

void StyledCheckBoxCell::drawInterior(const Rect& frame, View& view) {
    drawImage(shownImage(), imageRect(frame), view);
    if (!title.empty())
        (void)drawTitle(attributedTitle(), titleRect(frame), view);
}

void StyledCheckBoxCell::drawImage(const ImageRef&, const Rect& frame, View&) {
    const auto* checkBox = dynamic_cast<const CheckBoxCellStyle*>(style().get());
    if (!checkBox)
        return;
    const ImageRef check = checkBox->buttonImageFor(controlState());
    if (!check)
        return;
    // imageRect starts from x 0 at every call, so applying it again to the rectangle from
    // drawInterior leaves x at -2 rather than moving it to -4.
    tinted(check, SystemColors::controlText())
        ->draw(imageRect(frame), {}, CompositingOperation::sourceOver, enabledOpacity(*this), true, {});
}

Rect StyledCheckBoxCell::focusRingMaskBounds(const Rect& frame, View&) const {
    return imageRect(frame);
}

std::shared_ptr<ButtonCellStyle> FavouriteCheckBoxCell::classStyle() {
    // The class defaults hold the star table.
    static const std::shared_ptr<ButtonCellStyle> style = std::make_shared<FavouriteCheckBoxCellStyle>();
    return style;
}

ImageRef FavouriteCheckBoxCell::starImage() const {
    return exactEntry(*style(), StyledControlState::default_);
}

ImageRef FavouriteCheckBoxCell::alternateStarImage() const {
    return exactEntry(*style(), StyledControlState::on);
}

ImageRef FavouriteCheckBoxCell::shownImage() const {
    return state == 1 ? alternateStarImage() : starImage();
}

Size FavouriteCheckBoxCell::checkImageSize() const {
    // Uses the same lookup as the inherited drawImage, so the measured star is the one drawn.
    const auto* checkBox = dynamic_cast<const CheckBoxCellStyle*>(style().get());
    const ImageRef star = checkBox ? checkBox->buttonImageFor(controlState()) : nullptr;
    return star ? star->size() : Size{16, 16};
}

void FavouriteCheckBox::mouseDown(const Event& event) {
    setAlphaValue(0.5);
    // The base call runs between the two alpha changes, so the dimming lasts exactly as long as
    // that call.
    StyledCheckBox::mouseDown(event);
    setAlphaValue(1.0);
}

} // namespace Quenda
