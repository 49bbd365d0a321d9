/*
 * Draws a pop-up button through a cell that looks up its bezel image and text colour from its
 * control state each time it draws. The cell draws from its own copies of the label and the image
 * inset, which the view's setters update together with the view's. Title text is split into runs
 * by one free function and laid out by another, so neither depends on the cell. The view adds
 * sizing, and paints the focus ring after the platform's drawing.
 */
#include "Quenda/StyledPopUpButton.hpp"

#include "Quenda/CellDrawing.hpp"
#include "Quenda/ImageOperations.hpp"
#include "Quenda/StyledButton.hpp"
#include "Quenda/platform/MainThread.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda {

using namespace Platform;

std::vector<AttributedString> popUpTitleRuns(const std::optional<std::string>& label, const std::string& text,
                                             const ColorRef& color) {
    const ParagraphStyle paragraph{NSTextAlignment::left, NSLineBreakMode::byTruncatingTail};
    const FontRef regular = Font::systemFont(10, Font::regular);
    if (!label)
        return {{text, regular, color, paragraph}};
    // The space belongs to the second run, so it is measured in the medium font and a title
    // without a label starts flush left.
    return {{*label, regular, SystemColors::secondaryLabel(), paragraph},
            {" " + text, Font::systemFont(10, Font::medium), color, paragraph}};
}

// In a rectangle from x = 10 to 70, runs 25 and 50 wide start at 10 and 35. The second gets the 35
// that are left and is cut, x stops at 70, and a further run would get width 0, never a negative
// one.
void drawTitleRuns(const std::vector<AttributedString>& runs, const Rect& rect) {
    const Rect r = rect.standardized();
    double x = r.minX();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const double width = std::max(0.0, r.maxX() - x);
        runs[i].draw({{x, r.minY()}, {width, r.height()}});
        x += std::min(width, runs[i].size().width);
    }
}

StyledPopUpButtonCell::StyledPopUpButtonCell(bool pulls) : PopUpButtonCell(pulls) {
    highlightsBy = noCellMask;
}

// The local static is built once, and every cell of this class shares it, so a change to the style
// shows in all of them.
std::shared_ptr<PopUpButtonCellStyle> StyledPopUpButtonCell::classStyle() {
    static const std::shared_ptr<PopUpButtonCellStyle> style = std::make_shared<PopUpButtonCellStyle>();
    return style;
}

StyledControlState StyledPopUpButtonCell::controlState() const {
    return buttonCellControlState(*this);
}

Rect StyledPopUpButtonCell::titleRect(const Rect& bounds) const {
    requireMainThread("StyledPopUpButtonCell.titleRect");
    if (imagePosition == imageOnly || displayedTitle().empty())
        return {};
    double x = 10;
    if (shownImage() && imagePosition != noImage && (!label || label->empty()))
        x = std::max(imageRect(bounds).maxX() + 2, 10.0);
    // For bounds of 100 by 22 at the origin without an image this gives x = 10, y = round(11 - 7)
    // = 4, width 100 - 10 - 14 = 76. An image ending at 24 moves x to 26 and leaves 60.
    return Rect{{x, std::round(bounds.midY() - 7)}, {bounds.width() - x - 14, 14}}.integral();
}

// Since titleRect asks for this rectangle, an inset moves the title too: a 16-wide image at inset
// 6 ends at 22, and the title starts at 24.
Rect StyledPopUpButtonCell::imageRect(const Rect& bounds) const {
    Rect r = PopUpButtonCell::imageRect(bounds);
    if (imageLeadingInset)
        r.origin.x = bounds.minX() + *imageLeadingInset;
    return r;
}

// Matches titleRect, which makes room for the image only when the label is missing or empty;
// drawing it beside a label would put it under the text.
void StyledPopUpButtonCell::drawImage(const ImageRef& shown, const Rect& frame, View& view) {
    if (label && !label->empty())
        return;
    PopUpButtonCell::drawImage(shown, frame, view);
}

