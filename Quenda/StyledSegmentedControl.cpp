/*
 * Draws and measures the segments of a segmented control from the images of one shared style. A
 * segment's flags are turned into a state, the state picks the image and the text colour, and the
 * image's height with the style's margins gives the rectangle in which image and label are placed.
 * Drawing a segment also records its frame, from which the focus ring bounds are computed, so
 * those bounds depend on drawing having happened.
 */
#include "Quenda/StyledSegmentedControl.hpp"

#include "Quenda/CellDrawing.hpp"
#include "Quenda/FocusAndSelection.hpp"
#include "Quenda/ImageOperations.hpp"
#include "Quenda/Selectable.hpp"
#include "Quenda/ViewExtensions.hpp"
#include "Quenda/platform/AttributedString.hpp"

#include <algorithm>

namespace Quenda {

using namespace Platform;

std::shared_ptr<SegmentedCellStyle> StyledSegmentedCell::classStyle() {
    static const std::shared_ptr<SegmentedCellStyle> style = std::make_shared<SegmentedCellStyle>();
    return style;
}

StyledControlState StyledSegmentedCell::controlState() const {
    return cellControlState(*this);
}

// Highlight and selection are added independently: an enabled, selected segment with highlight
// value 2 gets default, highlighted and selected together, or only the first two while the
// selection is hidden.
StyledControlState StyledSegmentedCell::controlStateForSegment(int segment) const {
    StyledControlState state = isEnabled ? StyledControlState::default_
                                         : StyledControlState::default_ | StyledControlState::disabled;
    const int highlight = highlightValue(segment);
    if (highlight == 2 || highlight == 3 || highlight == 5)
        state.insert(StyledControlState::highlighted);
    if (segment == selectedSegment() && !hideSelection)
        state.insert(StyledControlState::selected);
    return state;
}

Rect StyledSegmentedCell::imageRectForSegment(int segment, const Rect& f) const {
    const ImageRef image = style()->bezelImageFor(controlStateForSegment(segment));
    const double h = image ? image->size().height : 0;
    const EdgeInsets m = style()->segmentMargin();
    const Rect r = Rect{{f.origin.x + m.left, f.origin.y + m.bottom}, {f.size.width - m.horizontal(), h - m.vertical()}}.integral();
    return centredVertically(r, f);
}

// The passed width counts only when the segment has no label or the cell no font. Otherwise a
// label 30 wide with 42 of side padding gives 72, so label and font have to be set before this
// call.
void StyledSegmentedCell::setWidth(double width, int segment) {
    const std::string text = label(segment);
    if (!text.empty() && font) {
        const EdgeInsets padding = style()->segmentPadding();
        width = font->measure(text).width + padding.left + padding.right;
    }
    SegmentedCell::setWidth(width, segment);
}

void StyledSegmentedCell::drawSegment(int segment, const Rect& frame, View& view) {
    // Stored before the ring is drawn, because focusRingMaskBounds looks up the key segment's
    // frame here and would otherwise give a zero or outdated rectangle.
    cachedSegmentFrames[segment] = frame;
    const StyledControlState state = controlStateForSegment(segment);
    const Rect r = imageRectForSegment(segment, frame);
    const auto s = style();
    if (const ImageRef image = s->bezelImageFor(state)) {
        const ImageRef shown = tinted(image, SystemColors::controlText());
        drawUpright(view, frame, [&](GraphicsContext&) {
            shown->draw(r, {}, CompositingOperation::sourceOver, 1, false, {});
        });
    }
    if (segment == keySegment() && isFirstResponder(view) && dynamic_cast<const Control*>(&view)) {
        const ColorRef ring = s->focusRingColorFor(controlState());
        const Rect mask = focusRingMaskBounds(r, view).standardized();
        // Pulled in by 2 on each side: a mask 98 wide gives a ring rectangle 94 wide.
        drawFocusRing({{mask.minX() + 2, mask.minY() + 2}, {mask.width() - 4, mask.height() - 4}}, ring,
                      withAlpha(ring, 0.3));
    }
    const std::string text = label(segment);
    if (text.empty())
        return;
    ParagraphStyle paragraph = ParagraphStyle::defaultStyle();
    paragraph.alignment = NSTextAlignment::center;
    const AttributedString attributed{text, s->font(), s->textColorFor(state), paragraph};
    const Rect b = attributed.boundingRect(r.size);
    // Centres the label by its measured height: in a rectangle 20 high, text 14 high starts 3 past
    // minY.
    attributed.draw({{r.minX(), r.minY() + (r.height() - b.height()) * 0.5}, r.size});
}

int StyledSegmentedCell::interiorBackgroundStyle() const {
    return static_cast<int>(style()->interiorBackgroundStyle());
}

Rect StyledSegmentedCell::focusRingMaskBounds(const Rect&, View&) const {
    const auto cached = cachedSegmentFrames.find(keySegment());
    if (cached == cachedSegmentFrames.end())
        return {};
    return imageRectForSegment(keySegment(), cached->second);
}

bool StyledSegmentedControl::hideSelection() const {
    const auto c = styledCell();
    return c && c->hideSelection;
}

void StyledSegmentedControl::setHideSelection(bool hide) {
    if (const auto c = styledCell())
        c->hideSelection = hide;
    needsDisplay = true;
}

Size StyledSegmentedControl::intrinsicContentSize() const {
    Size size = SegmentedControl::intrinsicContentSize();
    const auto c = styledCell();
    if (!c)
        return size;
    // The image can only enlarge the size: a platform size of 200 by 22 with an image of 30 by 24
    // gives 200 by 24.
    if (const ImageRef image = c->style()->bezelImageFor(c->controlState()))
        size = {std::max(size.width, image->size().width), std::max(size.height, image->size().height)};
    return size;
}

} // namespace Quenda
