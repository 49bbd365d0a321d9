// Joining subpaths end to start and reversing the direction of a subpath.
//
//   using namespace TarvoCore;
//   Data::joinWith(a, std::move(b), Enum::GeometrySubpathJoinAction::Line);   // a, a line, then b
//   Data::joinWith(a, Data::GeometryVertexIndex{0}, std::move(b), Data::GeometryVertexIndex{0},
//                  Enum::GeometrySubpathJoinAction::Move);                    // start of a to start of b
//   bool joined = Data::joinWith(path, {0, v}, path, {1, Data::GeometryVertexIndex{0}},
//                                Enum::GeometrySubpathJoinAction::Move);      // subpath 1 is then removed
//   Data::reverse(subpath);                                                   // same outline, other way round
//
// These operations act on a subpath the way its own member operations do;
// they are free functions taking the subpath (or path) first. Join actions:
// `Move` puts the other start onto this end, `Average` moves both to their
// midpoint, `Line` adds a line between them, `Quadratic` and `Cubic` a line
// raised to that degree. The other subpath's elements follow with fresh
// attributes (its selection is not carried over) and it is left empty.
//
// Failure contract: nothing throws except for exhausted memory. A refused
// join (the other subpath is this one or is not complete; for the vertex
// forms a closed subpath or a vertex that is not an end) changes neither
// subpath. Reversing an incomplete subpath does nothing.
#pragma once

#include "TarvoCore/geometry/GeometryPath.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"

namespace TarvoCore::Data {

// Appends `other` to the end of `subpath` (a closed subpath is reopened
// first); an incomplete `subpath` becomes `other`.
void joinWith(GeometrySubpath& subpath, GeometrySubpath&& other, Enum::GeometrySubpathJoinAction action);

// Joins end vertex `va` of `subpath` (0 or its last point) with end vertex
// `vb` of `other`: `subpath` is reversed when `va` is 0 and `other` when `vb`
// is not 0, so that this end meets the other start. Both must be open.
void joinWith(GeometrySubpath& subpath, GeometryVertexIndex va, GeometrySubpath&& other, GeometryVertexIndex vb,
              Enum::GeometrySubpathJoinAction action);

// Joins subpath a.subpath of `path` with subpath b.subpath of `other` (which
// may be `path`) at their vertices and removes the joined subpath from
// `other`. Returns true when they were joined; a refused join (missing
// subpaths, the same subpath twice, a closed subpath, an inner vertex)
// changes neither path and returns false.
bool joinWith(GeometryPath& path, GeometryVertexLocator const& a, GeometryPath& other, GeometryVertexLocator const& b,
              Enum::GeometrySubpathJoinAction action);

// Reverses the order of the points and of the drawing elements; the leading
// move and trailing closing elements stay in place. Letters are kept, except
// that an inner move becomes a line and a linked curve ("S", "R"; "T", "U")
// that now follows a line or a move becomes free ("C"; "Q").
void reverse(GeometrySubpath& subpath);


} // namespace TarvoCore::Data
