// Stroking: the outline of a painted stroke as contours, with caps, joins,
// dots, width profiles and dashes.
//
//   namespace Offset = TarvoCore::Foundation::Offset;
//   Path::PathInput path(subpaths);
//   Offset::StrokeStyle style;
//   style.width = 4.0;
//   style.cap = Offset::Cap::Round;
//   style.join = Offset::Join::Round;
//   std::vector<Path::Contour> pieces = Offset::strokeContours(path, style, Offset::Options{});
//   Path::Boolean::Result filled = Offset::outlineStroke(path, style, Offset::Options{});
//
// Each contour of the path (open subpaths stay open) is cut into dash pieces
// or kept whole; every piece is offset on both sides by half the width,
// modulated by the width profile. A closed piece gives two contours running
// in opposite directions (the ring between them is the stroke); an open piece
// gives one closed outline with caps at both ends, positively oriented.
// Subpaths of a single point become dots under round and square caps. The
// contours may overlap one another and themselves, and include the covering
// triangles of inner corners and the loops of folded stretches; filling them
// under the non-zero rule paints the stroke, and outlineStroke does exactly
// that with the boolean merge, giving non-overlapping filled subpaths.
//
// Nothing throws for geometric reasons: a width that is not greater than 0
// or not finite, or a style holding a non-finite dash entry, dash offset or
// profile value, gives no contours; subpaths with non-finite points are
// skipped.
#pragma once

#include "TarvoCore/math/Boolean.hpp"
#include "TarvoCore/math/PathInput.hpp"
#include "TarvoCore/math/StrokeStyle.hpp"

#include <vector>

namespace TarvoCore::Foundation::Offset {

// The curves that close a stroke end from a (start of the cap) to b (its
// end) around the path end point c, whose outward unit direction is T; w1 and
// w2 are the offset distances of the two sides; the cap reaches their mean
// beyond c.
[[nodiscard]] std::vector<Path::Curve> makeCap(Path::Point const& a, Path::Point const& b, Path::Point const& c,
                                               Path::Point const& T, double w1, double w2, Cap cap);

// The stroke outline pieces of the path, unmerged.
[[nodiscard]] std::vector<Path::Contour> strokeContours(Path::PathInput const& path, StrokeStyle const& style,
                                                        Options const& options);

// The stroke as filled, non-overlapping subpaths: the pieces of
// strokeContours merged under the non-zero rule.
[[nodiscard]] Path::Boolean::Result outlineStroke(Path::PathInput const& path, StrokeStyle const& style,
                                                  Options const& options);

namespace Detail {

// The options of the boolean operations that stroking and region offsets
// perform: the tag of `options`, automatic tolerance, exponents 20 and 16.
[[nodiscard]] Path::Boolean::Options booleanOptions(Options const& options) noexcept;

// Strokes one piece that begins `start` along a source contour of length
// `contourLength`, appending the outline contours to `output`.
void strokeContour(Path::Contour const& piece, double start, double contourLength, StrokeStyle const& style,
                   double tolerance, std::vector<Path::Contour>& output);

// The tolerance of a stroke: `options.tolerance` when it is greater than 0
// and finite, else 2^-14 × max(1e-300, |width|, extent).
[[nodiscard]] double strokeTolerance(Options const& options, double width, double extent) noexcept;

} // namespace Detail

} // namespace TarvoCore::Foundation::Offset
