#pragma once

// A path with its stroke settings, filled or stroked into the current
// context.
//
//   BezierPath ring = BezierPath::roundedRect({{1, 1}, {98, 28}}, 3, 3);
//   ring.lineWidth = 2;
//   ring.lineCapStyle = LineCap::round;
//   ring.stroke();

#include "Quenda/Geometry.hpp"
#include "Quenda/platform/GraphicsContext.hpp"

namespace Quenda::Platform {

struct BezierPath {
    Subpaths subpaths;
    double lineWidth = 1;
    LineCap lineCapStyle = LineCap::butt;
    LineJoin lineJoinStyle = LineJoin::miter;

    // A closed rounded rectangle; the radii are those of all four corners
    // (the x radius; the kit's rings use equal radii).
    [[nodiscard]] static BezierPath roundedRect(const Rect& rect, double xRadius, double yRadius);

    // Into the current context with its colours; nothing without one.
    void fill() const;
    void stroke() const;
};

} // namespace Quenda::Platform
