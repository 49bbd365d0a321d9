/*
 * Turns a rounded rectangle into subpaths and passes a path to whichever graphics context is
 * current at the time of the call.
 */
#include "Quenda/platform/BezierPath.hpp"

#include "Quenda/RoundedRect.hpp"

namespace Quenda::Platform {

BezierPath BezierPath::roundedRect(const Rect& rect, double xRadius, double) {
    BezierPath path;
    path.subpaths.push_back(Quenda::roundedRect(rect.standardized(), {xRadius, xRadius, xRadius, xRadius}));
    return path;
}

// The line width, cap and join play no part here.
void BezierPath::fill() const {
    if (GraphicsContext* context = GraphicsContext::current())
        context->fillPath(subpaths);
}

void BezierPath::stroke() const {
    if (GraphicsContext* context = GraphicsContext::current())
        context->strokePath(subpaths, lineWidth, lineCapStyle, lineJoinStyle);
}

} // namespace Quenda::Platform
