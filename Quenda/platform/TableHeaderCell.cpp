/*
 * Paints a column header cell in layers: strip, separator, then the interior on top. Pressing it
 * sets the flag and repaints at once in the frame given.
 */
#include "Quenda/platform/TableHeaderCell.hpp"

#include "Quenda/platform/GraphicsContext.hpp"

namespace Quenda::Platform {

const ColorRef& TableHeaderCell::chromeColor() {
    static const ColorRef color = makeColorRef(Color::sRGB(0.8, 0.8, 0.8, 1));
    return color;
}

void TableHeaderCell::drawWithFrame(const Rect& frame, View& view) {
    if (GraphicsContext* context = GraphicsContext::current()) {
        context->setFillColor(isHighlighted ? chromeColor() : SystemColors::controlBackground());
        context->fill(frame, CompositingOperation::sourceOver);
        // Comes after the strip, which would otherwise cover it. On a frame 80 wide the line takes
        // 79 to 80 and the interior 3 to 77.
        context->setFillColor(chromeColor());
        context->fill({{frame.maxX() - 1, frame.minY()}, {1, frame.height()}}, CompositingOperation::sourceOver);
    }
    drawInterior({{frame.minX() + 3, frame.minY()}, {frame.width() - 6, frame.height()}}, view);
}

void TableHeaderCell::highlight(bool flag, const Rect& frame, View& view) {
    isHighlighted = flag;
    drawWithFrame(frame, view);
}

} // namespace Quenda::Platform
