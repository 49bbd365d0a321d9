#pragma once
// One snapping search around one point: the candidate lines and positions
// gathered from the index, their intersections, the pixel-grid crossings or
// the projections, and the best candidate; and what a query reports with
// its winner (the lines through it and the anchors aligned with them).
//
//   Snapping::Detail::Search search{.point = q, .tolerance = 4.0};
//   search.gatherItem(item, SnappingPriority::Guide);   // lines and anchors
//   search.addPoint(vertex, SnappingPriority::PathPoint);
//   search.intersectLines();
//   search.projectOrSnapToGrid();
//   std::optional<Candidate> best = search.best();
//
// A candidate is better than another when its priority is lower, then when
// it is off the pixel grid and the other on it, then when its kind is lower
// (a point before a projection), then when it is strictly nearer; among
// equals the earlier one stays. Families of lines and grids that would need
// more than 64 lines are skipped, not truncated; degenerate directions,
// parallel pairs and spacings below 1/32 contribute nothing. Nothing here
// throws for data.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/graphics/interaction/SnappingItem.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace TarvoCore::Graphics::Snapping::Detail {

struct CandidateLine {
    Point point{};
    Point direction{};
    SnappingPriority priority = SnappingPriority::None;
    // The item the line came from, read for its bounds.
    const SnappingItem* item = nullptr;
};

struct Candidate {
    Point point{};
    SnappingPriority priority = SnappingPriority::None;
    // Positions derived from the pixel grid.
    bool onGrid = false;
    // 0 for points (anchors, path points, extra points, intersections, grid
    // positions), 1 for the projection onto a single line.
    std::uint64_t kind = 0;
    double distance = 0.0;
};

// An index item a query looks at and the priority it is gathered with.
struct IndexedItem {
    const SnappingItem* item = nullptr;
    SnappingPriority priority = SnappingPriority::None;
};

// What a query looks at, in search order, taken from the index once for all
// its searches and its aligned anchors: the items before the path points,
// then (with path points on) the path points, the extra points and the items
// from `pathStep` on.
struct IndexSelection {
    std::vector<IndexedItem> items{};
    std::size_t pathStep = 0;
    bool withPathPoints = false;
    std::vector<Point> pathPoints{};
};

// Whether `a` beats `b` in the candidate order.
[[nodiscard]] bool isBetter(const Candidate& a, const Candidate& b) noexcept;

// The clip epsilon of a position: max(1, |x|, |y|, tolerance)·10^-9.
[[nodiscard]] double clipEpsilon(const Point& q, double tolerance) noexcept;

// Whether q holds every clip plane within `epsilon` (most items have none).
[[nodiscard]] bool holdsClipPlanes(const Point& q, const std::vector<ClipPlane>& bounds, double epsilon) noexcept;
[[nodiscard]] inline bool passesBounds(const Point& q, const std::vector<ClipPlane>& bounds, double epsilon) noexcept {
    return bounds.empty() || holdsClipPlanes(q, bounds, epsilon);
}

// The distance of q from the line through `point` along `direction`;
// infinite for a near-zero direction.
[[nodiscard]] double lineDistance(const Point& q, const Point& point, const Point& direction) noexcept;

struct Search {
    Point point{};
    double tolerance = 0.0;
    std::optional<double> pixelSnappingWidth{};
    std::optional<double> pixelSnappingHeight{};
    std::size_t maxGridLines = 64;
    double minGridSpacing = 1.0 / 32.0;
    std::vector<CandidateLine> candidateLines{};
    std::vector<Candidate> candidates{};

    // The item's line (or the lines of its family) within the tolerance, and
    // its anchors within the tolerance and its bounds.
    void gatherItem(const SnappingItem& item, SnappingPriority priority);
    // A point-like candidate when `p` lies within the tolerance.
    void addPoint(const Point& p, SnappingPriority priority);
    // Every item and point of the selection in its order, the extra points
    // with the path points.
    void gatherSelection(const IndexSelection& selection, std::span<const Point> extraPoints);
    // The crossings of every pair of candidate lines within the tolerance.
    void intersectLines();
    // Only the crossing of `intersectLines` that `best` would pick among
    // them (the first of the best), so that `best` gives the same answer;
    // pairs of lines both exactly along x, or both along y, are passed over
    // without arithmetic, as they never cross.
    void intersectLinesBest();
    // The crossings of the line with the grid lines of `spacing` across
    // `axis` (0 x, 1 y) near the point; no distance limit.
    void intersectGrid(const CandidateLine& line, std::optional<double> spacing, unsigned axis);
    // Without a pixel grid, the feet of the perpendiculars onto the lines;
    // with one, the lines' grid crossings and the nearest grid position.
    void projectOrSnapToGrid();
    // The best candidate, the earlier on a tie.
    [[nodiscard]] std::optional<Candidate> best() const;
};

// The excluded paths reduced to their roots (sorted, none inside another),
// and the test of an index key against them.
class ExcludedRoots {
public:
    explicit ExcludedRoots(const Foundation::Locator::IndexPathList& excluded);
    // Whether `key` is a root or lies below one.
    [[nodiscard]] bool contains(const Foundation::Locator::IndexPath& key) const noexcept;
    [[nodiscard]] bool empty() const noexcept { return roots.empty(); }

private:
    std::vector<Foundation::Locator::IndexPath> roots{};
};

// The lines of the search through `target` (within the clip epsilon) whose
// item bounds it passes, in gather order; a line may appear twice.
[[nodiscard]] std::vector<SnappingLine> linesThrough(const Search& search, const Point& target, double epsilon);

// Adds an item's anchors that lie on one of the result's lines (and within
// the item's bounds) to the result's anchors, skipping anchors already there.
// The result's lines are read once, when it is made.
class AlignedAnchors {
public:
    AlignedAnchors(SnappingResult& result, double epsilon);
    void operator()(const SnappingItem& item) const;
    // One anchor of an item with the item's bounds.
    void offer(const Point& anchor, const std::vector<ClipPlane>& bounds) const;

private:
    struct Line {
        Point point{};
        Point direction{};
        double length = 0.0;
        // Above this cross magnitude the anchor is clearly off the line.
        double limit = 0.0;
    };
    [[nodiscard]] bool isOnLine(const Point& anchor, const Line& line) const noexcept;
    [[nodiscard]] bool isAligned(const Point& anchor) const noexcept;

    SnappingResult* result = nullptr;
    double epsilon = 0.0;
    // The horizontal lines by y, the vertical ones by x, then the others.
    std::array<std::vector<Line>, 2> axisLines{};
    std::vector<Line> otherLines{};
};

} // namespace TarvoCore::Graphics::Snapping::Detail
