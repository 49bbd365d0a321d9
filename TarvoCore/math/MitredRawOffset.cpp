#include "TarvoCore/math/MitredRawOffset.hpp"

#include "TarvoCore/math/OffsetCurve.hpp"
#include "TarvoCore/math/OffsetScratchLease.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <initializer_list>
#include <span>

namespace TarvoCore::Foundation::Offset::Detail {

namespace {

using Path::Point;

// A convex polygon of 2 to 4 corners (a segment, a triangle, a
// quadrilateral), with its box and where it comes from.
struct Shape {
    std::array<Point, 4> corners{};
    std::uint32_t count = 0;
    Path::Box box;
    std::uint32_t contour = 0;
    std::uint32_t index = 0;

    Shape() = default;
    Shape(std::initializer_list<Point> points, std::uint32_t c, std::uint32_t i) : contour(c), index(i) {
        for (Point const& q : points) {
            corners[count++] = q;
            box.add(q);
        }
    }
    [[nodiscard]] std::span<Point const> points() const noexcept { return {corners.data(), count}; }
};

// Whether two convex shapes are strictly apart along the normal of one of
// their sides (which decides it for convex shapes).
bool apart(Shape const& a, Shape const& b) noexcept {
    auto const apartAlong = [&](Point const& axis) {
        double aLow = std::numeric_limits<double>::infinity();
        double aHigh = -aLow;
        double bLow = aLow;
        double bHigh = -aLow;
        for (Point const& q : a.points()) {
            aLow = std::min(aLow, dot(axis, q));
            aHigh = std::max(aHigh, dot(axis, q));
        }
        for (Point const& q : b.points()) {
            bLow = std::min(bLow, dot(axis, q));
            bHigh = std::max(bHigh, dot(axis, q));
        }
        return aHigh < bLow || bHigh < aLow;
    };
    for (Shape const* shape : {&a, &b}) {
        auto const points = shape->points();
        for (std::size_t k = 0; k < points.size(); ++k) {
            Point const e = points[(k + 1) % points.size()] - points[k];
            if ((e[0] != 0.0 || e[1] != 0.0) && apartAlong(Point{-e[1], e[0]})) {
                return true;
            }
        }
    }
    return false;
}

// The columns c0 to c1 and rows r0 to r1 of the grid cells a box meets.
struct CellRange {
    std::size_t c0, c1, r0, r1;
};

// The cell lists of a shape grid.
struct GridLists {
    std::vector<CellRange> ranges; // each shape's cells, while the grid is built
    std::vector<std::uint32_t> counts;
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> entries;
    std::vector<std::uint32_t> cursor;
    std::vector<std::uint32_t> seen;
};

// Convex shapes in a uniform grid of about four cells a shape, searched
// within a budget of work; the shapes and lists stay the caller's.
class ShapeGrid {
public:
    ShapeGrid(std::vector<Shape> const& shapes, GridLists& lists)
        : segments_(shapes), first_(lists.first), entries_(lists.entries), seen_(lists.seen), lists_(lists) {}

    // False when the grid would hold too many entries.
    [[nodiscard]] bool build() {
        for (Shape const& s : segments_) {
            bounds_.unite(s.box);
        }
        if (segments_.empty() || !std::isfinite(bounds_.extent())) {
            return false;
        }
        double const side = std::clamp(std::ceil(2.0 * std::sqrt(static_cast<double>(segments_.size()))), 1.0, 2048.0);
        cell_ = bounds_.extent() > 0.0 ? bounds_.extent() / side : 1.0;
        columns_ = static_cast<std::size_t>(std::min(side, std::floor(bounds_.width() / cell_))) + 1;
        rows_ = static_cast<std::size_t>(std::min(side, std::floor(bounds_.height() / cell_))) + 1;
        work_ = 64 * segments_.size() + 4096;
        std::vector<std::uint32_t>& counts = lists_.counts;
        counts.assign(columns_ * rows_ + 1, 0);
        std::vector<CellRange>& ranges = lists_.ranges;
        ranges.resize(segments_.size());
        std::size_t total = 0;
        for (std::size_t e = 0; e < segments_.size(); ++e) {
            ranges[e] = cells(segments_[e].box);
            auto const [c0, c1, r0, r1] = ranges[e];
            total += (c1 - c0 + 1) * (r1 - r0 + 1);
            if (total > 32 * segments_.size()) {
                return false;
            }
            for (std::size_t r = r0; r <= r1; ++r) {
                for (std::size_t c = c0; c <= c1; ++c) {
                    ++counts[r * columns_ + c + 1];
                }
            }
        }
        for (std::size_t k = 1; k < counts.size(); ++k) {
            counts[k] += counts[k - 1];
        }
        first_ = counts;
        entries_.assign(total, 0);
        std::vector<std::uint32_t>& cursor = lists_.cursor;
        cursor = counts;
        for (std::size_t e = 0; e < segments_.size(); ++e) {
            auto const [c0, c1, r0, r1] = ranges[e];
            for (std::size_t r = r0; r <= r1; ++r) {
                for (std::size_t c = c0; c <= c1; ++c) {
                    entries_[cursor[r * columns_ + c]++] = static_cast<std::uint32_t>(e);
                }
            }
        }
        seen_.assign(segments_.size(), 0);
        return true;
    }

