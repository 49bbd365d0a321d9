// Tidying subpaths: lowering flat curves, removing elements of zero length,
// making the closing gap of a closed subpath explicit and emptying subpaths
// that are only a move.
//
//   Data::GeometryTidyOptions all{true, true, true, true};
//   bool changed = Data::tidy(subpath, all);
//   bool any = Data::tidy(path, all);   // empty subpaths are then removed
//
// The steps run in this order, each only when its option is set:
// 1. reduceFlatCurves: a cubic whose two controls coincide becomes the
//    least-squares quadratic; a cubic or quadratic whose controls lie on its
//    chord becomes a line. A curve that starts and ends at one point is
//    lowered to a line only when its controls lie on that point too (a
//    closed curve has no chord to lie on). Lowering repeats until no flat
//    curve is left, so a cubic that becomes a flat quadratic ends as a line.
// 2. removeZeroLength: elements whose points all lie within 2^-8 of the next,
//    or whose arc length is below 2^-16, are deleted.
// 3. closeGaps: a closed subpath whose ends lie apart gets a closing line.
// 4. clearLoneMoves: a subpath that is only "M" or "M", "Z" is emptied.
// Tidying twice changes nothing the second time.
//
// Failure contract: never throws except for exhausted memory; an incomplete
// subpath is left as it is (and removed from its path).
#pragma once

#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/geometry/GeometryPath.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"

namespace TarvoCore::Data {

// True when the subpath changed.
bool tidy(GeometrySubpath& subpath, GeometryTidyOptions const& options);

// Tidies every subpath and removes those that are not complete afterwards
// (order kept); true when a subpath reported a change.
bool tidy(GeometryPath& path, GeometryTidyOptions const& options);

} // namespace TarvoCore::Data
