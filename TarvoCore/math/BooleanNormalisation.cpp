#include "TarvoCore/math/BooleanNormalisation.hpp"

#include "TarvoCore/math/ArrangementBoxIndex.hpp"
#include "TarvoCore/math/CurveQueries.hpp"
#include "TarvoCore/math/Resolution.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

namespace TarvoCore::Foundation::Path::Boolean {

namespace {

// Whether a contour is a sliver, given its bounds and area.
bool isSliver(Contour const& c, Box const& bounds, double area, double tolerance) {
    if (c.edges.empty()) {
        return true;
    }
    if (c.edges.size() <= 2 &&
        std::all_of(c.edges.begin(), c.edges.end(), [](Edge const& e) { return e.curve.degree == 1; })) {
        return true;
    }
    double const extent = bounds.extent();
    return !(std::abs(area) > tolerance * std::max(tolerance, extent));
}

Point samplePoint(Contour const& c) {
    std::size_t best = 0;
    double bestSize = -1.0;
    for (std::size_t i = 0; i < c.edges.size(); ++i) {
        Curve const& curve = c.edges[i].curve;
        Box b;
        if (curve.degree == 1) {
            // Curve::controlBox of a line, here without the call.
            b.add(curve.points[0]);
            b.add(curve.points[1]);
        } else {
            b = curve.controlBox();
        }
        Point const chord = curve.end() - curve.start();
        double const size = b.width() * b.width() + b.height() * b.height() + Math::Vector::dot(chord, chord);
        if (size > bestSize) {
            bestSize = size;
            best = i;
        }
    }
    Curve const& curve = c.edges[best].curve;
    auto const& p = curve.points;
    switch (curve.degree) {
    case 2:
        return p[0] / 4.0 + p[1] / 2.0 + p[2] / 4.0;
    case 3:
        return p[0] / 8.0 + 3.0 * p[1] / 8.0 + 3.0 * p[2] / 8.0 + p[3] / 8.0;
    default:
        return (p[0] + p[1]) / 2.0;
    }
}

// The box Box::add makes of a line's two ends from an empty box, bit for
// bit, chosen by selects rather than branches: which way a line runs is in
// no order a branch would learn.
Box lineBox(Point const& a, Point const& b) noexcept {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Box::add of a to the empty box, then of b.
    double const lowX = a[0] < infinity ? a[0] : infinity;
    double const lowY = a[1] < infinity ? a[1] : infinity;
    double const highX = a[0] > -infinity ? a[0] : -infinity;
    double const highY = a[1] > -infinity ? a[1] : -infinity;
    Box box;
    box.min = Point{b[0] < lowX ? b[0] : lowX, b[1] < lowY ? b[1] : lowY};
    box.max = Point{b[0] > highX ? b[0] : highX, b[1] > highY ? b[1] : highY};
    return box;
}

// Box::unite of `bounds` with a line's box from lineBox, bit for bit. Such
// a box holds no NaN (Box::add never takes one), and where it is not empty
// its minimum lies at or below its maximum, so that its minimum can only
// lower the bounds' minimum and its maximum only raise their maximum; where
// both are equal they are the same end's bits.
void uniteLineBox(Box& bounds, Box const& box) noexcept {
    if (box.empty()) {
        return;
    }
    bounds.min = Point{box.min[0] < bounds.min[0] ? box.min[0] : bounds.min[0],
                       box.min[1] < bounds.min[1] ? box.min[1] : bounds.min[1]};
    bounds.max = Point{box.max[0] > bounds.max[0] ? box.max[0] : bounds.max[0],
                       box.max[1] > bounds.max[1] ? box.max[1] : bounds.max[1]};
}

// A contour of lines only, read in one pass: Contour::bounds, Contour::area
// and the edge samplePoint takes, each worked out as those do.
struct LineOutline {
    Box bounds;
    double area = 0.0;
    std::size_t sampleEdge = 0;
};

// Nothing where an edge is a curve (or there are no edges).
std::optional<LineOutline> lineOutline(Contour const& c) noexcept {
    if (c.edges.empty()) {
        return std::nullopt;
    }
    LineOutline out;
    Point const o = c.edges.front().curve.start();
    double bestSize = -1.0;
    for (std::size_t i = 0; i < c.edges.size(); ++i) {
        Curve const& curve = c.edges[i].curve;
        if (curve.degree != 1) {
            return std::nullopt;
        }
        Box const box = lineBox(curve.points[0], curve.points[1]);
        uniteLineBox(out.bounds, box);
        out.area += Math::Vector::cross(curve.points[0] - o, curve.points[1] - o) / 2.0;
        Point const chord = curve.points[1] - curve.points[0];
        double const size = box.width() * box.width() + box.height() * box.height() + Math::Vector::dot(chord, chord);
        if (size > bestSize) {
            bestSize = size;
            out.sampleEdge = i;
        }
    }
    return out;
}

// The winding number of the contour around q; `boxes` holds its edges'
// control boxes, so that edges the ray from q cannot meet are passed over
// without their curves being read (crossings gives them 0).
int windingAround(Contour const& c, std::span<Box const> boxes, Point const& q) {
    int w = 0;
    for (std::size_t i = 0; i < c.edges.size(); ++i) {
        Box const& b = boxes[i];
        if (b.min[1] > q[1] || q[1] >= b.max[1] || q[0] > b.max[0]) {
            continue;
        }
        w += crossings(c.edges[i].curve, q);
    }
    if (!c.closed && !c.edges.empty()) {
        w += crossings(Curve::line(c.edges.back().curve.end(), c.edges.front().curve.start()), q);
    }
    return w;
}

// A contour's edges by horizontal rows of its box, each edge listed in the
// rows its control box reaches, so that a ray reads only the edges of its
// row: for contours of many edges that many samples lie in.
struct EdgeRows {
    double low = 0.0;
    double height = 0.0;
    std::vector<std::uint32_t> start; // per row, its first entry in `listed`; the count at the end
    std::vector<std::uint32_t> listed;

