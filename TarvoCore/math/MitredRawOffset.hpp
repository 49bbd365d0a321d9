// Whether a region of lines grown with miter joins may take the positive
// fill of its outline's raw offset, as a region grown with round joins does.
//
//   if (Offset::Detail::mitresKeepTheRoundFill(contours, 0.5, 10.0)) { ... }
//
// The raw offsets with round and with miter joins differ only at the outer
// corners, where the miter's quadrilateral holds the round join's sector:
// the mitred one winds once more than the round one around the miter's tip
// (the quadrilateral less the sector) and the same elsewhere. Where the
// round raw offset fills the grown region (the points within the distance
// of the region), the mitred one therefore fills that set and the tips. The
// region united with its full mitred stroke is the same set when
//  - every outer corner (a left turn of the outline, which keeps its region
//    on the left) is mitred, well within the miter limit: a point outside
//    the region within the distance of it lies in the stroke's band along
//    the edge nearest to it or, where that is a corner's vertex, in that
//    corner's miter;
//  - the miter of every inner corner, on the stroke's other side, lies in
//    the region: everything else of that side lies within the distance of
//    the outline.
// The outline must not turn straight back anywhere. These are checked here;
// the round raw offset's own conditions are the caller's.
#pragma once

#include "TarvoCore/math/Contour.hpp"

#include <vector>

namespace TarvoCore::Foundation::Offset::Detail {

// Whether the closed contours of lines of a merged outline (region on the
// left) meet the two conditions above for a growing distance and the miter
// limit; false for anything else, and when showing it would take more than a
// few passes over the outline.
[[nodiscard]] bool mitresKeepTheRoundFill(std::vector<Path::Contour> const& contours, double distance,
                                          double miterLimit);

} // namespace TarvoCore::Foundation::Offset::Detail
