// Changing the kind of vertices (corner, disconnected, symmetrical,
// asymmetrical handles) and splitting a path at vertices, as whole-subpath
// edits and as segment-group editors.
//
//   using namespace TarvoCore;
//   Data::convertAt(subpath, Data::GeometryVertexIndex{3}, Enum::GeometryVertexConvertAction::Symmetrical);
//   auto editor = Data::Detail::makeConvertEditor(Enum::GeometryVertexConvertAction::Corner);
//   Data::Detail::subpathEditSingle(subpath, std::move(match), editor);
//   auto pieces = Data::Detail::subpathEditMultiple(subpath, std::move(match), &Data::Detail::splitAndCut);
//
// In the editors F and L are the first and the last drawing element of the
// piece (the first and last with at least two points). The picked vertices
// of a group are its inner vertices, plus its first vertex when bit 0 of
// `endFlags` is set and its last vertex when bit 1 is. A handle (vertex to
// control) is degenerate when its squared length h satisfies
// h < 2^-52 + 2^-50·h. Moves inside a piece are never turned into drawn
// curves or lines, and no handle is linked across them.
//
// Failure contract: nothing throws except for exhausted memory. An index out
// of range, or a vertex with no element at it, changes nothing. The
// conversion editors return a piece they cannot use unchanged; the split
// editors return no division for a piece without drawing elements.
#pragma once

#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/geometry/GeometrySegmentGroups.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"

namespace TarvoCore::Data {

// Converts vertex v of the subpath with the action (a closed subpath's gap
// is first made an explicit line): the elements entering and leaving v are
// edited by the conversion editor of the action, and the selection is kept.
void convertAt(GeometrySubpath& subpath, GeometryVertexIndex v, Enum::GeometryVertexConvertAction action);

namespace Detail {

// Cubic handles at picked vertices are retracted onto their vertices;
// elements with both ends picked become lines.
[[nodiscard]] GeometrySubpathDivisions convertToCorner(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends);
// Lines at picked vertices become cubics with handles of a third of their
// length; curves there get free letters and usable handles.
[[nodiscard]] GeometrySubpathDivisions convertToDisconnected(GeometrySubpath&& piece,
                                                             GeometrySegmentGroupEnds const& ends);
// Handles at picked vertices are made collinear, of equal length
// (`symmetric`) or each keeping its own; the letters record the link.
[[nodiscard]] GeometrySubpathDivisions convertToLinked(GeometrySubpath&& piece, bool symmetric,
                                                       GeometrySegmentGroupEnds const& ends);
[[nodiscard]] GeometrySubpathDivisions convertToSymmetrical(GeometrySubpath&& piece,
                                                            GeometrySegmentGroupEnds const& ends);
[[nodiscard]] GeometrySubpathDivisions convertToAsymmetrical(GeometrySubpath&& piece,
                                                             GeometrySegmentGroupEnds const& ends);
// The editor of a conversion action (Corner, Disconnected, Symmetrical,
// Asymmetrical; any other value converts to corners).
[[nodiscard]] GeometrySegmentEditor makeConvertEditor(Enum::GeometryVertexConvertAction action);

// Every picked inner vertex is doubled, the two copies joined by a line of
// zero length.
[[nodiscard]] GeometrySubpathDivisions splitAndAdd(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends);
// The path is cut at every picked vertex and each element of the group
// becomes a straight piece of its own.
[[nodiscard]] GeometrySubpathDivisions splitAndCut(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends);

// Links the incoming element `in` and the outgoing element `out` at their
// shared vertex (the end of `in`): their handles there become collinear,
// equal in length when `symmetric`. Elements without controls are left.
void linkHandles(GeometrySubpath& subpath, GeometrySegmentIndex in, GeometrySegmentIndex out, bool symmetric);

} // namespace Detail

} // namespace TarvoCore::Data