    // Through signed integers, which convert each way in one instruction:
    // the count lies far below 2^53 and q, where converted, in (0, count - 1).
    [[nodiscard]] std::size_t rowOf(double y) const noexcept {
        std::size_t const count = start.size() - 1;
        double const q = (y - low) / height;
        if (!(q > 0.0)) {
            return 0;
        }
        auto const last = static_cast<std::int64_t>(count - 1);
        return q >= static_cast<double>(last) ? count - 1 : static_cast<std::size_t>(static_cast<std::int64_t>(q));
    }
};

// Rows for the edges' boxes; none (no rows) where the contour has no height.
EdgeRows edgeRows(std::span<Box const> boxes) {
    EdgeRows rows;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (Box const& b : boxes) {
        low = std::min(low, b.min[1]);
        high = std::max(high, b.max[1]);
    }
    std::size_t const count = static_cast<std::size_t>(std::clamp(std::sqrt(static_cast<double>(boxes.size())), 1.0, 4096.0));
    double const height = (high - low) / static_cast<double>(count);
    if (!(height > 0.0) || !std::isfinite(height)) {
        return rows;
    }
    rows.low = low;
    rows.height = height;
    rows.start.assign(count + 1, 0);
    for (Box const& b : boxes) {
        for (std::size_t r = rows.rowOf(b.min[1]), last = rows.rowOf(b.max[1]); r <= last; ++r) {
            ++rows.start[r + 1];
        }
    }
    for (std::size_t r = 1; r <= count; ++r) {
        rows.start[r] += rows.start[r - 1];
    }
    rows.listed.resize(rows.start.back());
    std::vector<std::uint32_t> fill(rows.start.begin(), rows.start.end() - 1);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t r = rows.rowOf(boxes[i].min[1]), last = rows.rowOf(boxes[i].max[1]); r <= last; ++r) {
            rows.listed[fill[r]++] = i;
        }
    }
    return rows;
}

