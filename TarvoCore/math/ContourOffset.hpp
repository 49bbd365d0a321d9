// The offset of a whole contour by a width function of arc length, with
// joins at the corners between neighbouring edges.
//
//   namespace Offset = TarvoCore::Foundation::Offset;
//   std::vector<Path::Contour> extra;
//   Path::Contour out = Offset::offsetContour(contour, [](double) { return 5.0; },
//                                             Offset::Join::Round, 10.0, 1e-4, &extra);
//
// Each edge's offset is fitted within the tolerance (exactly, as one line,
// for a line whose distance is constant or varies linearly); outer corners
// get the join, inner corners are trimmed where the two offset pieces cross,
// or else routed through the corner vertex with a covering triangle appended
// to `extra`. An outer join always runs between the corner's true offset
// points: a piece that ends on the centre of curvature (a folded stretch
// reaching the corner) is joined to them by a line along the normal. At a
// reversal (the path turning straight back) a round join bulges beyond the
// corner. On an open contour the loops of folded stretches (where the
// distance exceeds the radius of curvature) go to `extra` too. The result has
// the input's closed flag; its edges have no source.
//
// With `cutFolds` on a closed contour, a run of inner corners between
// straight edges offset by one constant distance, turning by less than half a
// turn, where some corner's pieces are too short to cross and every point of
// every piece lies within the distance of another edge of the run, is cut out: the
// offset before the run ends, and the offset after it starts, where the two
// first cross, and the run's corners give no covering triangles. Where the
// two do not cross, the run stays as it is. The cut checks only that the
// run's own pieces are covered, not everything the removed loop encloses:
// on spiky outlines that loop can wrap a whole spike and its rim, so a band
// built with cut folds may leave out area its dilation must fill. Region
// offsets therefore do not use it.
//
// A tolerance of 0 or less is derived per edge: 2^-14 times the largest of
// 1e-300, the distance at the edge's start and the edge's extent.
// Nothing is reported for geometric reasons; a contour holding a non-finite
// point gives the empty contour. A missing width function raises
// std::bad_function_call.
#pragma once

#include "TarvoCore/math/Offset.hpp"

#include <cstddef>
#include <vector>

namespace TarvoCore::Foundation::Offset {

[[nodiscard]] Path::Contour offsetContour(Path::Contour const& contour, WidthFunction const& width, Join join,
                                          double miterLimit, double tolerance, std::vector<Path::Contour>* extra,
                                          bool cutFolds = false);

// An inner corner whose two offset pieces were trimmed where they cross: the
// corner's vertex (where edge `edge` starts) and the feet on the edge before
// and the edge after it of the exact crossing of the pieces' lines, where an
// arc of radius |distance| about it touches both.
struct TrimmedCorner {
    std::size_t edge = 0;
    Path::Point vertex;
    Path::Point before;
    Path::Point after;
};

// The offset of a contour by a constant distance as offsetContour gives it
// with no `extra`, except at inner corners: only a corner between two lines
// whose pieces cross, and whose pieces' lines cross exactly within both
// edges, clear of the crossings of the corners at the edges' other ends, is
// trimmed; every other inner corner is joined by the line between its
// pieces' ends, not routed through the vertex, and folded runs are never
// cut. The corners trimmed go to `trimmed` when given. Failure contract as
// offsetContour's.
[[nodiscard]] Path::Contour rawOffsetContour(Path::Contour const& contour, double distance, Join join,
                                             double miterLimit, double tolerance,
                                             std::vector<TrimmedCorner>* trimmed);
// The same written into `out`, whose edges' memory is reused.
void rawOffsetContourInto(Path::Contour const& contour, double distance, Join join, double miterLimit,
                          double tolerance, std::vector<TrimmedCorner>* trimmed, Path::Contour& out);

namespace Detail {

// Whether this thread's raw offsets rule out, before looking for the
// crossing of its pieces, an inner corner whose exact crossing cannot be
// trimmed (the answer is the same either way); turned off only to check
// that against looking for every crossing.
[[nodiscard]] bool& chordCornersCheckedFirst() noexcept;

} // namespace Detail

} // namespace TarvoCore::Foundation::Offset
