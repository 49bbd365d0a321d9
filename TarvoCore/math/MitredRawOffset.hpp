// Whether a region of lines grown with miter or bevel joins may take the
// positive fill of its outline's raw offset, as a region grown with round
// joins does.
//
//   if (Offset::Detail::joinsKeepTheRoundFill(contours, 0.5, Offset::Join::Miter, 10.0)) { ... }
//
// Write the raw offset of a contour as a chain: the contour itself, plus for
// every edge the band between it and its offset piece, plus every outer
// corner's join (the region between the vertex and the join), less every
// inner corner's kite where its pieces were trimmed, or the triangle of
// vertex and chord where they were joined by the chord. Summed over the
// outline, the winding number is one on the region plus the count of bands
// and joins holding a point less the kites and chord triangles holding it.
// Kites lie where both their bands overlap (their crossings lie on both
// edges, clear of the neighbouring ones), so away from chord triangles the
// positive fill is the region, the bands and the joins: the region united
// with the growing side of its stroke. Round and angular joins differ only in
// the join regions: the mitred offset winds once more than the round one on
// a miter's tip (its quadrilateral less the round join's sector), the
// bevelled one once less on a bevel's gap (the sector less the bevel's
// triangle). Where the round raw offset is shown to fill the points within
// the distance of the region, the angular one therefore fills the region
// united with its full stroke when
//  - no chord triangle meets a bevel's gap (inside a chord triangle only the
//    round offset's count is known to be positive);
//  - a point outside the region within the distance of it lies in the band
//    of the edge nearest to it or, where that is a corner's vertex, in that
//    corner's miter, triangle or gap; so the stroke's other side, all within
//    the distance of the outline but for its miters, is covered where it
//    leaves the region as long as nothing of it meets a gap;
//  - the miter of every inner corner, on the stroke's other side, lies in the
//    region (no other edge meets it) or, where it reaches beyond the
//    distance from its vertex, within the distance of an edge it meets;
//  - the outline turns straight back nowhere, and bevels turn by less than
//    about 166 degrees.
// Where the band's fill alone leaves slivers or holes inside the region
// (where finely divided folds crowd), the region offset adds the region's
// own outline to the band, which winds once more around the region alone:
// its fill then holds the region whatever the band's count there.
// Gaps, chord triangles and the other side's pieces are taken for every
// corner that may have them, grown a little; miters only where they lie well
// within the limit.
#pragma once

#include "TarvoCore/math/Contour.hpp"
#include "TarvoCore/math/Offset.hpp"

#include <vector>

namespace TarvoCore::Foundation::Offset::Detail {

// Whether the closed contours of lines of a merged outline (region on the
// left) meet the conditions above for a growing distance, miter or bevel
// joins and the miter limit; false for anything else, and when showing it
// would take more than a few passes over the outline.
[[nodiscard]] bool joinsKeepTheRoundFill(std::vector<Path::Contour> const& contours, double distance, Join join,
                                         double miterLimit);

} // namespace TarvoCore::Foundation::Offset::Detail
