#include "TarvoCore/math/MitredRawOffset.hpp"

#include "TarvoCore/math/OffsetCurve.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace TarvoCore::Foundation::Offset::Detail {

namespace {

using Path::Point;

struct Segment {
    Point a;
    Point b;
    Path::Box box;
    std::uint32_t contour = 0;
    std::uint32_t index = 0;
};

// Whether a convex polygon and a segment are strictly apart along the
// normal of one of their sides (which decides it for convex shapes).
bool apart(std::span<Point const> polygon, Segment const& s) noexcept {
    auto const apartAlong = [&](Point const& axis) {
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (Point const& q : polygon) {
            double const v = dot(axis, q);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        double const sa = dot(axis, s.a);
        double const sb = dot(axis, s.b);
        return std::max(sa, sb) < low || std::min(sa, sb) > high;
    };
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        Point const e = polygon[(k + 1) % polygon.size()] - polygon[k];
        if ((e[0] != 0.0 || e[1] != 0.0) && apartAlong(Point{-e[1], e[0]})) {
            return true;
        }
    }
    Point const e = s.b - s.a;
    return (e[0] != 0.0 || e[1] != 0.0) && apartAlong(Point{-e[1], e[0]});
}

// The outline's segments in a uniform grid of about four cells a segment,
// searched within a budget of work.
class SegmentGrid {
public:
    explicit SegmentGrid(std::vector<Segment> segments) : segments_(std::move(segments)) {}

    // False when the grid would hold too many entries.
    [[nodiscard]] bool build() {
        for (Segment const& s : segments_) {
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
        std::vector<std::uint32_t> counts(columns_ * rows_ + 1, 0);
        std::size_t total = 0;
        for (Segment const& s : segments_) {
            auto const [c0, c1, r0, r1] = cells(s.box);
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
        std::vector<std::uint32_t> cursor = counts;
        for (std::size_t e = 0; e < segments_.size(); ++e) {
            auto const [c0, c1, r0, r1] = cells(segments_[e].box);
            for (std::size_t r = r0; r <= r1; ++r) {
                for (std::size_t c = c0; c <= c1; ++c) {
                    entries_[cursor[r * columns_ + c]++] = static_cast<std::uint32_t>(e);
                }
            }
        }
        seen_.assign(segments_.size(), 0);
        return true;
    }

    // Whether every segment but the two of contour `contour` numbered
    // `skipA` and `skipB` keeps strictly apart from the convex polygon;
    // false too when the budget runs out.
    [[nodiscard]] bool clearOf(std::span<Point const> polygon, std::uint32_t contour, std::uint32_t skipA,
                               std::uint32_t skipB) {
        Path::Box box;
        for (Point const& q : polygon) {
            box.add(q);
        }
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
                    Segment const& s = segments_[e];
                    if (s.contour == contour && (s.index == skipA || s.index == skipB)) {
                        continue;
                    }
                    if (!spend(1)) {
                        return false;
                    }
                    if (s.box.overlaps(box, 0.0) && !apart(polygon, s)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

private:
    struct CellRange {
        std::size_t c0, c1, r0, r1;
    };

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

    std::vector<Segment> segments_;
    Path::Box bounds_;
    double cell_ = 1.0;
    std::size_t columns_ = 1;
    std::size_t rows_ = 1;
    std::vector<std::uint32_t> first_;
    std::vector<std::uint32_t> entries_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
    std::size_t work_ = 0;
};

} // namespace

bool mitresKeepTheRoundFill(std::vector<Path::Contour> const& contours, double distance, double miterLimit) {
    if (!(distance > 0.0) || !std::isfinite(distance) || !(miterLimit >= 1.0) || !std::isfinite(miterLimit) ||
        contours.empty()) {
        return false;
    }
    std::vector<Segment> segments;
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
            Segment s{curve.points[0], curve.points[1], {}, static_cast<std::uint32_t>(k),
                      static_cast<std::uint32_t>(i)};
            s.box.add(s.a);
            s.box.add(s.b);
            segments.push_back(s);
        }
    }
    // Miters are held well within the limit and the region's corners well
    // away from turning back, so that rounding in the offset's own tests
    // decides none of them otherwise.
    double const limit = miterLimit * (1.0 - 0x1p-20);
    struct InnerMiter {
        std::array<Point, 4> corners;
        std::uint32_t contour = 0;
        std::uint32_t before = 0;
        std::uint32_t after = 0;
    };
    std::vector<InnerMiter> miters;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        auto const& edges = contours[k].edges;
        std::size_t const n = edges.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t const p = i == 0 ? n - 1 : i - 1;
            Point const t = unit(edges[p].curve.points[1] - edges[p].curve.points[0]);
            Point const u = unit(edges[i].curve.points[1] - edges[i].curve.points[0]);
            Point const V = edges[i].curve.points[0];
            double const c = cross(t, u);
            double const d = dot(t, u);
            if (d < 0.0 && std::fabs(c) <= 1e-6) {
                return false; // turning straight back
            }
            // The miter's length over the distance: 1 / cos(φ/2) for a turn φ.
            double const halfCosine = std::sqrt(std::max(0.0, 0.5 * (1.0 + d)));
            if (c > 0.0) {
                // An outer corner of the growing side: mitred, or (turning by
                // less than the offset notices) not joined at all.
                if (!(halfCosine * limit > 1.0)) {
                    return false;
                }
                continue;
            }
            if (c == 0.0 || !(halfCosine * miterLimit * (1.0 + 0x1p-20) >= 1.0)) {
                continue; // bevelled on the other side: within the distance of the vertex
            }
            // The miter on the region's side, grown a little from the vertex.
            Point const nt{-t[1], t[0]};
            Point const nu{-u[1], u[0]};
            double const grow = distance * (1.0 + 0x1p-20);
            Point const A = V + nt * grow;
            Point const B = V + nu * grow;
            Point const M = V + (nt + nu) * (grow / (1.0 + d));
            miters.push_back(InnerMiter{{V, A, M, B}, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(p),
                                        static_cast<std::uint32_t>(i)});
        }
    }
    if (miters.empty()) {
        return true;
    }
    SegmentGrid grid(std::move(segments));
    if (!grid.build()) {
        return false;
    }
    // A miter that no other edge meets, touching its own two only at the
    // vertex, lies on one side of the outline: the region's, where it leaves
    // the vertex.
    return std::all_of(miters.begin(), miters.end(), [&](InnerMiter const& m) {
        return grid.clearOf(m.corners, m.contour, m.before, m.after);
    });
}

} // namespace TarvoCore::Foundation::Offset::Detail
