// Regular polygons and stars as one model, the polygram: n outer vertices on
// the unit circle and n inner vertices between them at a radius ratio, each
// vertex optionally rounded by a circle. One sector (half a point) describes
// the whole shape; the outline repeats it around the centre.
//
//   namespace Nodes = TarvoCore::Graphics::Document::Nodes;
//   auto hexagon = Nodes::Detail::makePolygonPolygram(6, 0.0, layerMatrix);
//   auto star = Nodes::Detail::makeStarPolygram(5, 0.5, 4.0, 2.0, layerMatrix);
//   std::vector<Path::Subpath> o = Nodes::polygramOutline(5, star, pie);   // in [0, 1]²
//   auto [inside, distance] = Nodes::Detail::polygramContains(star, pie, point);
//
// Polygram space is the shape's centred space rotated by (x, y) ↦ (−y, x):
// angle 0 points to the top of the layer and angles grow clockwise on screen,
// so pies use the document's angles without an offset. Point counts below 4
// are raised to 3 and every division of the turn uses at most 1000 sectors.
// Degenerate input gives neutral values (zero vectors and radii, identity
// linear parts). Pure; never throws except for exhausted memory.
#pragma once

#include "TarvoCore/graphics/document/shapes/NodePie.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Subpath.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Document::Nodes {

using PolygramPoint = Foundation::Path::Point;
using PolygramMatrix = Foundation::Math::Matrix::matrix<double, 4, 4>;

namespace Detail {

// Half a point of the polygram in polygram space; t is half the sector angle
// and b the inner ratio.
struct PolygramSector {
    PolygramPoint cornerCentre{}; // rounding circle of the outer vertex
    double cornerRadius = 0.0;
    PolygramPoint wedgeCentre{}; // rounding circle of the inner vertex
    double wedgeRadius = 0.0;
    PolygramPoint previousInner{}; // b(cos t, −sin t)
    PolygramPoint outer{};         // (1, 0)
    PolygramPoint inner{};         // b(cos t, sin t)
    PolygramPoint nextOuter{};     // outer mirrored across the line through inner
    PolygramPoint cornerStart{};   // corner circle's tangent points on the edges into and out of outer
    PolygramPoint cornerEnd{};
    PolygramPoint wedgeStart{}; // wedge circle's tangent points on the edges into and out of inner
    PolygramPoint wedgeEnd{};
    double outerAngle = 0.0; // interior angles, radians
    double innerAngle = 0.0;
    bool outerConvex = false;
    bool innerConvex = false;
};

struct PolygramShape {
    PolygramMatrix matrix{};  // placement space to polygram space
    PolygramMatrix inverse{}; // its affine inverse
    double sectorAngle = 0.0; // 2π / min(n', 1000), rounded to float precision
    PolygramSector sector{};
    double minRadius = 0.0;
    double maxRadius = 0.0;
    Foundation::Math::double2 innerOuterRadiiSquared{};
};

// n' of a stored point count: 3 below 4, else the count.
[[nodiscard]] int polygramPointCount(int points) noexcept;
// min(n', 1000): the number of sectors the turn is divided into.
[[nodiscard]] int polygramSectorCount(int points) noexcept;

// makeUnitCircleMatrix of the placement followed by (x, y) ↦ (−y, x).
[[nodiscard]] PolygramMatrix makePolygramMatrix(PolygramMatrix const& placement) noexcept;
// The sector of n points with inner ratio (at most 1) and the two rounding
// radii in polygram units; overlapping roundings share their edge.
[[nodiscard]] PolygramSector makePolygramSector(int points, double ratio, double cornerRadius,
                                                double wedgeRadius) noexcept;
// The smallest and largest distance of the boundary from the centre.
[[nodiscard]] std::pair<double, double> polygramEdgeRadii(PolygramSector const& sector) noexcept;
// Radii in placement units.
[[nodiscard]] PolygramShape makePolygonPolygram(int points, double cornerRadius,
                                                PolygramMatrix const& placement) noexcept;
[[nodiscard]] PolygramShape makeStarPolygram(int points, double ratio, double cornerRadius, double wedgeRadius,
                                             PolygramMatrix const& placement) noexcept;

// Whether the placement-space point lies inside the polygram and its pie,
// and the signed distance in polygram units (negative inside), which has a
// meaning only when the pie did not decide.
[[nodiscard]] std::pair<bool, double> polygramContains(PolygramShape const& shape, NodePie const& pie,
                                                       PolygramPoint const& point) noexcept;

} // namespace Detail

// The closed outline of the polygram cut to the pie (polygram space), mapped
// into the layer's unit square [0, 1]².
[[nodiscard]] std::vector<Foundation::Path::Subpath> polygramOutline(int points, Detail::PolygramShape const& shape,
                                                                     NodePie const& pie);

} // namespace TarvoCore::Graphics::Document::Nodes