// windingAround through the rows: the edges the ray can meet all lie in its
// row (an edge's box reaches the ray's height only in the rows it is listed
// in, the rows being read alike for both), and each adds what it adds there.
int windingAround(Contour const& c, std::span<Box const> boxes, EdgeRows const& rows, Point const& q) {
    int w = 0;
    std::size_t const row = rows.rowOf(q[1]);
    for (std::uint32_t k = rows.start[row]; k < rows.start[row + 1]; ++k) {
        std::uint32_t const i = rows.listed[k];
        Box const& b = boxes[i];
        if (b.min[1] > q[1] || q[1] >= b.max[1] || q[0] > b.max[0]) {
            continue;
        }
        w += crossings(c.edges[i].curve, q);
    }
    if (!c.closed && !c.edges.empty()) {
        w += crossings(Curve::line(c.edges.back().curve.end(), c.edges.front().curve.start()), q);
    }
    return w;
}

// All four sides compared at once, without a branch for each: the
// candidates of a sample land in or beside its box in no order a branch
// would learn.
bool inside(Box const& b, Point const& p) noexcept {
    return static_cast<bool>(static_cast<int>(p[0] >= b.min[0]) & static_cast<int>(p[0] <= b.max[0]) &
                             static_cast<int>(p[1] >= b.min[1]) & static_cast<int>(p[1] <= b.max[1]));
}

// The contours' boxes by the cells of a side × side grid over their extent,
// each listed in every cell it covers: the boxes that may hold a sample
// are those of its cell. A box holds a point only where the point's column
// and row lie between those of the box's corners, the cells being worked
// out by one monotone function of the coordinate (a difference, a product
// with a positive number, a conversion that rounds down, all of which keep
// the order of their arguments), so that its cell lists every box holding
// it. Unbuilt where a box has a non-finite corner, where the extent has no
// width or height, or where the large boxes would fill too many cells.
class NestingGrid {
public:
    explicit NestingGrid(std::span<Box const> boxes) {
        double lowX = std::numeric_limits<double>::infinity();
        double lowY = lowX;
        double highX = -lowX;
        double highY = -lowX;
        for (Box const& b : boxes) {
            if (b.empty()) {
                continue;
            }
            if (!std::isfinite(b.min[0]) || !std::isfinite(b.min[1]) || !std::isfinite(b.max[0]) ||
                !std::isfinite(b.max[1])) {
                return;
            }
            lowX = std::min(lowX, b.min[0]);
            lowY = std::min(lowY, b.min[1]);
            highX = std::max(highX, b.max[0]);
            highY = std::max(highY, b.max[1]);
        }
        std::size_t const n = boxes.size();
        // About two cells a box: traced faces, longer than a cell, then
        // share fewer cells with each other than the cost of more entries.
        side_ = static_cast<std::size_t>(std::clamp(std::ceil(std::sqrt(2.0 * static_cast<double>(n))), 1.0, 1024.0));
        lowX_ = lowX;
        lowY_ = lowY;
        perX_ = static_cast<double>(side_) / (highX - lowX);
        perY_ = static_cast<double>(side_) / (highY - lowY);
        if (!(perX_ > 0.0) || !std::isfinite(perX_) || !(perY_ > 0.0) || !std::isfinite(perY_)) {
            return;
        }
        start_.assign(side_ * side_ + 1, 0);
        std::size_t const limit = 8 * n + 2 * side_ * side_;
        std::size_t entries = 0;
        for (Box const& b : boxes) {
            if (b.empty()) {
                continue;
            }
            auto const [x0, x1, y0, y1] = cellsOf(b);
            entries += (x1 - x0 + 1) * (y1 - y0 + 1);
            if (entries > limit) {
                start_.clear();
                return;
            }
            for (std::size_t y = y0; y <= y1; ++y) {
                for (std::size_t x = x0; x <= x1; ++x) {
                    ++start_[y * side_ + x + 1];
                }
            }
        }
        for (std::size_t k = 1; k < start_.size(); ++k) {
            start_[k] += start_[k - 1];
        }
        listed_.resize(start_.back());
        std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
        for (std::uint32_t i = 0; i < n; ++i) {
            Box const& b = boxes[i];
            if (b.empty()) {
                continue;
            }
            auto const [x0, x1, y0, y1] = cellsOf(b);
            for (std::size_t y = y0; y <= y1; ++y) {
                for (std::size_t x = x0; x <= x1; ++x) {
                    listed_[fill[y * side_ + x]++] = i;
                }
            }
        }
    }

