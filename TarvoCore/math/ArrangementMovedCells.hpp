// A coarse bitmap of where a few boxes reach: 64 × 64 cells over the boxes
// grown by a margin, each cell marked where a box (grown by the margin and
// one cell more) covers it. A box that covers no marked cell overlaps none
// of the boxes in the terms of Box::overlaps with that margin, so that a
// caller looking for the boxes a box overlaps may pass it over.
//
//   Arrangement::Detail::MovedCells cells;
//   if (cells.build(boxes, margin) && !cells.mayMeet(box)) { /* overlaps none */ }
//
// Why a box passed over overlaps none: cells are numbered by
// floor((v − origin) × inverse), which never decreases as v grows. Say box B
// overlaps box M on x: M.min ≤ B.max + margin and B.min ≤ M.max + margin, as
// rounded. Where [B.min, B.max] and [M.min, M.max] share a number p, p's
// column lies in both B's columns and M's. Where B lies left of M, B.max
// lies within a few units in the last place of M.min − margin (rounded), so
// the column of B.max is at most one less than M's first (the cells are far
// wider than that: see build), and no more than M's last, which is of
// M.max + margin. Where B lies right of M, the column of B.min is at most
// that of M.max + margin and at least that of M.min. So B covers a column M
// marks, and a row likewise: a marked cell.
#pragma once

#include "TarvoCore/math/CurveBox.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace TarvoCore::Foundation::Path::Arrangement::Detail {

class MovedCells {
public:
    static constexpr int side = 64;

    // Marks the cells the boxes reach within the margin (0 or more). False,
    // marking none (so that mayMeet answers true), where there are no boxes,
    // a coordinate is no finite number, or the grown boxes' extent is too
    // small against their coordinates for rounding to stay within a cell.
    bool build(std::span<Box const> boxes, double margin) noexcept {
        usable_ = false;
        rows_.fill(0);
        if (boxes.empty() || !(margin >= 0.0)) {
            return false;
        }
        double const inf = std::numeric_limits<double>::infinity();
        Point low{inf, inf};
        Point high{-inf, -inf};
        for (Box const& b : boxes) {
            for (int a = 0; a < 2; ++a) {
                low[a] = std::fmin(low[a], b.min[a] - margin);
                high[a] = std::fmax(high[a], b.max[a] + margin);
            }
        }
        for (int a = 0; a < 2; ++a) {
            if (!std::isfinite(low[a]) || !std::isfinite(high[a])) {
                return false;
            }
            // Two cells spare on either side, so that no box's cells, one
            // more on each side, fall outside the grid.
            double const cell = (high[a] - low[a]) / static_cast<double>(side - 4);
            if (!(cell > 0x1p-30 * (std::fabs(low[a]) + std::fabs(high[a]))) || !std::isfinite(cell)) {
                return false;
            }
            origin_[a] = low[a] - 2.0 * cell;
            inverse_[a] = 1.0 / cell;
            if (!std::isfinite(inverse_[a]) || !std::isfinite(origin_[a])) {
                return false;
            }
        }
        for (Box const& b : boxes) {
            double const x0 = indexOf(b.min[0] - margin, 0) - 1.0;
            double const x1 = indexOf(b.max[0] + margin, 0) + 1.0;
            double const y0 = indexOf(b.min[1] - margin, 1) - 1.0;
            double const y1 = indexOf(b.max[1] + margin, 1) + 1.0;
            if (!(x0 >= 0.0 && y0 >= 0.0 && x1 <= side - 1 && y1 <= side - 1 && x0 <= x1 && y0 <= y1)) {
                rows_.fill(0);
                return false;
            }
            std::uint64_t const mask = columns(static_cast<int>(x0), static_cast<int>(x1));
            for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y) {
                rows_[static_cast<std::size_t>(y)] |= mask;
            }
        }
        usable_ = true;
        return true;
    }

    // False only where the box overlaps none of the boxes within the margin.
    // (Cells are numbered as build numbers them: below the grid, a number
    // rounds towards 0 where floor would give −1, which the grid's first
    // column stands for all the same.)
    [[nodiscard]] bool mayMeet(Box const& box) const noexcept {
        if (!usable_ || std::isnan(box.min[0] + box.max[0] + box.min[1] + box.max[1]) || box.min[0] > box.max[0] ||
            box.min[1] > box.max[1]) {
            return true;
        }
        double const x0 = (box.min[0] - origin_[0]) * inverse_[0];
        double const x1 = (box.max[0] - origin_[0]) * inverse_[0];
        double const y0 = (box.min[1] - origin_[1]) * inverse_[1];
        double const y1 = (box.max[1] - origin_[1]) * inverse_[1];
        if (x1 < 0.0 || y1 < 0.0 || x0 >= side || y0 >= side) {
            return false;
        }
        int const c0 = x0 > 0.0 ? static_cast<int>(x0) : 0;
        int const c1 = x1 < side ? static_cast<int>(x1) : side - 1;
        int const r0 = y0 > 0.0 ? static_cast<int>(y0) : 0;
        int const r1 = y1 < side ? static_cast<int>(y1) : side - 1;
        std::uint64_t const mask = columns(c0, c1);
        for (int y = r0; y <= r1; ++y) {
            if ((rows_[static_cast<std::size_t>(y)] & mask) != 0) {
                return true;
            }
        }
        return false;
    }

private:
    [[nodiscard]] double indexOf(double v, int axis) const noexcept {
        return std::floor((v - origin_[axis]) * inverse_[axis]);
    }

    // The bits of columns from to to, both within the grid.
    [[nodiscard]] static std::uint64_t columns(int from, int to) noexcept {
        return (~std::uint64_t{0} >> (side - 1 - (to - from))) << from;
    }

    Point origin_{0.0, 0.0};
    Point inverse_{1.0, 1.0};
    std::array<std::uint64_t, side> rows_{};
    bool usable_ = false;
};

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
