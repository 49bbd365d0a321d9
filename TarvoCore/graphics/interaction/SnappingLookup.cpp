/*
 * Builds an index over snapping items and path points, then answers which of them may lie near a
 * point or on given lines. The constructor numbers the items, files axis-parallel lines, anchors
 * and path points in sorted arrays, and spreads the finite anchors over a grid that serves slanted
 * lines. Queries binary-search the arrays or walk the grid with a slightly widened reach, so they
 * yield candidates rather than measured hits. Their results are sorted, and they leave the index
 * unchanged.
 */
#include "TarvoCore/graphics/interaction/SnappingLookup.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TarvoCore::Graphics::Snapping::Detail {

namespace {

using Foundation::Math::Vector::lengthSquared;

[[nodiscard]] bool isFinitePoint(const Point& p) noexcept { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// The axis a line runs along (0 for x, 1 for y) when the sorted arrays can
// place it: exactly axis-parallel, a finite point and a direction whose
// square neither vanishes nor overflows. 2 otherwise.
[[nodiscard]] unsigned placedAxis(const Point& point, const Point& direction) noexcept {
    const double squared = lengthSquared(direction);
    if (!std::isfinite(squared) || isNearlyZero(squared) || !isFinitePoint(point)) {
        return 2;
    }
    if (direction[1] == 0.0) {
        return 0;
    }
    if (direction[0] == 0.0) {
        return 1;
    }
    return 2;
}

// The first element at or after `from` by `at`.
template <typename Sorted>
[[nodiscard]] auto lowerAt(const Sorted& sorted, double from) {
    return std::lower_bound(sorted.begin(), sorted.end(), from,
                            [](const auto& element, double value) { return element.at < value; });
}

// Needs places without NaN, which would break the ordering std::sort relies on; the constructor
// checks for finite values before filing. Equal places get no fixed order, so queries sort their
// results again.
template <typename Sorted>
void sortByPlace(Sorted& sorted) {
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
}

} // namespace

std::array<std::size_t, 5> LookupSources::sizes() const noexcept {
    const auto sizeOf = [](const auto* map) { return map != nullptr ? map->size() : std::size_t{0}; };
    return {sizeOf(guides), sizeOf(boxes), sizeOf(alignedBoxes), sizeOf(pathPoints), sizeOf(vertexAxes)};
}

// The relative 2^-40 keeps rounding from dropping a candidate at the rim: at 1000 with tolerance 5
// it adds about 9.1e-10. The smallest normal double keeps the reach above zero when both arguments
// are zero.
double lookupReach(double at, double tolerance) noexcept {
    const double t = std::abs(tolerance);
    return t + (std::abs(at) + t) * 0x1p-40 + std::numeric_limits<double>::min();
}

SnappingLookup::SnappingLookup(const LookupSources& sources, std::uint64_t revision)
    : revision_(revision), sizes_(sources.sizes()) {
    // This order fixes the ordinals: guides come first, then boxes, aligned boxes and vertex axes,
    // each in map order. nearLines sorts by ordinal and so returns lines in the same order.
    const std::pair<const SnappingItems*, LookupGroup> groups[] = {
        {sources.guides, LookupGroup::Guides},
        {sources.boxes, LookupGroup::Boxes},
        {sources.alignedBoxes, LookupGroup::AlignedBoxes},
        {sources.vertexAxes, LookupGroup::VertexAxes},
    };
    std::vector<std::pair<Point, AnchorRef>> finiteAnchors;
    for (const auto& [items, group] : groups) {
        if (items == nullptr) {
            continue;
        }
        for (const auto& [key, item] : *items) {
            const auto ordinal = static_cast<std::uint32_t>(entries_.size());
            // The entry points at the map's own key and item, so both must stay in the map for as
            // long as the entry is read.
            entries_.push_back(Entry{&item, &key, group});
            // A degenerate direction adds neither a line nor an anchor to a
            // search; its anchors may still be aligned with a result's lines.
            if (!isNearlyZero(lengthSquared(item.direction))) {
                // A line along x is filed by its y, and one along y by its x: point (3,7) with
                // direction (5,0) gives axis 0 and place 7. A periodic item stands for many
                // parallel lines and has no single place, so it stays unplaced.
                const unsigned axis = item.period ? 2 : placedAxis(item.point, item.direction);
                if (axis < 2) {
                    axisLines_[axis].push_back(Placed{item.point[1 - axis], ordinal});
                } else {
                    unplaced_.push_back(ordinal);
                }
            }
            for (std::size_t i = 0; i < item.anchors.size(); ++i) {
                const Point& anchor = item.anchors[i];
                if (!isFinitePoint(anchor)) {
                    continue; // never within a distance of anything
                }
                const AnchorRef ref{ordinal, static_cast<std::uint32_t>(i)};
                anchors_[0].push_back(PlacedAnchor{anchor[0], ref});
                anchors_[1].push_back(PlacedAnchor{anchor[1], ref});
                finiteAnchors.emplace_back(anchor, ref);
            }
        }
    }
    if (sources.pathPoints != nullptr) {
        for (const auto& [key, point] : *sources.pathPoints) {
            const auto rank = static_cast<std::uint32_t>(pathPoints_.size());
            pathPoints_.push_back(PathPoint{point, &key});
            // A non-finite point still uses up a rank, which keeps ranks equal to positions in
            // pathPoints_, but no search finds it.
            if (isFinitePoint(point)) {
                pointsByX_.push_back(PlacedPoint{point[0], point[1], rank});
            }
        }
    }
    for (auto& lines : axisLines_) {
        sortByPlace(lines);
    }
    for (auto& anchors : anchors_) {
        sortByPlace(anchors);
    }
    std::sort(pointsByX_.begin(), pointsByX_.end(), [](const PlacedPoint& a, const PlacedPoint& b) { return a.x < b.x; });
    makeGrid(finiteAnchors);
}

// Groups the anchors by cell in one flat array: count, sum, then place. 400 anchors give 10 by 10
// cells, and fewer than 16 give a single cell. Without anchors it returns early, and
// anchorsNearTurnedLine tests cells_ before reading the grid.
void SnappingLookup::makeGrid(const std::vector<std::pair<Point, AnchorRef>>& anchors) {
    if (anchors.empty()) {
        return;
    }
    Point lo = anchors.front().first;
    Point hi = lo;
    for (const auto& [at, ref] : anchors) {
        for (unsigned axis = 0; axis < 2; ++axis) {
            lo[axis] = std::min(lo[axis], at[axis]);
            hi[axis] = std::max(hi[axis], at[axis]);
        }
    }
    // About four anchors a cell.
    cells_ = std::clamp<std::size_t>(static_cast<std::size_t>(std::sqrt(static_cast<double>(anchors.size()) / 4.0)), 1,
                                     2048);
    gridOrigin_ = lo;
    for (unsigned axis = 0; axis < 2; ++axis) {
        const double size = (hi[axis] - lo[axis]) / static_cast<double>(cells_);
        // Bounds too far apart to divide, or none at all: one wide column.
        cellSize_[axis] = std::isfinite(size) && size > 0.0 ? size : 1.0;
    }
    std::vector<std::uint32_t> cellOfAnchor;
    cellOfAnchor.reserve(anchors.size());
    // The extra slot lets cell i span cellStart_[i] to cellStart_[i + 1] even for the last cell.
    // Counts go in one slot late: cells with 2, 0 and 3 anchors give 0, 2, 0, 3, which the running
    // sum turns into 0, 2, 2, 5.
    cellStart_.assign(cells_ * cells_ + 1, 0);
    for (const auto& [at, ref] : anchors) {
        const auto cell = static_cast<std::uint32_t>(cellOf(at[0], 0) * cells_ + cellOf(at[1], 1));
        cellOfAnchor.push_back(cell);
        ++cellStart_[cell + 1];
    }
    for (std::size_t cell = 0; cell < cells_ * cells_; ++cell) {
        cellStart_[cell + 1] += cellStart_[cell];
    }
    cellAnchors_.resize(anchors.size());
    // Placing advances a copy of the starts, because the queries still need cellStart_ as it is.
    std::vector<std::uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        cellAnchors_[next[cellOfAnchor[i]]++] = anchors[i].second;
    }
}