    [[nodiscard]] bool built() const noexcept { return !start_.empty(); }

    // The boxes listed in p's cell (the edge cell nearest it where p lies
    // beyond the extent, the first for a NaN).
    [[nodiscard]] std::span<std::uint32_t const> at(Point const& p) const noexcept {
        std::size_t const cell = row(p[1]) * side_ + column(p[0]);
        return std::span<std::uint32_t const>(listed_).subspan(start_[cell], start_[cell + 1] - start_[cell]);
    }

private:
    // Through signed integers, which convert each way in one instruction:
    // q, where converted, lies in (0, side - 1), far below 2^53.
    [[nodiscard]] std::size_t band(double v, double low, double per) const noexcept {
        double const q = (v - low) * per;
        if (!(q > 0.0)) {
            return 0;
        }
        auto const last = static_cast<std::int64_t>(side_ - 1);
        return q >= static_cast<double>(last) ? side_ - 1 : static_cast<std::size_t>(static_cast<std::int64_t>(q));
    }
    [[nodiscard]] std::size_t column(double x) const noexcept { return band(x, lowX_, perX_); }
    [[nodiscard]] std::size_t row(double y) const noexcept { return band(y, lowY_, perY_); }
    // The first and last columns and rows a box covers.
    struct Cells {
        std::size_t x0, x1, y0, y1;
    };
    [[nodiscard]] Cells cellsOf(Box const& b) const noexcept {
        return {column(b.min[0]), column(b.max[0]), row(b.min[1]), row(b.max[1])};
    }

    std::size_t side_ = 0;
    double lowX_ = 0.0;
    double lowY_ = 0.0;
    double perX_ = 0.0;
    double perY_ = 0.0;
    std::vector<std::uint32_t> start_; // per cell, its first entry in listed_; the count at the end
    std::vector<std::uint32_t> listed_;
};

double widthOf(Box const& b) noexcept { return b.empty() ? 0.0 : b.width(); }
double heightOf(Box const& b) noexcept { return b.empty() ? 0.0 : b.height(); }

// The exact coordinate a source segment holds on an axis, if all its control
// points share it.
std::optional<double> fixedCoordinate(std::optional<Curve> const& source, std::size_t axis) {
    if (!source) {
        return std::nullopt;
    }
    double const value = source->points[0][axis];
    for (Point const& p : source->controls()) {
        if (p[axis] != value) {
            return std::nullopt;
        }
    }
    return value;
}

using Fixed = std::array<std::optional<double>, 2>;

// The exact coordinates each source segment holds on each axis, worked out
// once a segment: the pieces of one segment in the contours share them.
class FixedCoordinates {
public:
    // Kept only where the contours hold at least a quarter as many edges
    // as the inputs have segments.
    FixedCoordinates(std::span<PathInput const> inputs, std::size_t edges) : inputs_(inputs) {
        for (PathInput const& input : inputs) {
            inputStart_.push_back(static_cast<std::uint32_t>(subpathStart_.size()));
            for (SubpathView const& view : input.views) {
                subpathStart_.push_back(segmentCount_);
                segmentCount_ += view.commands.size();
            }
        }
        kept_ = edges >= segmentCount_ / 4;
    }

    // Into `out`, written in place (a fresh copy read back whole would
    // wait on its own stores).
    void of(Origin const& origin, Fixed& out) {
        if (!kept_ || !origin.hasSource() || origin.input >= inputs_.size() ||
            origin.subpath >= inputs_[origin.input].views.size() ||
            origin.segment >= inputs_[origin.input].views[origin.subpath].commands.size()) {
            compute(origin, out);
            return;
        }
        if (known_.empty()) {
            known_.assign(segmentCount_, 0);
            fixed_.resize(segmentCount_);
        }
        std::size_t const k = subpathStart_[inputStart_[origin.input] + origin.subpath] + origin.segment;
        if (known_[k] == 0) {
            compute(origin, fixed_[k]);
            known_[k] = 1;
        }
        out = fixed_[k];
    }

