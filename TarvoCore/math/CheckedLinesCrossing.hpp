// The crossing of two lines for a caller that has checked them already.
//
//   namespace Arrangement = TarvoCore::Foundation::Path::Arrangement;
//   Arrangement::CurveIntersection x;
//   Arrangement::intersectCheckedLinesApart(a, b, tolerance, x, lengths);
//
// The same answer, bit for bit, as `intersectLinesApart` (CurveIntersection.hpp)
// gives for the same lines, without its checks of the curves: a sweep that
// crosses many pairs of lines it has vetted once spends no time on them.
#pragma once

#include "TarvoCore/math/CurveIntersection.hpp"

namespace TarvoCore::Foundation::Path::Arrangement {

// Precondition (asserted in debug builds): both curves are lines (degree 1)
// with finite end points, and `0.0 <= tolerance / 8.0` (a tolerance of zero
// or more). As for `intersectLinesApart`, the caller knows that at most one
// end of either line lies within the tolerance of the other line; `lengths`
// is the product of the lines' lengths as std::hypot gives them, or negative.
void intersectCheckedLinesApart(Curve const& first, Curve const& second, double tolerance, CurveIntersection& result,
                                double lengths = -1.0);

// Where the lines through two chords cross, as the crossing works it out
// (with dA = a1 − a0, dB = b1 − b0, w = b0 − a0 and c = dA × dB):
// s = (w × dB) / c along the first, u = (w × dA) / c along the second.
struct ChordParameters {
    double s = 0.0;
    double u = 0.0;
};

// The same for a caller that has worked out the chords' parameters with
// those very operations (and so the same bits), and the lengths as above
// (not negative): the crossing does not divide for them again.
void intersectCheckedLinesApart(Curve const& first, Curve const& second, double tolerance, CurveIntersection& result,
                                double lengths, ChordParameters const& chords);

} // namespace TarvoCore::Foundation::Path::Arrangement