// Clamps to the grid: with origin 0, size 10 and 4 cells, 25 gives 2, -5 gives 0 and 40 gives 3.
// The largest anchor can land on cells_ itself, so filing needs this as much as the queries do.
std::size_t SnappingLookup::cellOf(double at, unsigned axis) const noexcept {
    const double cell = std::floor((at - gridOrigin_[axis]) / cellSize_[axis]);
    // Written so that NaN gives the first cell.
    if (!(cell > 0.0)) {
        return 0;
    }
    // The comparison must precede the cast, as converting a double too large for std::size_t is
    // undefined.
    return cell >= static_cast<double>(cells_ - 1) ? cells_ - 1 : static_cast<std::size_t>(cell);
}

// Appends the anchors of whole cells, so some lie beyond the reach, and repeats between lines are
// left to anchorsOnLines. The direction must be finite and not zero: its larger component is the
// divisor, which keeps the slope between -1 and 1.
void SnappingLookup::anchorsNearTurnedLine(const SnappingLine& line, double reach, std::vector<AnchorRef>& out) const {
    if (cells_ == 0) {
        return;
    }
    // Walk the cells across the line's steeper axis: `along` is the axis the
    // line advances on the most, `across` the other.
    const Point& d = line.direction;
    const unsigned along = std::abs(d[0]) >= std::abs(d[1]) ? 0 : 1;
    const unsigned across = 1 - along;
    const double slope = d[across] / d[along];
    // The strip's extent across, per unit of reach, widened for rounding.
    const double thickness = reach * (std::hypot(d[0], d[1]) / std::abs(d[along])) * (1.0 + 0x1p-30);
    const double extent = cellSize_[across] * static_cast<double>(cells_);
    const double margin = (std::abs(line.point[across]) + std::abs(gridOrigin_[across]) + extent +
                           (std::abs(line.point[along]) + std::abs(gridOrigin_[along]) +
                            cellSize_[along] * static_cast<double>(cells_)) *
                               std::abs(slope)) *
                          0x1p-40;
    // A straight line has its extremes at the two sides of a column, so two positions bound the
    // strip. Through the origin along (4,3), the slope is 0.75 and a reach of 2, measured square
    // to the line, becomes 2.5 across; the column from 0 to 10 then covers -2.5 to 10, margin
    // aside.
    for (std::size_t column = 0; column < cells_; ++column) {
        const double from = gridOrigin_[along] + cellSize_[along] * static_cast<double>(column);
        const double to = from + cellSize_[along];
        const double atFrom = line.point[across] + (from - line.point[along]) * slope;
        const double atTo = line.point[across] + (to - line.point[along]) * slope;
        const double lo = std::min(atFrom, atTo) - thickness - margin;
        const double hi = std::max(atFrom, atTo) + thickness + margin;
        // cellOf clamps, so a strip missing the grid would otherwise pick up the anchors of an
        // edge row for nothing.
        if (!(hi >= gridOrigin_[across]) || !(lo <= gridOrigin_[across] + extent)) {
            continue;
        }
        const std::size_t first = cellOf(lo, across);
        const std::size_t last = cellOf(hi, across);
        for (std::size_t row = first; row <= last; ++row) {
            // Cells are numbered by x first, as in makeGrid, so the indices swap when walking
            // along y: with 4 cells a side, column 2 and row 1 mean cell 9 along x but cell 6
            // along y.
            const std::size_t cell = along == 0 ? column * cells_ + row : row * cells_ + column;
            out.insert(out.end(), cellAnchors_.begin() + cellStart_[cell], cellAnchors_.begin() + cellStart_[cell + 1]);
        }
    }
}

