#pragma once

// A closed outline of a rectangle whose four corners have radii of their own.
//
//   Path::Subpath s = Quenda::roundedRect({{0, 0}, {40, 20}}, {10, 0, 0, 0});
//   s.commands;                         // "MLLLLCZ": only the (minX, minY) corner is round
//
// The outline starts at (minX + topLeft, minY) and runs along the minimum-y
// edge to maxX, down the maximum-x edge, back along maxY and up minX: in
// y-down coordinates, where the kit's controls draw, topLeft rounds the visual
// top-left corner. Each corner whose radius is above 0 is a quarter circle of
// that radius centred the radius inside both edges, written as one cubic
// Bézier; a corner of radius 0 or less is square, though a negative radius
// still moves the ends of the neighbouring lines. Radii are not limited to
// half a side.

#include "Quenda/Geometry.hpp"
#include "TarvoCore/math/Subpath.hpp"

namespace Quenda {

struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    friend bool operator==(CornerRadii const&, CornerRadii const&) noexcept = default;
};

[[nodiscard]] TarvoCore::Foundation::Path::Subpath roundedRect(Rect const& rect, CornerRadii const& radii);

} // namespace Quenda
