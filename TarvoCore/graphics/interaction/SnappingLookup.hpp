#pragma once
// Sorted coordinate arrays over the snapping index, so that a query looks
// only at the entries that can lie within its tolerance: the horizontal and
// vertical single lines by the coordinate across them, the path points by x,
// and every anchor by x, by y and in a grid of cells, for the anchors
// aligned with a result's lines (the grid for turned lines). Entries the arrays cannot place (turned lines, line families,
// unusual magnitudes) are always handed out; entries with a degenerate
// direction never contribute to a search and are left out of it.
//
//   Snapping::Detail::SnappingLookup lookup(sources);      // once per index change
//   lookup.nearLines(q, tolerance, ordinals);               // ascending entry ordinals
//   lookup.nearPathPoints(q, tolerance, ranks);             // ascending path point ranks
//   lookup.anchorsOnLines(result.lines, epsilon, anchors);  // false: a turned line
//
// An entry's ordinal is its place in the index's search order: the guides,
// the boxes, the aligned boxes, then the vertex axes, each in map order. The
// arrays widen every range by far more than rounding, so they hand out a
// superset of what the exact tests of SnappingSearch.hpp accept; callers
// run those tests on it in ordinal order and so get the answers of a full
// scan. The lookup points into the maps it was made from: it is valid until
// they change. Nothing here throws for data.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/graphics/interaction/SnappingItem.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Snapping::Detail {

// The lists of the index, in search order.
enum class LookupGroup : std::uint8_t { Guides = 0, Boxes = 1, AlignedBoxes = 2, VertexAxes = 3 };

struct LookupSources {
    const SnappingItems* guides = nullptr;
    const SnappingItems* boxes = nullptr;
    const SnappingItems* alignedBoxes = nullptr;
    const SnappingPoints* pathPoints = nullptr;
    const SnappingItems* vertexAxes = nullptr;

    // The sizes of the five maps, a cheap sign that they were refilled.
    [[nodiscard]] std::array<std::size_t, 5> sizes() const noexcept;
};

class SnappingLookup {
public:
    struct Entry {
        const SnappingItem* item = nullptr;
        const Foundation::Locator::IndexPath* key = nullptr;
        LookupGroup group = LookupGroup::Guides;
    };
    struct PathPoint {
        Point point{};
        const Foundation::Locator::IndexPath* key = nullptr;
    };
    // One anchor of an entry: its ordinal and its place in the item's list.
    struct AnchorRef {
        std::uint32_t ordinal = 0;
        std::uint32_t index = 0;

        [[nodiscard]] friend auto operator<=>(const AnchorRef&, const AnchorRef&) = default;
    };

    SnappingLookup(const LookupSources& sources, std::uint64_t revision);

    [[nodiscard]] bool isFor(const LookupSources& sources, std::uint64_t revision) const noexcept {
        return revision == revision_ && sources.sizes() == sizes_;
    }
    [[nodiscard]] const std::vector<Entry>& entries() const noexcept { return entries_; }
    [[nodiscard]] const std::vector<PathPoint>& pathPoints() const noexcept { return pathPoints_; }

    // Appends, ascending and without repeats, the ordinals of the entries
    // whose line may lie within `tolerance` of q, and of every entry the
    // arrays cannot place. `out` is cleared first.
    void nearLines(const Point& q, double tolerance, std::vector<std::uint32_t>& out) const;
    // The ranks (map order) of the path points that may lie within
    // `tolerance` of q, ascending. `out` is cleared first.
    void nearPathPoints(const Point& q, double tolerance, std::vector<std::uint32_t>& out) const;
    // The anchors that may lie within `epsilon` of one of the lines,
    // ascending and without repeats. `out` is cleared first.
    void anchorsOnLines(std::span<const SnappingLine> lines, double epsilon, std::vector<AnchorRef>& out) const;

private:
    struct Placed {
        double at = 0.0;
        std::uint32_t ordinal = 0;
    };
    struct PlacedAnchor {
        double at = 0.0;
        AnchorRef ref{};
    };
    struct PlacedPoint {
        double x = 0.0;
        double y = 0.0;
        std::uint32_t rank = 0;
    };

    std::uint64_t revision_ = 0;
    std::array<std::size_t, 5> sizes_{};
    std::vector<Entry> entries_{};
    std::vector<PathPoint> pathPoints_{};
    // Single lines along x by their y, along y by their x.
    std::array<std::vector<Placed>, 2> axisLines_{};
    std::vector<std::uint32_t> unplaced_{};
    std::vector<PlacedPoint> pointsByX_{};
    // Every finite anchor by x and by y.
    std::array<std::vector<PlacedAnchor>, 2> anchors_{};
    // The same anchors by cell: a square grid of `cells_` × `cells_` over
    // their bounds, column by column, each cell's anchors from
    // cellStart_[cell] to cellStart_[cell + 1].
    Point gridOrigin_{};
    Point cellSize_{{1.0, 1.0}};
    std::size_t cells_ = 0;
    std::vector<std::uint32_t> cellStart_{};
    std::vector<AnchorRef> cellAnchors_{};

    void makeGrid(const std::vector<std::pair<Point, AnchorRef>>& anchors);
    [[nodiscard]] std::size_t cellOf(double at, unsigned axis) const noexcept;
    // The anchors of the cells within `reach` of a line that runs along
    // neither axis.
    void anchorsNearTurnedLine(const SnappingLine& line, double reach, std::vector<AnchorRef>& out) const;
};

// How far beyond `tolerance` a sorted range reaches around `at`: wide enough
// to hold every rounding of the exact tests.
[[nodiscard]] double lookupReach(double at, double tolerance) noexcept;

} // namespace TarvoCore::Graphics::Snapping::Detail
