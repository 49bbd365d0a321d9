/*
 * Decides focus from the window's first responder, draws the ring into the current graphics
 * context and hands the selected flag to subviews. showsFocusRing adds the key-window condition to
 * isFocused; the drawing functions test neither, so the caller decides when to draw.
 */
#include "Quenda/FocusAndSelection.hpp"

#include "Quenda/Selectable.hpp"
#include "Quenda/platform/BezierPath.hpp"
#include "Quenda/platform/Window.hpp"

namespace Quenda {

using namespace Platform;

bool isFocused(const Control& control) {
    const WindowRef window = control.window();
    if (!window)
        return false;
    const ResponderRef first = window->firstResponder();
    if (!first)
        return false;
    // An editor counts only for the text field it is editing now. Another kind of control leaves
    // `current` null, which never equals the editor found here.
    if (const auto* editor = dynamic_cast<const FieldEditor*>(first.get())) {
        const auto* field = dynamic_cast<const TextField*>(&control);
        const auto current = field ? field->currentEditor() : nullptr;
        return current.get() == editor;
    }
    return first.get() == &control;
}

void drawFocusRing(const View& view, const ColorRef& color, const ColorRef& fillColor) {
    const Rect bounds = view.focusRingMaskBounds().standardized();
    // The stroke is 2 wide and centred on its path, so moving the path in by 1 puts the outer edge
    // on the mask bounds: 100 by 22 at the origin gives 98 by 20 at (1, 1).
    drawFocusRing({{bounds.minX() + 1, bounds.minY() + 1}, {bounds.width() - 2, bounds.height() - 2}}, color, fillColor);
}

void drawFocusRing(const Rect& ring, const ColorRef& color, const ColorRef& fillColor) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    BezierPath path = BezierPath::roundedRect(ring, 3, 3);
    path.lineWidth = 2;
    path.lineCapStyle = LineCap::round;
    path.lineJoinStyle = LineJoin::round;
    context->saveGState();
    // Filled before the stroke, so that the fill does not cover the inner half of the line.
    if (fillColor) {
        context->setFillColor(fillColor);
        path.fill();
    }
    context->setStrokeColor(color);
    path.stroke();
    context->restoreGState();
}

void setSubviewsSelected(const View& view, bool selected, bool recursive) {
    // Collected first, so a setSelected that adds or removes subviews does not disturb the loop.
    std::vector<ViewRef> selectable;
    for (const ViewRef& subview : view.subviews()) {
        if (dynamic_cast<Selectable*>(subview.get()))
            selectable.push_back(subview);
    }
    for (const ViewRef& subview : selectable) {
        dynamic_cast<Selectable&>(*subview).setSelected(selected);
        // Passing false ends the descent one level down. Subviews of a child that is not
        // Selectable are not reached.
        if (recursive)
            setSubviewsSelected(*subview, selected, false);
    }
}

bool showsFocusRing(const Control& control) {
    const WindowRef window = control.window();
    return window && window->isKeyWindow() && isFocused(control);
}

} // namespace Quenda
