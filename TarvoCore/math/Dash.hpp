// Dashing: cutting one contour into the pieces a dashed stroke paints.
//
//   namespace Offset = TarvoCore::Foundation::Offset;
//   Offset::StrokeStyle style;
//   style.dashes = {10.0, 5.0};
//   auto pieces = Offset::Detail::dashPieces(contour, style, 1e-6, length);
//   // a line of length 40: [0, 10], [15, 25], [30, 40]
//   Path::Contour part = Offset::extract(contour, 12.5, 20.0);
//
// The pattern runs from each contour's start shifted by the dash offset, or,
// with a non-zero alignment, is fitted to the stretches between corners: each
// stretch receives a whole number of repeats, stretched to fit, with a dash
// centred on every corner. Entries below 0 count as 0 and an odd pattern is
// repeated twice. Pieces are always open; a zero-length dash gives a piece
// of the tolerance's length that round or square caps turn into a dot.
//
// At most maximumDashIntervals dashes are made per contour; a pattern with a
// non-finite entry or offset gives no pieces. Nothing throws except for
// allocation failure.
#pragma once

#include "TarvoCore/math/StrokeStyle.hpp"

#include <cstddef>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::Offset {

// One piece of a dashed contour to be stroked.
struct DashPiece {
    // The piece's edges; always open.
    Path::Contour contour;
    // Arc length along the source contour where the piece begins.
    double start = 0.0;
    // The length of the source contour.
    double contourLength = 0.0;
};

// The most dashes one contour is cut into; the pattern stops there.
inline constexpr std::size_t maximumDashIntervals = std::size_t{1} << 20;

// The part of the contour between two arc lengths, as an open contour; on a
// closed contour a range that runs past the end continues from the start.
// Edges keep their origins, with their ranges narrowed to the part taken.
[[nodiscard]] Path::Contour extract(Path::Contour const& contour, double from, double to);

namespace Detail {

// One dash as a range of arc length; on a closed contour `to` may exceed the
// contour's length (the dash then continues from the start).
struct Interval {
    double from = 0.0;
    double to = 0.0;
};

// Appends the dashes of the pattern, scaled, with one repeat starting at
// `offset`, that fall inside [from, to].
void addIntervals(std::span<double const> pattern, double scale, double offset, double from, double to,
                  std::vector<Interval>& output);

// The dash pieces of a contour of the given length, in order along it.
[[nodiscard]] std::vector<DashPiece> dashPieces(Path::Contour const& contour, StrokeStyle const& style,
                                                double tolerance, double length);

} // namespace Detail

} // namespace TarvoCore::Foundation::Offset
