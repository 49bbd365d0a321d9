// One closed outline of an analytic shape as a list of curves, and its
// conversion into a closed path-engine subpath with joint letters.
//
//   namespace Nodes = TarvoCore::Graphics::Document::Nodes;
//   Nodes::OutlineContour c;
//   c.lineTo({-1, -1}, {0, -1});
//   c.lineTo({0, -1}, {1, -1});             // continues the line: merged
//   c.curves.push_back(Path::Curve{{p0, p1, p2, p3}, 3});
//   Path::Subpath s = c.subpath();          // "M", "L"/"C"/"S"/"R" pieces, "Z"
//   char l = Nodes::jointLetter(previous, next);
//
// Joint letters: "L" before a line, "C" before a curve after a corner, "S"
// before a curve that continues the previous one smoothly with equal handle
// lengths, "R" smoothly with different lengths. A contour that ends with a
// line (of two or more curves) leaves that line to the close; otherwise the
// subpath's last point is snapped exactly onto its first. Pure values; never
// throws except for exhausted memory.
#pragma once

#include "TarvoCore/math/Curve.hpp"
#include "TarvoCore/math/Subpath.hpp"

#include <vector>

namespace TarvoCore::Graphics::Document::Nodes {

using Point = Foundation::Path::Point;

struct OutlineContour {
    // In drawing order; lines are degree-1 curves whose last two points are zero.
    std::vector<Foundation::Path::Curve> curves;

    // Appends the line from `from` to `to`: nothing when it is at most 1e-12
    // long; merged into the last curve when that is a line running on in the
    // same direction (cross product within 1e-12 of the lengths' product).
    void lineTo(Point const& from, Point const& to);
    // Appends a cubic of four points.
    void cubicTo(Point const& p0, Point const& p1, Point const& p2, Point const& p3);

    // The closed subpath; empty for an empty contour.
    [[nodiscard]] Foundation::Path::Subpath subpath() const;
};

// The letter of the joint from `previous` into `next` (see the header).
[[nodiscard]] char jointLetter(Foundation::Path::Curve const& previous, Foundation::Path::Curve const& next) noexcept;

} // namespace TarvoCore::Graphics::Document::Nodes