void SnappingLookup::nearLines(const Point& q, double tolerance, std::vector<std::uint32_t>& out) const {
    // Unplaced lines are returned whatever their distance from q, since no sorted array can rule
    // them out.
    out.assign(unplaced_.begin(), unplaced_.end());
    for (unsigned axis = 0; axis < 2; ++axis) {
        const double across = q[1 - axis];
        const double reach = lookupReach(across, tolerance);
        const auto& lines = axisLines_[axis];
        for (auto line = lowerAt(lines, across - reach); line != lines.end() && line->at <= across + reach; ++line) {
            out.push_back(line->ordinal);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// The window is a box, not a circle: with tolerance 5, a point offset by (4,4) passes although it
// is about 5.66 away. Ranks come back in map order.
void SnappingLookup::nearPathPoints(const Point& q, double tolerance, std::vector<std::uint32_t>& out) const {
    out.clear();
    const double reachX = lookupReach(q[0], tolerance);
    const double reachY = lookupReach(q[1], tolerance);
    auto point = std::lower_bound(pointsByX_.begin(), pointsByX_.end(), q[0] - reachX,
                                  [](const PlacedPoint& p, double value) { return p.x < value; });
    for (; point != pointsByX_.end() && point->x <= q[0] + reachX; ++point) {
        if (point->y >= q[1] - reachY && point->y <= q[1] + reachY) {
            out.push_back(point->rank);
        }
    }
    std::sort(out.begin(), out.end());
}

void SnappingLookup::anchorsOnLines(std::span<const SnappingLine> lines, double epsilon,
                                    std::vector<AnchorRef>& out) const {
    out.clear();
    // Lines along the same coordinate (a row of boxes) share one range.
    std::vector<std::pair<unsigned, double>> placed;
    for (const SnappingLine& line : lines) {
        // A line without a direction holds no anchor.
        if (isNearlyZero(lengthSquared(line.direction))) {
            continue;
        }
        // An axis of 2 covers slanted lines as well as non-finite or overflowing ones, so the
        // branches below tell them apart. A NaN direction gets past the check above, because its
        // comparison is false, and ends in the last branch.
        const unsigned axis = placedAxis(line.point, line.direction);
        if (axis < 2) {
            placed.emplace_back(axis, line.point[1 - axis]);
        } else if (isFinitePoint(line.point) && isFinitePoint(line.direction) &&
                   std::isfinite(lengthSquared(line.direction))) {
            anchorsNearTurnedLine(line, lookupReach(0.0, 2.0 * epsilon), out);
        } else {
            // Past the arithmetic the grid can follow: every anchor.
            out.insert(out.end(), cellAnchors_.begin(), cellAnchors_.end());
        }
    }
    std::sort(placed.begin(), placed.end());
    placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
    for (const auto& [axis, across] : placed) {
        const double reach = lookupReach(across, 2.0 * epsilon);
        // A line along x has a fixed y, so it searches the anchors sorted by y.
        const auto& anchors = anchors_[1 - axis];
        for (auto anchor = lowerAt(anchors, across - reach); anchor != anchors.end() && anchor->at <= across + reach;
             ++anchor) {
            out.push_back(anchor->ref);
        }
    }
    // An anchor where two lines cross is found once for each, and neighbouring ranges can overlap,
    // so repeats are removed here.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

} // namespace TarvoCore::Graphics::Snapping::Detail
