// Deleting segments: cutting an element out of a subpath, and the four
// segment-group editors that remove a group, or replace it by one line, by
// one cubic that keeps the outer handles, or by one cubic fitted to its shape.
//
//   using namespace TarvoCore;
//   std::optional<Data::GeometrySubpath> cut =
//       Data::deleteAt(subpath, Data::GeometrySegmentIndex{2}, Enum::GeometrySegmentDeleteAction::Remove);
//   if (cut) path.subpaths.push_back(std::move(*cut));
//   Data::Detail::subpathEditSingle(subpath, std::move(match), &Data::Detail::deleteAndRefit);
//
// Failure contract: nothing throws except for exhausted memory. An index out
// of range changes nothing and returns nothing; an editor given a piece
// without drawing elements returns no division (the piece held nothing drawn).
#pragma once

#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/geometry/GeometrySegmentGroups.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include <optional>

namespace TarvoCore::Data {

// Deletes element k. With `Remove` the element is cut out: an open subpath
// keeps the elements before it and the part after it is returned (when it
// holds anything) for the caller to add as a subpath of its own; a closed
// subpath opens into one subpath that starts at the element's end and ends
// at its start, and nothing is returned. On one element `Flatten` replaces
// it by a line between its ends, `Merge` and `Refit` by its exact cubic form
// (a line or a quadratic raised to a cubic; the best fit of one element);
// these return nothing and keep the selection by position.
[[nodiscard]] std::optional<GeometrySubpath> deleteAt(GeometrySubpath& subpath, GeometrySegmentIndex k,
                                                      Enum::GeometrySegmentDeleteAction action);

namespace Detail {

// One division that does not join: the group disappears and the subpath is
// cut where it was.
[[nodiscard]] GeometrySubpathDivisions deleteAndRemove(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends);
// A line from the group's first vertex to its last.
[[nodiscard]] GeometrySubpathDivisions deleteAndFlatten(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends);
// One cubic with the first handle of the first element and the last handle
// of the last element, each taken from its cubic form.
[[nodiscard]] GeometrySubpathDivisions deleteAndMerge(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends);
// One cubic fitted (least squares, with Newton reparametrisation) to points
// at equal arc length along the group, leaving along the group's own end
// tangents.
[[nodiscard]] GeometrySubpathDivisions deleteAndRefit(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends);

// The cubic that deleteAndRefit puts in place of the piece's elements, as
// its four points; empty for an incomplete piece.
[[nodiscard]] std::vector<GeometryPoint> refitCubic(GeometrySubpath const& piece);

} // namespace Detail

} // namespace TarvoCore::Data