    // Whether every shape but the two of contour `contour` numbered `skipA`
    // and `skipB` keeps strictly apart from the convex shape; false too
    // when the budget runs out. The first shape found to meet it goes to
    // `met` when given (left alone when the budget ran out).
    [[nodiscard]] bool clearOf(Shape const& shape, std::uint32_t contour, std::uint32_t skipA, std::uint32_t skipB,
                               Shape const** met = nullptr) {
        Path::Box const& box = shape.box;
        if (!box.overlaps(bounds_, 0.0)) {
            return true;
        }
        ++stamp_;
        auto const [c0, c1, r0, r1] = cells(box);
        if (!spend((c1 - c0 + 1) * (r1 - r0 + 1))) {
            return false;
        }
        for (std::size_t r = r0; r <= r1; ++r) {
            for (std::size_t c = c0; c <= c1; ++c) {
                std::size_t const cell = r * columns_ + c;
                for (std::uint32_t k = first_[cell]; k < first_[cell + 1]; ++k) {
                    std::uint32_t const e = entries_[k];
                    if (seen_[e] == stamp_) {
                        continue;
                    }
                    seen_[e] = stamp_;
                    Shape const& s = segments_[e];
                    if (s.contour == contour && (s.index == skipA || s.index == skipB)) {
                        continue;
                    }
                    if (!spend(1)) {
                        return false;
                    }
                    if (s.box.overlaps(box, 0.0) && !apart(shape, s)) {
                        if (met != nullptr) {
                            *met = &s;
                        }
                        return false;
                    }
                }
            }
        }
        return true;
    }

private:
    // The cells a box meets, a little wider than its share so that rounding
    // loses none.
    [[nodiscard]] CellRange cells(Path::Box const& box) const noexcept {
        auto const range = [&](double low, double high, double origin, std::size_t count) {
            double const last = static_cast<double>(count - 1);
            double const a = std::floor((low - origin) / cell_ - 1e-6);
            double const b = std::floor((high - origin) / cell_ + 1e-6);
            return std::pair<std::size_t, std::size_t>{static_cast<std::size_t>(std::clamp(a, 0.0, last)),
                                                       static_cast<std::size_t>(std::clamp(b, 0.0, last))};
        };
        auto const [c0, c1] = range(box.min[0], box.max[0], bounds_.min[0], columns_);
        auto const [r0, r1] = range(box.min[1], box.max[1], bounds_.min[1], rows_);
        return CellRange{c0, c1, r0, r1};
    }

    [[nodiscard]] bool spend(std::size_t amount) noexcept {
        if (amount > work_) {
            work_ = 0;
            return false;
        }
        work_ -= amount;
        return true;
    }

    std::vector<Shape> const& segments_;
    Path::Box bounds_;
    double cell_ = 1.0;
    std::size_t columns_ = 1;
    std::size_t rows_ = 1;
    std::vector<std::uint32_t>& first_;
    std::vector<std::uint32_t>& entries_;
    std::vector<std::uint32_t>& seen_;
    GridLists& lists_;
    std::uint32_t stamp_ = 0;
    std::size_t work_ = 0;
};

// The check's lists, kept per thread between calls with the memory they
// hold, up to keptScratchBytes.
struct CornerLists {
    std::vector<Shape> edges;
    std::vector<Shape> innerMiters;
    std::vector<Shape> gaps;
    std::vector<Shape> chords;
    std::vector<Shape> otherSide;
    std::vector<Point> directions;
    GridLists grid;