    // True when no source segment holds an axis: `of` then finds nothing
    // for any origin, those without a valid source included (sourceCurve
    // gives them no curve). Asked only where the table is kept, whose every
    // entry it fills, once: the contours then come from most segments.
    [[nodiscard]] bool none() {
        if (!kept_) {
            return false;
        }
        if (!scanned_) {
            scanned_ = true;
            known_.assign(segmentCount_, 1);
            fixed_.resize(segmentCount_);
            none_ = true;
            std::size_t k = 0;
            for (std::uint32_t i = 0; i < inputs_.size(); ++i) {
                PathInput const& input = inputs_[i];
                for (std::uint32_t s = 0; s < input.views.size(); ++s) {
                    std::size_t const count = input.views[s].commands.size();
                    for (std::uint32_t segment = 0; segment < count; ++segment, ++k) {
                        compute(Origin{i, s, segment}, fixed_[k]);
                        none_ = none_ && !fixed_[k][0].has_value() && !fixed_[k][1].has_value();
                    }
                }
            }
        }
        return none_;
    }

private:
    void compute(Origin const& origin, Fixed& out) const {
        std::optional<Curve> const source = sourceCurve(origin, inputs_);
        out[0] = fixedCoordinate(source, 0);
        out[1] = fixedCoordinate(source, 1);
    }

    std::span<PathInput const> inputs_;
    std::vector<std::uint32_t> inputStart_;   // per input, its first subpath in subpathStart_
    std::vector<std::size_t> subpathStart_;   // per subpath of every input, its first segment
    std::size_t segmentCount_ = 0;
    bool kept_ = false;
    bool scanned_ = false;
    bool none_ = false;
    std::vector<std::uint8_t> known_;
    std::vector<Fixed> fixed_;
};

// Per edge, the exact coordinates its source holds on each axis (`fixed`
// is scratch space, kept from contour to contour).
void snapJoints(Contour& c, FixedCoordinates& sources, std::vector<Fixed>& fixed) {
    std::size_t const n = c.edges.size();
    if (n == 0) {
        return;
    }
    std::size_t const joints = c.closed ? n : n - 1;
    if (sources.none()) {
        // No source holds an axis: each joint takes the next edge's start,
        // as the loop below would find for every one of them.
        for (std::size_t i = 0; i < joints; ++i) {
            std::size_t const j = i + 1 == n ? 0 : i + 1;
            Point const p = c.edges[j].curve.start();
            c.edges[i].curve.end() = p;
            c.edges[j].curve.points[0] = p;
        }
        return;
    }
    fixed.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        sources.of(c.edges[i].origin, fixed[i]);
    }
    auto const fx = [&fixed](std::size_t i) -> std::optional<double> const& { return fixed[i][0]; };
    auto const fy = [&fixed](std::size_t i) -> std::optional<double> const& { return fixed[i][1]; };
    for (std::size_t i = 0; i < joints; ++i) {
        // The next edge, the first after the last (a compare, not a
        // remainder, which divides).
        std::size_t const j = i + 1 == n ? 0 : i + 1;
        Point const nextStart = c.edges[j].curve.start();
        double const x = fx(i) ? *fx(i) : (fx(j) ? *fx(j) : nextStart[0]);
        double const y = fy(i) ? *fy(i) : (fy(j) ? *fy(j) : nextStart[1]);
        Point const p{x, y};
        c.edges[i].curve.end() = p;
        c.edges[j].curve.points[0] = p;
    }
}

