/*
 * Works out where a cell's image goes and draws it there. The scaling mode gives the destination,
 * the cell's state gives the opacity, and drawUpright wraps the drawing in a saved graphics state
 * so that the flip does not leak into later drawing.
 */
#include "Quenda/CellDrawing.hpp"

#include "Quenda/FatalError.hpp"
#include "Quenda/platform/ButtonCell.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda {

using namespace Platform;

void drawUpright(const View& view, const Rect& frame, const std::function<void(GraphicsContext&)>& drawing) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    // Maps y to height - y: in a frame 20 high, y = 5 lands at 15.
    if (view.isFlipped())
        context->concat(AffineTransform{1, 0, 0, -1, 0, frame.size.height});
    drawing(*context);
    context->restoreGState();
}

Rect insetRect(const Rect& rect, const EdgeInsets& insets) {
    return rect.inset(insets, false);
}

Rect centredVertically(const Rect& rect, const Rect& bounds) {
    // With a middle of 10 and a height of 5, the origin is 7.5, rounded to 8.
    return Rect{{rect.origin.x, std::round(bounds.midY() - rect.size.height * 0.5)}, rect.size}.integral();
}

Rect imageDestination(int imageScaling, const Rect& frame, Size size) {
    switch (imageScaling) {
    case ButtonCell::scaleProportionallyDown:
    case ButtonCell::scaleProportionallyUpOrDown:
        return {{std::max(frame.minX(), std::min(frame.maxX(), size.width) - size.width),
                 std::max(frame.minY(), std::min(frame.maxY(), size.height) - size.height)},
                size};
    case ButtonCell::scaleAxesIndependently:
        return frame;
    case ButtonCell::scaleNone:
        return Rect{{0, 0}, frame.size}.pixelAlignedCenteredRect(size, 1);
    default:
        fatalError("Unhandled image scaling value");
    }
}

Rect insetImageRect(const ButtonCell& cell, const Rect& bounds, const EdgeInsets& insets) {
    const Rect r = insetRect(bounds, insets);
    if (cell.imagePosition == ButtonCell::imageOnly)
        return r;
    // The qualified call bypasses virtual dispatch, so an imageRect override can call this
    // function without endless recursion.
    return centredVertically(cell.ButtonCell::imageRect(r), bounds);
}

void drawPlacedImage(const ButtonCell& cell, const ImageRef& image, const Rect& frame, const View& view) {
    if (!image)
        return;
    const Rect destination = imageDestination(cell.imageScaling, frame, image->size());
    const double opacity = imageOpacity(cell);
    drawUpright(view, frame, [&](GraphicsContext&) {
        image->draw(destination, {}, CompositingOperation::sourceOver, opacity, false, {});
    });
}

double enabledOpacity(const Cell& cell) noexcept {
    return cell.isEnabled ? 1 : 0.5;
}

double imageOpacity(const Cell& cell) noexcept {
    // Highlighting replaces the disabled dimming instead of multiplying it, so a cell that is both
    // gets 0.5, not 0.25.
    return cell.isHighlighted ? 0.5 : enabledOpacity(cell);
}

} // namespace Quenda
