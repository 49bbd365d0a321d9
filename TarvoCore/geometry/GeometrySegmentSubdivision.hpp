// Cutting elements into pieces of equal arc length.
//
//   using namespace TarvoCore;
//   std::size_t n = Data::Detail::subdivideAt(subpath, Data::GeometrySegmentIndex{1},
//                                             Enum::GeometrySegmentSubdivideAction::Trisect);   // 3
//   Data::subdivideAll(subpath, Enum::GeometrySegmentSubdivideAction::Bisect);
//   Data::Detail::subpathEditSingle(subpath, std::move(match), &Data::Detail::subdivideAndBisect);
//
// A free cubic ("C") is cut into a "C" followed by "R" pieces, a linked
// cubic ("S", "R") into "R" pieces, quadratics likewise into "Q"/"U"
// pieces: each inner join keeps its tangent, and a linked element after the
// subdivided one ("S", "T") becomes tangent-linked ("R", "U") because the
// handle it mirrored is now shorter.
//
// Failure contract: nothing throws except for exhausted memory. An element
// out of range, a move, or an element shorter than 2^-16 is left alone and 0
// is returned; a subdivision that cannot be put in place changes nothing.
#pragma once

#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/geometry/GeometrySegmentGroups.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include <cstddef>
#include <vector>

namespace TarvoCore::Data {

// Subdivides every element, from the last to the first, keeping the
// selection by position.
void subdivideAll(GeometrySubpath& subpath, Enum::GeometrySegmentSubdivideAction action);

namespace Detail {

// Cuts element k into 2, 3 or 4 pieces of equal arc length; the number of
// pieces made, 0 when nothing changed.
std::size_t subdivideAt(GeometrySubpath& subpath, GeometrySegmentIndex k, Enum::GeometrySegmentSubdivideAction action);

// Puts the curves (each a point list starting at its start point) in place
// of element k; unchanged when they cannot be inserted.
void replaceWithSubcurves(GeometrySubpath& subpath, GeometrySegmentIndex k,
                          std::vector<std::vector<GeometryPoint>> const& curves);

// subdivideAll of the piece with Bisect, Trisect or Quadrisect.
[[nodiscard]] GeometrySubpathDivisions subdivideAndBisect(GeometrySubpath&& piece,
                                                          GeometrySegmentGroupEnds const& ends);
[[nodiscard]] GeometrySubpathDivisions subdivideAndTrisect(GeometrySubpath&& piece,
                                                           GeometrySegmentGroupEnds const& ends);
[[nodiscard]] GeometrySubpathDivisions subdivideAndQuadrisect(GeometrySubpath&& piece,
                                                              GeometrySegmentGroupEnds const& ends);

} // namespace Detail

} // namespace TarvoCore::Data
