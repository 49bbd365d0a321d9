/*
 * Paints a table row in two layers, both over the whole bounds whatever the dirty rectangle is.
 */
#include "Quenda/platform/TableRowView.hpp"

#include "Quenda/platform/GraphicsContext.hpp"

namespace Quenda::Platform {

const ColorRef& TableRowView::selectionColor() {
    static const ColorRef color = makeColorRef(Color::sRGB(0, 0.39, 0.88, 1));
    return color;
}

void TableRowView::draw(const Rect& dirtyRect) {
    View::draw(dirtyRect);
    drawBackground(dirtyRect);
    // The selection fill is opaque and goes on last, so it hides the background colour. The check
    // goes through the virtual `isSelected`, so a subclass's answer decides, and style -1
    // suppresses the fill even for a selected row.
    if (isSelected() && selectionHighlightStyle != selectionHighlightNone)
        drawSelection(dirtyRect);
}

void TableRowView::drawBackground(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !backgroundColor)
        return;
    context->setFillColor(backgroundColor);
    context->fill(bounds(), CompositingOperation::sourceOver);
}

void TableRowView::drawSelection(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(selectionColor());
    context->fill(bounds(), CompositingOperation::sourceOver);
}

} // namespace Quenda::Platform
