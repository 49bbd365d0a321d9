// Where two Bézier curves of degree 1 to 3 meet, within a distance tolerance.
//
//   namespace Arrangement = TarvoCore::Foundation::Path::Arrangement;
//   Arrangement::CurveIntersection x = Arrangement::intersect(a, b, 1e-9, 0.0);
//   for (auto const& hit : x.hits) { hit.a; hit.b; hit.point; }   // sorted by a
//   if (x.overlap) { x.overlap->aStart; x.overlap->bEnd; }         // a shared stretch
//   x.truncated                                                    // job cap reached
//
// First an overlap test projects the end points of each curve onto the other
// and samples the stretch between them; failing that, an explicit stack of
// subdivision jobs (at most 50,000, depth at most 64) pairs flat pieces whose
// control boxes touch, intersects their chords, and Newton refines the raw
// hits on the whole curves. Hits closer than the tolerance are merged.
//
// Pure and re-entrant; nothing is thrown for geometric reasons. Curves with a
// non-finite control point give the empty result.
#pragma once

#include "TarvoCore/math/Curve.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace TarvoCore::Foundation::Path::Arrangement {

struct CurveHit {
    double a = 0.0;  // parameter on the first curve, in [0, 1]
    double b = 0.0;  // parameter on the second curve, in [0, 1]
    Point point{};   // the meeting point
};

struct CurveOverlap {
    double aStart = 0.0;
    double aEnd = 0.0;   // always greater than aStart
    double bStart = 0.0; // matches aStart
    double bEnd = 0.0;   // matches aEnd; below bStart when the curves run opposite ways
};

struct CurveIntersection {
    std::vector<CurveHit> hits;
    std::optional<CurveOverlap> overlap;
    bool truncated = false;
};

// The most subdivision jobs one call examines.
inline constexpr std::uint32_t maximumIntersectionJobs = 50000;

// `tolerance` drives the subdivision search and the merging of hits;
// `endTolerance` the overlap test (0 or less: `tolerance` there too).
[[nodiscard]] CurveIntersection intersect(Curve const& first, Curve const& second, double tolerance,
                                          double endTolerance);
// The same into `result`, whose lists keep their memory, for callers that
// cross many pairs.
void intersect(Curve const& first, Curve const& second, double tolerance, double endTolerance,
               CurveIntersection& result);

// What `intersect` gives for two finite lines of which the caller knows that
// at most one end of either lies within `endTolerance` of the other line,
// where its overlap test can find nothing: the crossing alone.
[[nodiscard]] CurveIntersection intersectLinesApart(Curve const& first, Curve const& second, double tolerance);
// The same into `result`, whose lists keep their memory, for callers that
// cross many pairs; `lengths` is the product of the two lines' lengths as
// std::hypot gives them, where the caller knows it, or negative.
void intersectLinesApart(Curve const& first, Curve const& second, double tolerance, CurveIntersection& result,
                         double lengths = -1.0);

} // namespace TarvoCore::Foundation::Path::Arrangement
