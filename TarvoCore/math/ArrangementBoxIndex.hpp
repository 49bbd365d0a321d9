// Two uniform grids over a set of boxes, a fine one and one eight times
// coarser for boxes that cover many fine cells, that answer "which boxes may
// contain this point" without testing every box: the arrangement's hole
// assignment and the nesting depth of boolean result contours ask it once
// per contour.
//
//   Arrangement::BoxIndex index(boxes);
//   std::vector<std::uint32_t> found;
//   index.candidates(p, found);   // ascending box numbers, a superset of the boxes holding p
//
// Every box that holds p (bounds inclusive) is among the candidates; empty
// boxes never are; boxes with a non-finite corner and boxes that would cover
// many cells of both grids are always candidates. Pure; allocation failure
// propagates.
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

    // Each box is listed in the cells of the fine grid it covers, or where
    // those are many, in the cells of a grid eight times coarser, or where
    // those are many too, always.
    explicit BoxIndex(std::span<Box const> boxes) {
        for (Box const& b : boxes) {
            if (!b.empty() && finite(b)) {
                area_.unite(b);
            }
        }
        std::size_t const n = boxes.size();
        fine_.side = static_cast<std::size_t>(std::clamp(std::ceil(std::sqrt(static_cast<double>(n))), 1.0, 1024.0));
        coarse_.side = (fine_.side + 7) / 8;
        std::vector<Level*> levels(n, nullptr);
        std::vector<Cells> spans(n);
        for (std::size_t i = 0; i < n; ++i) {
            Box const& b = boxes[i];
            if (b.empty()) {
                continue;
            }
            if (!finite(b) || area_.empty()) {
                always_.push_back(static_cast<std::uint32_t>(i));
                continue;
            }
            for (Level* level : {&fine_, &coarse_}) {
                Cells const c{level->cell(area_, b.min[0], 0), level->cell(area_, b.max[0], 0),
                              level->cell(area_, b.min[1], 1), level->cell(area_, b.max[1], 1)};
                if ((c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1) <= maximumCells) {
                    levels[i] = level;
                    spans[i] = c;
                    break;
                }
            }
            if (levels[i] == nullptr) {
                always_.push_back(static_cast<std::uint32_t>(i));
            }
        }
        for (Level* level : {&fine_, &coarse_}) {
            level->start.assign(level->side * level->side + 1, 0);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (levels[i] != nullptr) {
                spans[i].each(levels[i]->side, [&](std::size_t k) { ++levels[i]->start[k + 1]; });
            }
        }
        for (Level* level : {&fine_, &coarse_}) {
            for (std::size_t k = 1; k < level->start.size(); ++k) {
                level->start[k] += level->start[k - 1];
            }
            level->listed.resize(level->start.back());
        }
        std::vector<std::uint32_t> fineFill(fine_.start.begin(), fine_.start.end() - 1);
        std::vector<std::uint32_t> coarseFill(coarse_.start.begin(), coarse_.start.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            if (levels[i] == nullptr) {
                continue;
            }
            Level& level = *levels[i];
            std::vector<std::uint32_t>& fill = levels[i] == &fine_ ? fineFill : coarseFill;
            spans[i].each(level.side, [&](std::size_t k) { level.listed[fill[k]++] = static_cast<std::uint32_t>(i); });
        }
    }

    // The candidates for p, ascending, into `out` (cleared first).
    void candidates(Point const& p, std::vector<std::uint32_t>& out) const {
        out.clear();
        if (!area_.empty() && p[0] >= area_.min[0] && p[0] <= area_.max[0] && p[1] >= area_.min[1] &&
            p[1] <= area_.max[1]) {
            std::span<std::uint32_t const> const fine = fine_.at(area_, p);
            std::span<std::uint32_t const> const coarse = coarse_.at(area_, p);
            out.resize(fine.size() + coarse.size() + always_.size());
            auto const middle = std::merge(fine.begin(), fine.end(), coarse.begin(), coarse.end(), out.begin());
            std::copy(always_.begin(), always_.end(), middle);
            std::inplace_merge(out.begin(), middle, out.end());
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

    // The columns and rows of cells a box covers.
    struct Cells {
        std::size_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;

        template <typename Visit>
        void each(std::size_t side, Visit&& visit) const {
            for (std::size_t y = y0; y <= y1; ++y) {
                for (std::size_t x = x0; x <= x1; ++x) {
                    visit(y * side + x);
                }
            }
        }
    };

    // A side × side grid over the area; per cell, its boxes in ascending
    // order from `start`, the count at the end.
    struct Level {
        std::size_t side = 1;
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> listed;

        // The cell column (axis 0) or row (axis 1) of a coordinate;
        // monotone, so a box's cells always include those of the points
        // inside it.
        [[nodiscard]] std::size_t cell(Box const& area, double v, std::size_t axis) const noexcept {
            double const lo = area.min[axis];
            double const span = area.max[axis] * 0.5 - lo * 0.5;
            if (!(span > 0.0)) {
                return 0;
            }
            double const q = std::floor((v * 0.5 - lo * 0.5) / span * static_cast<double>(side));
            if (!(q > 0.0)) {
                return 0;
            }
            double const last = static_cast<double>(side - 1);
            return q >= last ? side - 1 : static_cast<std::size_t>(q);
        }

        [[nodiscard]] std::span<std::uint32_t const> at(Box const& area, Point const& p) const noexcept {
            if (start.empty()) {
                return {};
            }
            std::size_t const k = cell(area, p[1], 1) * side + cell(area, p[0], 0);
            return std::span<std::uint32_t const>(listed).subspan(start[k], start[k + 1] - start[k]);
        }
    };

    Box area_;
    Level fine_;
    Level coarse_;
    std::vector<std::uint32_t> always_;
};

} // namespace TarvoCore::Foundation::Path::Arrangement
