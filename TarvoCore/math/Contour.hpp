// Contours: chains of edges that meet exactly, open or closed.
//
//   Path::Contour c{edges, true};
//   double a = c.area();            // +1 for a counter-clockwise unit square (y up)
//   Path::Box b = c.bounds();       // tight box through the edges' extrema
//   Path::Contour r = c.reversed(); // edges and points reversed, ranges swapped
//
// Consecutive edges share their joint point exactly (an edge starts at the
// very point where the previous one ends; a closed contour's last edge ends at
// the first edge's start). Resolution establishes this and later operations
// keep it.
#pragma once

#include "TarvoCore/math/Edge.hpp"

#include <vector>

namespace TarvoCore::Foundation::Path {

struct Contour {
    std::vector<Edge> edges;
    bool closed = false;

    // The edges in reverse order, each with its points reversed, its origin
    // unchanged and its range swapped.
    [[nodiscard]] Contour reversed() const;
    // The union of the edges' tight boxes; the empty box for no edges.
    [[nodiscard]] Box bounds() const;
    // The signed area (as if closed by a straight line); 0 for no edges.
    [[nodiscard]] double area() const noexcept;

    [[nodiscard]] friend bool operator==(Contour const&, Contour const&) = default;
};

} // namespace TarvoCore::Foundation::Path