// True when across / |d| (the distance from d's line that mergeCollinear
// weighs, |d| rounded as hypot rounds it) is surely above the tolerance,
// without |d|: hypot(d) lies within max(|dx|, |dy|) · 2, so the quotient
// lies above across / (2 · max); asking for twice the tolerance leaves room
// for every rounding. Where the bound is not a plain normal number
// (overflow, NaN, underflow) nothing is concluded.
bool clearlyOffLine(double across, Point const& d, double tolerance) noexcept {
    double const bound = 4.0 * std::max(std::fabs(d[0]), std::fabs(d[1])) * tolerance;
    return std::isnormal(bound) && across > bound;
}

// Whether the line b, which follows the line a, continues it (see
// mergeCollinear). Inlined into mergeCollinear's loops, which ask it at
// every joint: most joints leave at its first tests.
[[gnu::always_inline]] inline bool continues(Edge const& a, Edge const& b, double tolerance,
                                             std::span<PathInput const> inputs) {
    // The geometric tests first: most joints turn clearly, and every test
    // is pure.
    if (a.curve.degree != 1 || b.curve.degree != 1) {
        return false;
    }
    Point const d = a.curve.end() - a.curve.start();
    Point const e = b.curve.end() - b.curve.start();
    Point const w = b.curve.end() - a.curve.start();
    double const across = std::abs(Math::Vector::cross(d, w));
    if (clearlyOffLine(across, d, tolerance)) {
        return false;
    }
    double const length = std::hypot(d[0], d[1]);
    if (!(length > 0.0 && Math::Vector::dot(e, d) > 0.0 && across / length <= tolerance)) {
        return false;
    }
    return jointCommand(a, b, inputs) == 0;
}

// The line from a's start to b's end, with their source where they share it.
Edge mergedLine(Edge const& a, Edge const& b) {
    Edge merged;
    merged.curve = Curve::line(a.curve.start(), b.curve.end());
    if (a.origin.hasSource() && a.origin == b.origin) {
        merged.origin = a.origin;
        merged.range = Point{a.range[0], b.range[1]};
    }
    return merged;
}

// Each line takes in the lines after it that continue it, from the first
// edge on, while the contour keeps at least three edges; a closed
// contour's last edge then takes in the first ones that continue it. Done
// in one pass that writes the kept edges in place, then one that moves
// them to the front.
void mergeCollinear(Contour& c, double tolerance, std::span<PathInput const> inputs) {
    std::vector<Edge>& edges = c.edges;
    std::size_t const n = edges.size();
    if (n < 3) {
        return;
    }
    // edges[0, kept] are the edges so far, edges[read, n) those still to be
    // read; `size` counts both.
    std::size_t kept = 0;
    std::size_t read = 1;
    std::size_t size = n;
    for (; read < n && size >= 3; ++read) {
        if (continues(edges[kept], edges[read], tolerance, inputs)) {
            edges[kept] = mergedLine(edges[kept], edges[read]);
            --size;
        } else if (++kept != read) {
            edges[kept] = std::move(edges[read]);
        }
    }
    std::size_t first = 0;
    if (read == n) {
        for (; c.closed && size >= 3 && continues(edges[kept], edges[first], tolerance, inputs); ++first, --size) {
            edges[kept] = mergedLine(edges[kept], edges[first]);
        }
    } else {
        // Down to three edges: the rest stay as they are.
        for (; read < n; ++read) {
            if (++kept != read) {
                edges[kept] = std::move(edges[read]);
            }
        }
    }
    if (first > 0) {
        std::move(edges.begin() + static_cast<std::ptrdiff_t>(first),
                  edges.begin() + static_cast<std::ptrdiff_t>(kept + 1), edges.begin());
    }
    edges.resize(kept + 1 - first);
}