    [[nodiscard]] bool keepable() const noexcept {
        return heldBytes(edges) + heldBytes(innerMiters) + heldBytes(gaps) + heldBytes(chords) + heldBytes(otherSide) +
                   heldBytes(directions) + heldBytes(grid.ranges) + heldBytes(grid.counts) + heldBytes(grid.first) + heldBytes(grid.entries) +
                   heldBytes(grid.cursor) + heldBytes(grid.seen) <=
               keptScratchBytes;
    }
};

} // namespace

bool joinsKeepTheRoundFill(std::vector<Path::Contour> const& contours, double distance, Join join,
                           double miterLimit) {
    if ((join != Join::Miter && join != Join::Bevel) || !(distance > 0.0) || !std::isfinite(distance) ||
        !(miterLimit >= 1.0) || !std::isfinite(miterLimit) || contours.empty()) {
        return false;
    }
    ScratchLease<CornerLists> const lease;
    CornerLists& lists = *lease;
    std::vector<Shape>& edges = lists.edges;
    edges.clear();
    std::size_t edgeCount = 0;
    for (Path::Contour const& c : contours) {
        edgeCount += c.edges.size();
    }
    edges.reserve(edgeCount);
    for (std::size_t k = 0; k < contours.size(); ++k) {
        Path::Contour const& c = contours[k];
        if (!c.closed || c.edges.size() < 3) {
            return false;
        }
        for (std::size_t i = 0; i < c.edges.size(); ++i) {
            Path::Curve const& curve = c.edges[i].curve;
            if (curve.degree != 1 || !curve.finite() || curve.points[0] == curve.points[1]) {
                return false;
            }
            edges.emplace_back(std::initializer_list<Point>{curve.points[0], curve.points[1]},
                               static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(i));
        }
    }
    // Shapes are grown a little from their vertex, and miters held well
    // within the limit, so that rounding in the offset's own tests decides
    // none of them otherwise.
    constexpr double grown = 1.0 + 0x1p-20;
    double const reach = distance * grown;
    double const limit = miterLimit * (1.0 - 0x1p-20);
    std::vector<Shape>& innerMiters = lists.innerMiters; // on the region's side: must lie in the region
    std::vector<Shape>& gaps = lists.gaps;               // beyond a bevel's chord, within the arc's tangents
    std::vector<Shape>& chords = lists.chords;           // the triangles inner corners joined by their chord may leave
    std::vector<Shape>& otherSide = lists.otherSide;     // the rest of the stroke's other side
    innerMiters.clear();
    gaps.clear();
    chords.clear();
    otherSide.clear();
    bool const bevels = join == Join::Bevel;
    // Each edge's unit direction, contour after contour.
    std::vector<Point>& directions = lists.directions;
    directions.clear();
    for (Path::Contour const& c : contours) {
        for (Path::Edge const& e : c.edges) {
            directions.push_back(unit(e.curve.points[1] - e.curve.points[0]));
        }
    }
    // The other side and the chord triangles matter only where there are
    // gaps: a second pass collects them then.
    for (int pass = 0; pass < 2; ++pass) {
        bool const sides = pass == 1;
        if (sides && gaps.empty()) {
            break;
        }
        std::size_t firstDirection = 0;
        for (std::size_t k = 0; k < contours.size(); ++k) {
            auto const& contourEdges = contours[k].edges;
            std::size_t const n = contourEdges.size();
            if (k > 0) {
                firstDirection += contours[k - 1].edges.size();
            }
            for (std::size_t i = 0; i < n; ++i) {
                std::size_t const p = i == 0 ? n - 1 : i - 1;
                auto const key = static_cast<std::uint32_t>(k);
                auto const after = static_cast<std::uint32_t>(i);
                Point const t = directions[firstDirection + p];
                Point const u = directions[firstDirection + i];
                Point const V = contourEdges[i].curve.points[0];
                Point const W = contourEdges[i].curve.points[1];
                double const c = cross(t, u);
                double const d = dot(t, u);
                if (d < 0.0 && std::fabs(c) <= 1e-6) {
                    return false; // turning straight back
                }
                // Left and right of the travel: the region's side and the growing one.
                Point const lt{-t[1], t[0]};
                Point const lu{-u[1], u[0]};
                Point const rt = lt * -1.0;
                Point const ru = lu * -1.0;
                if (sides) {
                    otherSide.emplace_back(std::initializer_list<Point>{V, W, W + lu * reach, V + lu * reach}, key, after);
                    otherSide.emplace_back(std::initializer_list<Point>{V, V + lt * reach, V + lu * reach}, key, after);
                    if (c < 2e-9) {
                        chords.emplace_back(std::initializer_list<Point>{V, V + rt * reach, V + ru * reach}, key, after);
                    }
                }
                // cos(φ/2) for a turn φ: the miter's length is the distance over it.
                double const halfCosine = std::sqrt(std::max(0.0, 0.5 * (1.0 + d)));
                if (c > 0.0) {
                    if (!bevels && halfCosine * limit > 1.0) {
                        continue; // mitred, or turning by less than the offset notices
                    }
                    if (c <= 0.5e-9) {
                        continue; // not joined
                    }
                    if (!(halfCosine > 0.125)) {
                        return false;
                    }
                    // The gap between the bevel's chord and the round join's arc
                    // lies in the wedge between the tangent at the arc's middle and
                    // the chord.
                    double const inside = distance * (1.0 - 0x1p-20);
                    double const outside = reach / halfCosine;
                    if (!sides) {
                        gaps.emplace_back(std::initializer_list<Point>{V + rt * inside, V + rt * outside, V + ru * outside,
                                                                       V + ru * inside},
                                          key, after);
                    }
                    continue;
                }
                if (bevels || c == 0.0 || !(halfCosine * miterLimit * grown >= 1.0)) {
                    continue; // bevelled on the other side: within the distance of the vertex
                }
                Point const M = V + (lt + lu) * (reach / (1.0 + d));
                Shape const miter(std::initializer_list<Point>{V, V + lt * reach, M, V + lu * reach}, key, after);
                (sides ? otherSide : innerMiters).push_back(miter);
            }
        }
    }
    if (!innerMiters.empty()) {
        ShapeGrid grid(edges, lists.grid);
        if (!grid.build()) {
            return false;
        }
        // A miter that no other edge meets, touching its own two only at the
        // vertex, lies on one side of the outline: the region's, where it
        // leaves the vertex. Otherwise its part beyond the distance from the
        // vertex, within the triangle of its tip and the ends of its sides,
        // must lie within the distance of the edge it meets (the distance to
        // a segment is convex: the triangle's corners decide).
        double const within = distance * (1.0 - 0x1p-20);
        auto const segmentDistance = [](Point const& q, Point const& a, Point const& b) {
            Point const e = b - a;
            double const ee = dot(e, e);
            double const s = ee > 0.0 ? std::clamp(dot(q - a, e) / ee, 0.0, 1.0) : 0.0;
            return norm(a + e * s - q);
        };
        for (Shape const& m : innerMiters) {
            std::uint32_t const n = static_cast<std::uint32_t>(contours[m.contour].edges.size());
            Shape const* met = nullptr;
            if (grid.clearOf(m, m.contour, m.index == 0 ? n - 1 : m.index - 1, m.index, &met)) {
                continue;
            }
            if (met == nullptr) {
                return false;
            }
            for (std::size_t k = 1; k < 4; ++k) {
                if (!(segmentDistance(m.corners[k], met->corners[0], met->corners[1]) < within)) {
                    return false;
                }
            }
        }
    }
    if (gaps.empty()) {
        return true;
    }
    // Bevelled corners: no chord's triangle and nothing of the other side
    // may reach a gap.
    ShapeGrid grid(gaps, lists.grid);
    if (!grid.build()) {
        return false;
    }
    constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    for (std::vector<Shape> const* shapes : {&chords, &otherSide}) {
        for (Shape const& s : *shapes) {
            if (!grid.clearOf(s, none, none, none)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace TarvoCore::Foundation::Offset::Detail