void StyledPopUpButtonCell::drawBezel(const Rect& frame, View& view) {
    requireMainThread("StyledPopUpButtonCell.drawBezel");
    const ImageRef bezel = style()->bezelImageFor(controlState());
    GraphicsContext* context = GraphicsContext::current();
    if (!bezel || !context)
        return;
    context->saveGState();
    // The clip comes before the flip, so it is read in the view's own coordinates.
    context->clip(frame);
    // Maps y to height - y: for a 22-high frame at y = 0 the edges 0 and 22 change places, which
    // turns the image over but leaves it in the frame.
    if (view.isFlipped())
        context->concat(AffineTransform{1, 0, 0, -1, 0, frame.size.height});
    tinted(bezel, SystemColors::controlText())
        ->draw(frame, {}, CompositingOperation::sourceOver, enabledOpacity(*this), false, {});
    context->restoreGState();
}

// Only the string of the given title is used; its font and colour give way to those of the runs.
Rect StyledPopUpButtonCell::drawTitle(const AttributedString& text, const Rect& frame, View&) {
    requireMainThread("StyledPopUpButtonCell.drawTitle");
    if (imagePosition == imageOnly || text.string.empty())
        return {};
    drawTitleRuns(popUpTitleRuns(label, text.string, style()->textColorFor(controlState())), frame);
    return frame;
}

void StyledPopUpButtonCell::highlight(bool flag, const Rect& frame, View& view) {
    PopUpButtonCell::highlight(flag, frame, view);
    isHighlighted = flag;
    view.needsDisplay = true;
}

StyledPopUpButton::StyledPopUpButton(Rect frame, bool pulls, std::optional<double> width, std::shared_ptr<Cell> cell)
    : PopUpButton(frame, cell ? std::move(cell) : std::make_shared<StyledPopUpButtonCell>(pulls)), fixedWidth(width) {
    requireMainThread("StyledPopUpButton.init");
    setPullsDown(pulls);
    // The parameter of the same name hides the method and may have been moved from, so the
    // installed cell is reached through `this`.
    this->cell()->font = Font::menuFont(11);
}

void StyledPopUpButton::setLabel(std::optional<std::string> text) {
    label_ = std::move(text);
    if (const auto c = styledCell())
        c->label = label_;
}

void StyledPopUpButton::setImageLeadingInset(std::optional<double> inset) {
    imageLeadingInset_ = inset;
    if (const auto c = styledCell())
        c->imageLeadingInset = inset;
    needsDisplay = true;
}

EdgeInsets StyledPopUpButton::alignmentRectInsets() const {
    if (styledCell())
        return StyledPopUpButtonCell::classStyle()->alignmentRectInsets();
    return PopUpButton::alignmentRectInsets();
}

// The bezel is never squeezed below its own width. With a 40 by 22 image and insets of 2 on each
// side, a fixed width of 100 reports 96, and one of 30 reports 40 - 4 = 36.
Size StyledPopUpButton::intrinsicContentSize() const {
    requireMainThread("StyledPopUpButton.intrinsicContentSize");
    const Size platform = PopUpButton::intrinsicContentSize();
    const double width = fixedWidth ? *fixedWidth : platform.width;
    const auto c = styledCell();
    const ImageRef bezel = isBordered() && c ? c->style()->bezelImageFor(c->controlState()) : nullptr;
    if (!bezel)
        return {width, platform.height};
    const EdgeInsets insets = alignmentRectInsets();
    return {std::max(width, bezel->size().width) - insets.horizontal(), bezel->size().height - insets.vertical()};
}

void StyledPopUpButton::draw(const Rect& dirtyRect) {
    requireMainThread("StyledPopUpButton.draw");
    PopUpButton::draw(dirtyRect);
    if (const auto c = styledCell())
        drawStyledFocusRing(*this, c->currentFocusRingColor());
}

} // namespace Quenda
