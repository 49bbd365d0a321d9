// Offsets of filled regions: grow or shrink a region by a distance, or take
// the band just inside or just outside its outline.
//
//   namespace Offset = TarvoCore::Foundation::Offset;
//   namespace Boolean = TarvoCore::Foundation::Path::Boolean;
//   Boolean::Operand region{Path::PathInput(subpaths), Path::FillRule::NonZero};
//   Boolean::Result grown = Offset::offset(region, 2.0, Offset::Join::Round, Offset::Options{});
//   Boolean::Result shrunk = Offset::offset(region, -2.0, Offset::Join::Miter, Offset::Options{});
//   Boolean::Result band = Offset::inset(region, 1.0, Offset::Join::Miter, Offset::Options{});
//
// `offset` strokes the region's merged outline with twice the distance (butt
// caps, the join, miter limit 10) and unites the stroke with the region for a
// positive distance or subtracts it for a negative one; straight lines left
// collinear by the boolean operation are joined into one. A region of lines
// grown with round joins is, where that is shown to be the same set, the
// positive fill of its outline's raw offset and the outline itself
// (Detail::grownByRawOffset), which hands the boolean operation neither the
// stroke's other side nor covering pieces; so, where that is shown, is one
// grown with miter and bevel joins. The fill is kept only where its outline
// holds no sliver and no hole inside the region. Its statistics then count
// that operation. `inset` is the
// region minus its shrunk self, `outset` its grown self minus the region.
//
// Nothing is thrown for geometric reasons: an operand without subpaths, a
// region that shrinks away and a non-finite distance give empty results.
// Allocation failure passes through. Pure and re-entrant.
#pragma once

#include "TarvoCore/math/Boolean.hpp"
#include "TarvoCore/math/Offset.hpp"

#include <optional>
#include <vector>

namespace TarvoCore::Foundation::Offset {

[[nodiscard]] Path::Boolean::Result offset(Path::Boolean::Operand const& operand, double distance, Join join,
                                           Options const& options);
[[nodiscard]] Path::Boolean::Result inset(Path::Boolean::Operand const& operand, double distance, Join join,
                                          Options const& options);
[[nodiscard]] Path::Boolean::Result outset(Path::Boolean::Operand const& operand, double distance, Join join,
                                           Options const& options);

namespace Detail {

// Joins consecutive straight edges of the contour (cyclically) that continue
// in the same direction and whose far end lies within `tolerance` of the
// line through the first, while at least 3 edges remain, and while every
// vertex a joined edge replaces lies within `tolerance` of it (bounded from
// above, so runs of many nearly collinear lines stop joining before they
// drift); joined edges have no source.
void joinCollinearLines(Path::Contour& contour, double tolerance);

// The merged region grown by the distance with round joins as the positive
// fill of its outline's raw offset band and its own outline, where that is
// shown to be the same set (closed outlines of lines whose contours do not
// touch themselves, whose holes are too wide to close or narrow enough to
// close whole, and whose corners filled by trimming keep clear of the rest)
// and the fill holds no sliver and no hole inside the region; nothing
// otherwise. `offset` takes it where it answers, before joining
// collinear lines.
[[nodiscard]] std::optional<Path::Boolean::Result> grownByRawOffset(std::vector<Path::Subpath> const& merged,
                                                                    double distance, Options const& options);

// The same with the join given: with miter (limit 10) and bevel joins
// where the fill is also shown to be the region united with its full stroke
// (see MitredRawOffset.hpp). Round joins as above.
[[nodiscard]] std::optional<Path::Boolean::Result>
grownByRawOffset(std::vector<Path::Subpath> const& merged, double distance, Join join, Options const& options);

// What `offset` gives without the raw offset: the merged region united
// with its outline's stroke band (or minus it), collinear lines joined.
[[nodiscard]] Path::Boolean::Result offsetThroughStroke(Path::Boolean::Operand const& operand, double distance,
                                                        Join join, Options const& options);

} // namespace Detail

} // namespace TarvoCore::Foundation::Offset