void rotateToStart(Contour& c) {
    std::size_t const n = c.edges.size();
    if (!c.closed || n <= 1) {
        return;
    }
    std::optional<std::size_t> best;
    std::tuple<std::uint32_t, std::uint32_t, std::uint64_t> bestKey{};
    for (std::size_t i = 0; i < n; ++i) {
        Edge const& e = c.edges[i];
        if (!e.origin.hasSource() || (e.range[0] != 0.0 && e.range[0] != 1.0)) {
            continue;
        }
        std::uint64_t const vertex = static_cast<std::uint64_t>(e.origin.segment) + (e.range[0] == 1.0 ? 1u : 0u);
        auto const key = std::make_tuple(e.origin.input, e.origin.subpath, vertex);
        if (!best || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    if (!best) {
        best = 0;
        for (std::size_t i = 1; i < n; ++i) {
            Point const p = c.edges[i].curve.start();
            Point const q = c.edges[*best].curve.start();
            if (p[0] < q[0] || (p[0] == q[0] && p[1] < q[1])) {
                best = i;
            }
        }
    }
    std::rotate(c.edges.begin(), c.edges.begin() + static_cast<std::ptrdiff_t>(*best), c.edges.end());
}

// The lists normalize works in.
struct NormaliseScratch {
    std::vector<Box> boxes;
    std::vector<double> areas;
    std::vector<Point> samples;
    std::vector<std::size_t> depth;
    std::vector<Box> edgeBoxes;
    std::vector<std::size_t> boxesAt;
    std::vector<std::uint32_t> probes;
    std::vector<EdgeRows> rows;
    std::vector<std::uint32_t> rowsAt;
    std::vector<std::uint8_t> noRows;
    std::vector<std::uint32_t> candidates;
    std::vector<Fixed> fixed;
};

} // namespace

std::vector<Contour> normalize(std::vector<Contour> contours, double tolerance, std::span<PathInput const> inputs) {
    return Detail::normalize(std::move(contours), tolerance, inputs, Detail::NestingSearch::grid);
}

std::vector<Contour> Detail::normalize(std::vector<Contour> contours, double tolerance,
                                       std::span<PathInput const> inputs, NestingSearch search) {
    // Room kept from call to call on each thread: a merge of many faces
    // would otherwise ask for every list afresh. Taken into a local for the
    // call (lists of the thread's would be read again after every store of
    // a byte) and handed back at the end.
    thread_local NormaliseScratch spare;
    NormaliseScratch scratch = std::move(spare);
    // Each contour's bounds and area, worked out once for the slivers, the
    // nesting and the orientation.
    std::vector<Box>& boxes = scratch.boxes;
    std::vector<double>& areas = scratch.areas;
    std::vector<Point>& samples = scratch.samples;
    boxes.clear();
    areas.clear();
    samples.clear();
    boxes.reserve(contours.size());
    areas.reserve(contours.size());
    samples.reserve(contours.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        std::optional<LineOutline> const lines = lineOutline(contours[i]);
        Box const bounds = lines ? lines->bounds : contours[i].edges.empty() ? Box{} : contours[i].bounds();
        double const area = lines ? lines->area : contours[i].area();
        if (isSliver(contours[i], bounds, area, tolerance)) {
            continue;
        }
        if (kept != i) {
            contours[kept] = std::move(contours[i]);
        }
        // While its edges are at hand.
        if (lines) {
            auto const& p = contours[kept].edges[lines->sampleEdge].curve.points;
            samples.push_back((p[0] + p[1]) / 2.0);
        } else {
            samples.push_back(samplePoint(contours[kept]));
        }
        ++kept;
        boxes.push_back(bounds);
        areas.push_back(area);
    }
    contours.resize(kept);
    std::size_t const n = contours.size();
    std::vector<std::size_t>& depth = scratch.depth;
    depth.assign(n, 0);
    // Each contour's edge boxes, made when a sample first needs them, one
    // contour's after another in one list (a span of it lasts until the
    // next contour's are made).
    constexpr std::size_t unmade = std::numeric_limits<std::size_t>::max();
    std::vector<Box>& edgeBoxes = scratch.edgeBoxes;
    std::vector<std::size_t>& boxesAt = scratch.boxesAt;
    edgeBoxes.clear();
    boxesAt.assign(n, unmade);
    auto const boxesOf = [&](std::size_t k) -> std::span<Box const> {
        std::size_t const count = contours[k].edges.size();
        if (boxesAt[k] == unmade) {
            boxesAt[k] = edgeBoxes.size();
            for (Edge const& e : contours[k].edges) {
                if (e.curve.degree == 1) {
                    // Curve::controlBox of a line, here without the call.
                    edgeBoxes.push_back(lineBox(e.curve.points[0], e.curve.points[1]));
                } else {
                    edgeBoxes.push_back(e.curve.controlBox());
                }
            }
        }
        return std::span<Box const>(edgeBoxes).subspan(boxesAt[k], count);
    };
    std::vector<std::uint32_t>& probes = scratch.probes;
    probes.assign(n, 0);
    // The rows of the contours that have them, by their entry in rowsAt.
    constexpr std::uint32_t noEntry = std::numeric_limits<std::uint32_t>::max();
    std::vector<EdgeRows>& rows = scratch.rows;
    std::vector<std::uint32_t>& rowsAt = scratch.rowsAt;
    rows.clear();
    rowsAt.assign(n, noEntry);
    std::vector<std::uint8_t>& noRows = scratch.noRows;
    noRows.assign(n, 0);
    // Which contours a sample may lie in, through the grid where it is
    // built, else the box index. Either way every contour whose box holds
    // the sample is among them; the others fail the box test below. The
    // depth counts them, and each contour meets its samples in the order of
    // i either way, so that its rows are made at the same sample: the
    // depths come out the same whichever is asked, and in whatever order.
    std::optional<NestingGrid> grid;
    if (search == Detail::NestingSearch::grid) {
        grid.emplace(boxes);
    }
    std::optional<Arrangement::BoxIndex> index;
    if (!grid || !grid->built()) {
        index.emplace(boxes);
    }
    std::vector<std::uint32_t>& candidates = scratch.candidates;
    for (std::size_t i = 0; i < n; ++i) {
        std::span<std::uint32_t const> found;
        if (index) {
            index->candidates(samples[i], candidates);
            found = candidates;
        } else {
            found = grid->at(samples[i]);
        }
        for (std::uint32_t const k : found) {
            if (k == i || !inside(boxes[k], samples[i])) {
                continue;
            }
            if (widthOf(boxes[i]) > widthOf(boxes[k]) && heightOf(boxes[i]) > heightOf(boxes[k])) {
                continue;
            }
            // A contour of many edges that samples keep landing in is read
            // through rows of its edges from its eighth sample on.
            std::span<Box const> const edges = boxesOf(k);
            if (edges.size() > 64 && ++probes[k] > 8 && rowsAt[k] == noEntry && !noRows[k]) {
                EdgeRows made = edgeRows(edges);
                if (made.start.empty()) {
                    noRows[k] = 1;
                } else {
                    rowsAt[k] = static_cast<std::uint32_t>(rows.size());
                    rows.push_back(std::move(made));
                }
            }
            int const w = rowsAt[k] == noEntry ? windingAround(contours[k], edges, samples[i])
                                               : windingAround(contours[k], edges, rows[rowsAt[k]], samples[i]);
            if (w != 0) {
                ++depth[i];
            }
        }
    }
    std::vector<Fixed>& fixed = scratch.fixed;
    std::size_t edges = 0;
    for (Contour const& c : contours) {
        edges += c.edges.size();
    }
    FixedCoordinates sources(inputs, edges);
    for (std::size_t i = 0; i < n; ++i) {
        Contour& c = contours[i];
        if ((areas[i] <= 0.0) != (depth[i] % 2 == 1)) {
            // As Contour::reversed, in place.
            std::reverse(c.edges.begin(), c.edges.end());
            for (Edge& e : c.edges) {
                e.curve = e.curve.reversed();
                e.range = Point{e.range[1], e.range[0]};
            }
        }
        snapJoints(c, sources, fixed);
        if (c.edges.size() > 2) {
            mergeCollinear(c, tolerance, inputs);
        }
        rotateToStart(c);
    }
    spare = std::move(scratch);
    return contours;
}

} // namespace TarvoCore::Foundation::Path::Boolean
