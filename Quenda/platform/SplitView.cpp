/*
 * Splits the bounds into equal panes and fills the dividers between them. `adjustSubviews` sets
 * the frames when called, and drawing then reads the dividers back from those frames.
 */
#include "Quenda/platform/SplitView.hpp"

#include <algorithm>

namespace Quenda::Platform {

void SplitView::drawDivider(const Rect& rect) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(dividerColor());
    context->fill(rect, CompositingOperation::sourceOver);
}

void SplitView::adjustSubviews() {
    const auto& panes = subviews();
    if (panes.empty())
        return;
    const Rect b = bounds();
    const double count = double(panes.size());
    const double thickness = dividerThickness();
    const double length = isVertical ? b.width() : b.height();
    // There is one divider fewer than panes: 300 long with two panes and a thickness of 1 gives
    // 149.5 each, the second starting at 150.5. When the dividers need more than the length, panes
    // shrink to zero, not below.
    const double pane = std::max(0.0, (length - thickness * (count - 1)) / count);
    double position = isVertical ? b.minX() : b.minY();
    for (const auto& view : panes) {
        if (isVertical)
            view->setFrame({{position, b.minY()}, {pane, b.height()}});
        else
            view->setFrame({{b.minX(), position}, {b.width(), pane}});
        position += pane + thickness;
    }
}

std::vector<Rect> SplitView::dividerRects() const {
    std::vector<Rect> rects;
    const auto& panes = subviews();
    const double thickness = dividerThickness();
    // Written as `i + 1 < size` because `size - 1` would wrap round for an unsigned zero when
    // there are no panes.
    for (std::size_t i = 0; i + 1 < panes.size(); ++i) {
        const Rect f = panes[i]->frame();
        if (isVertical)
            rects.push_back({{f.maxX(), f.minY()}, {thickness, f.height()}});
        else
            rects.push_back({{f.minX(), f.maxY()}, {f.width(), thickness}});
    }
    return rects;
}

void SplitView::draw(const Rect& dirtyRect) {
    View::draw(dirtyRect);
    for (const Rect& r : dividerRects())
        drawDivider(r);
}

} // namespace Quenda::Platform
