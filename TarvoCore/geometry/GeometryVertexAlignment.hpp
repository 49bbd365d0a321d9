// Aligning picked vertices, with the controls next to them, as
// segment-group editors.
//
//   using namespace TarvoCore::Data;
//   auto editor = Detail::makeAlignEditor(centre, Enum::GeometryVertexAlignAction::AverageVertical);
//   Detail::subpathEditSingle(subpath, std::move(match), editor);
//
// The vertices moved are those a group picks: its inner vertices (a vertex
// that is not an end point), its first point when bit 0 of `endFlags` is set
// and its last point when bit 1 is. Each moves by the editor's map and its
// neighbouring controls move by the same map (see transformIf):
// - Average: onto the target point;
// - AverageHorizontal: x becomes the target's x;
// - AverageVertical: y becomes the target's y;
// - Snap: each coordinate rounded to the nearest whole number, halves away
//   from zero.
// The path editor passes the centre of the selection's bounding box.
//
// Failure contract: pure edits of the piece, never throw except for
// exhausted memory; the piece is always returned as one division.
#pragma once

#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/geometry/GeometrySegmentGroups.hpp"

namespace TarvoCore::Data::Detail {

[[nodiscard]] GeometrySubpathDivisions alignAndAverage(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends,
                                                       GeometryPoint const& target);
[[nodiscard]] GeometrySubpathDivisions
alignAndAverageHorizontal(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends, GeometryPoint const& target);
[[nodiscard]] GeometrySubpathDivisions
alignAndAverageVertical(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends, GeometryPoint const& target);
[[nodiscard]] GeometrySubpathDivisions alignAndSnap(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends);

// The editor of an alignment action with its target; any other value
// averages onto the target.
[[nodiscard]] GeometrySegmentEditor makeAlignEditor(GeometryPoint const& target,
                                                    Enum::GeometryVertexAlignAction action);

} // namespace TarvoCore::Data::Detail
