// Where rays from a polygram's centre meet its boundary, and the corners of
// a polygram's outline that material corner effects decorate.
//
//   namespace Nodes = TarvoCore::Graphics::Document::Nodes;
//   auto hit = Nodes::Detail::polygramBoundaryProbe(shape, {1.0, 0.0});   // polygram space
//   auto joints = Nodes::Detail::polygramCornerJoints(5, 0.5, true, true, pie, placement);
//   auto pieJoints = Nodes::Detail::polygramPieCornerJoints(shape, pie);
//
// Corner lists are in the placement's space (target pixels), vertices in the
// order outer 0, inner 0, outer 1, ...; a vertex is taken when its kind is
// asked for and, with a partial pie, when its direction lies in the pie.
// Nearly straight joints are left out (CornerJoint.hpp). Pie corners are the
// two junctions of the pie's edges with the boundary and the centre (left
// out for a half turn, where the edges run straight through it). Pure;
// never throws except for exhausted memory.
#pragma once

#include "TarvoCore/graphics/document/shapes/CornerJoint.hpp"
#include "TarvoCore/graphics/document/shapes/PolygramShape.hpp"
#include "TarvoCore/graphics/document/shapes/RectangleGeometry.hpp"

#include <optional>
#include <vector>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

// Where the ray from the centre along the direction (polygram space) leaves
// the polygram, with a tangent; nothing for a negligible direction or a ray
// that misses the boundary.
[[nodiscard]] std::optional<BoundaryHit> polygramBoundaryProbe(PolygramShape const& shape,
                                                               PolygramPoint const& direction) noexcept;

[[nodiscard]] std::vector<CornerJoint> polygramCornerJoints(int points, double ratio, bool outerCorners,
                                                            bool innerCorners, NodePie const& pie,
                                                            PolygramMatrix const& placement);

// Only for pies with 0 < sweep < 2π; otherwise empty.
[[nodiscard]] std::vector<CornerJoint> polygramPieCornerJoints(PolygramShape const& shape, NodePie const& pie);

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
