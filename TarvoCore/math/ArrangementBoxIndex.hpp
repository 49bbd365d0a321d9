// A uniform grid over a set of boxes that answers "which boxes may contain
// this point" without testing every box: the arrangement's hole assignment
// and the nesting depth of boolean result contours ask it once per contour.
//
//   Arrangement::BoxIndex index(boxes);
//   std::vector<std::uint32_t> found;
//   index.candidates(p, found);   // ascending box numbers, a superset of the boxes holding p
//
// Every box that holds p (bounds inclusive) is among the candidates; empty
// boxes never are; boxes with a non-finite corner and boxes that would cover
// many cells are always candidates. Pure; allocation failure propagates.
#pragma once

#include "TarvoCore/math/CurveBox.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::Path::Arrangement {

class BoxIndex {
public:
    BoxIndex() = default;

    explicit BoxIndex(std::span<Box const> boxes) {
        for (Box const& b : boxes) {
            if (!b.empty() && finite(b)) {
                area_.unite(b);
            }
        }
        std::size_t const n = boxes.size();
        side_ = static_cast<std::size_t>(std::clamp(std::ceil(std::sqrt(static_cast<double>(n))), 1.0, 1024.0));
        cells_.assign(side_ * side_, {});
        for (std::size_t i = 0; i < n; ++i) {
            Box const& b = boxes[i];
            auto const index = static_cast<std::uint32_t>(i);
            if (b.empty()) {
                continue;
            }
            if (!finite(b) || area_.empty()) {
                always_.push_back(index);
                continue;
            }
            std::size_t const x0 = cell(b.min[0], 0);
            std::size_t const x1 = cell(b.max[0], 0);
            std::size_t const y0 = cell(b.min[1], 1);
            std::size_t const y1 = cell(b.max[1], 1);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > maximumCells) {
                always_.push_back(index);
                continue;
            }
            for (std::size_t y = y0; y <= y1; ++y) {
                for (std::size_t x = x0; x <= x1; ++x) {
                    cells_[y * side_ + x].push_back(index);
                }
            }
        }
    }

    // The candidates for p, ascending, into `out` (cleared first).
    void candidates(Point const& p, std::vector<std::uint32_t>& out) const {
        out.clear();
        if (!area_.empty() && p[0] >= area_.min[0] && p[0] <= area_.max[0] && p[1] >= area_.min[1] &&
            p[1] <= area_.max[1]) {
            auto const& list = cells_[cell(p[1], 1) * side_ + cell(p[0], 0)];
            out.resize(list.size() + always_.size());
            std::merge(list.begin(), list.end(), always_.begin(), always_.end(), out.begin());
            return;
        }
        out.assign(always_.begin(), always_.end());
    }

private:
    static constexpr std::size_t maximumCells = 64;

    static bool finite(Box const& b) noexcept {
        return std::isfinite(b.min[0]) && std::isfinite(b.min[1]) && std::isfinite(b.max[0]) &&
               std::isfinite(b.max[1]);
    }

    // The cell column (axis 0) or row (axis 1) of a coordinate; monotone, so
    // a box's cells always include those of the points inside it.
    [[nodiscard]] std::size_t cell(double v, std::size_t axis) const noexcept {
        double const lo = area_.min[axis];
        double const span = area_.max[axis] * 0.5 - lo * 0.5;
        if (!(span > 0.0)) {
            return 0;
        }
        double const q = std::floor((v * 0.5 - lo * 0.5) / span * static_cast<double>(side_));
        if (!(q > 0.0)) {
            return 0;
        }
        double const last = static_cast<double>(side_ - 1);
        return q >= last ? side_ - 1 : static_cast<std::size_t>(q);
    }

    Box area_;
    std::size_t side_ = 1;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> always_;
};

} // namespace TarvoCore::Foundation::Path::Arrangement
