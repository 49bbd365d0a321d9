// Resolution of subpaths into contours of Bézier edges, and restoration of
// contours back into subpaths.
//
//   Path::PathInput input(subpaths);
//   auto [contours, report] = Path::resolve(input, 0, Path::ResolveOptions{});
//   // ... arrange, combine, offset the contours ...
//   std::vector<Path::Subpath> out = Path::restore(contours, std::span(&input, 1));
//
// Resolution drops degenerate commands, closes small gaps, splits cubic loops
// and records each edge's source segment and parameter range. Restoration
// glues consecutive pieces of one source segment back into that segment's
// exact curve and keeps the source's joint letters ("R", "S", "T", "U") where
// the geometry still has them.
//
// Nothing here throws except for allocation failure. Problems are counted in
// the report: commands whose point range does not fit inside the view's
// points are skipped (`invalidSegments`), and subpaths holding a non-finite
// coordinate produce no contour (`skippedSubpaths`).
#pragma once

#include "TarvoCore/math/Contour.hpp"
#include "TarvoCore/math/PathInput.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Path {

// The default relative tolerance of resolution: 2^-40 times the input's extent.
inline constexpr double defaultRelativeTolerance = -0x1p-40;

struct ResolveOptions {
    // Distance under which points count as equal; a negative (or NaN) value
    // is relative: its magnitude times the input's extent.
    double tolerance = defaultRelativeTolerance;
    // Treat subpaths whose last letter is not "Z" as closed.
    bool closeOpen = true;
    // Split cubics at their self-intersection.
    bool splitLoops = true;
};

struct ResolveReport {
    std::uint64_t jointSegments = 0;      // drawing commands lettered "R", "S", "T" or "U"
    std::uint64_t closingLines = 0;       // closing lines added to subpaths ending in "Z"
    std::uint64_t degenerateSegments = 0; // commands dropped as all within tolerance of their start
    std::uint64_t splitCubics = 0;        // cubics split at their self-intersection
    std::uint64_t forcedClosures = 0;     // closing lines added because of closeOpen
    std::uint64_t skippedSubpaths = 0;    // subpaths that produced no contour
    std::uint64_t invalidSegments = 0;    // commands whose range lies outside the points

    [[nodiscard]] friend bool operator==(ResolveReport const&, ResolveReport const&) = default;
};

// The contours of every view of the input; `inputIndex` goes into every
// edge's origin.
[[nodiscard]] std::pair<std::vector<Contour>, ResolveReport> resolve(PathInput const& input, std::uint32_t inputIndex,
                                                                    ResolveOptions const& options);

// One subpath per non-empty contour, in order. `inputs` are the inputs the
// contours' origins refer to; with an empty span nothing is glued and only
// "M", "L", "Q", "C" and "Z" are written.
[[nodiscard]] std::vector<Subpath> restore(std::vector<Contour> const& contours, std::span<PathInput const> inputs);

// resolve() of a non-owning input of the subpaths, input index 0, options
// {−2^-40, closeOpen true, splitLoops true}.
[[nodiscard]] std::vector<Contour> contoursOf(std::vector<Subpath> const& subpaths);

// The union of the contours' bounds; the empty box when there is nothing.
[[nodiscard]] Box bounds(std::vector<Subpath> const& subpaths);

// The curve of the source segment an origin names, or nothing when the
// origin has no source, names nothing that exists, or names a command that
// does not draw.
[[nodiscard]] std::optional<Curve> sourceCurve(Origin const& origin, std::span<PathInput const> inputs);

// The source letter of the joint between two consecutive edges, or 0.
[[nodiscard]] char jointCommand(Edge const& a, Edge const& b, std::span<PathInput const> inputs);

// The letter for an edge in a restored subpath, given the edge before it.
[[nodiscard]] char letterFor(Edge const& previous, Edge const& edge, std::span<PathInput const> inputs);

} // namespace TarvoCore::Foundation::Path
