// The outline geometry of rectangle shapes: rounded corners with
// superellipse arcs, the quarter superellipse they are made of, and the whole
// rectangle outline cut to its pie.
//
//   namespace Nodes = TarvoCore::Graphics::Document::Nodes;
//   auto U = Utility::makeUnitCircleMatrix(layerMatrix);
//   auto V = Math::Matrix::affineInverse(U);
//   Nodes::Detail::RectangleCorner c = Nodes::Detail::makeRectangleCorner(10.0, U, V, 1);  // bottom right
//   auto quarter = Nodes::superellipseQuarter(1.0, 1.0, 4.0, 6);   // (1, 0) → (0, 1), cubics
//   std::vector<Path::Subpath> o = Nodes::rectangleOutline({tl, tr, bl, br}, 2.0, pie, layerMatrix);
//
// Everything is in the shape's centred space: the layer's box is [-1, 1]²,
// y grows downwards, so (1, 1) is the bottom-right corner. Corner indices:
// 1 bottom right, 2 bottom left, 3 top left, 4 top right. Radii are in the
// placement's parent units (or target pixels); a negative radius counts as
// 0 and a radius larger than a half side is clamped to the shorter half side.
// A singular placement gives identity linear parts. Pure; never throws except
// for exhausted memory.
#pragma once

#include "TarvoCore/graphics/document/shapes/NodePie.hpp"
#include "TarvoCore/graphics/document/shapes/OutlineContour.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Subpath.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <vector>

namespace TarvoCore::Graphics::Document::Nodes {

using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
using Cubic = std::array<Point, 4>;

namespace Detail {

// One corner in centred space: the centre of its arc and its radii as
// fractions of the half sides; a sharp corner is the corner point with radii 0.
struct RectangleCorner {
    Point centre{};
    Point radius{};

    [[nodiscard]] friend bool operator==(RectangleCorner const&, RectangleCorner const&) = default;
};

// The signs (sx, sy) of a corner index; any index other than 1 to 3 is 4.
[[nodiscard]] Point cornerSigns(int index) noexcept;

// The corner of the given radius; `unit` maps the placement's space to
// centred space and `unitInverse` back.
[[nodiscard]] RectangleCorner makeRectangleCorner(double radius, Matrix4 const& unit, Matrix4 const& unitInverse,
                                                  int index) noexcept;

// The corner appender of rectangleOutline: a line from `current` to the
// corner and its arc (`superellipseQuarter` with 3 pieces when
// max(halfX·rx, halfY·ry) < 32, else 6), mirrored into the corner; `current`
// ends at the corner's last point. halfX and halfY are the placement lengths
// of one centred unit along x and y.
void appendRectangleCorner(OutlineContour& contour, Point& current, double halfX, double halfY, double exponent,
                           RectangleCorner const& corner, int index);

} // namespace Detail

// The quarter of |x/rx|ⁿ + |y/ry|ⁿ = 1 from (rx, 0) to (0, ry) as cubics:
// one circular-arc cubic (handle factor 0.5522847498307936) when |n − 2| ≤
// 1e-6, else `pieces` pieces (at least 1).
[[nodiscard]] std::vector<Cubic> superellipseQuarter(double rx, double ry, double exponent, int pieces);

// The closed outline of a rectangle with corner radii in the order top left,
// top right, bottom left, bottom right (placement units) and the corner
// exponent, cut to the pie; in centred space. It starts on the top edge at
// the top-left corner's end and runs top right, bottom right, bottom left.
[[nodiscard]] std::vector<Foundation::Path::Subpath> rectangleOutline(Foundation::Math::double4 const& radii,
                                                                      double exponent, NodePie const& pie,
                                                                      Matrix4 const& placement);

} // namespace TarvoCore::Graphics::Document::Nodes
