// The axis-aligned box of path geometry.
//
//   Path::Box box;                         // empty: min (+inf, +inf), max (-inf, -inf)
//   box.add(Path::Point{1, 2});            // grows to hold the point
//   box.unite(other);                      // skips empty boxes
//   box.overlaps(other, 0.5);              // touching within the margin counts
#pragma once

#include "TarvoCore/math/Subpath.hpp"

#include <limits>

namespace TarvoCore::Foundation::Path {

struct Box {
    Point min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    Point max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

    // Inverted boxes (min above max in either coordinate) are empty.
    [[nodiscard]] bool empty() const noexcept { return min[0] > max[0] || min[1] > max[1]; }

    [[nodiscard]] double width() const noexcept { return max[0] - min[0]; }
    [[nodiscard]] double height() const noexcept { return max[1] - min[1]; }
    // max(width, height), or 0 when the box is empty.
    [[nodiscard]] double extent() const noexcept {
        if (empty()) {
            return 0.0;
        }
        return width() < height() ? height() : width();
    }

    void add(Point const& p) noexcept {
        if (p[0] < min[0]) min[0] = p[0];
        if (p[1] < min[1]) min[1] = p[1];
        if (p[0] > max[0]) max[0] = p[0];
        if (p[1] > max[1]) max[1] = p[1];
    }

    // The union with another box; an empty box changes nothing.
    void unite(Box const& other) noexcept {
        if (other.empty()) {
            return;
        }
        add(other.min);
        add(other.max);
    }

    // True when the boxes overlap or touch within the margin; a NaN
    // coordinate makes the answer false.
    [[nodiscard]] bool overlaps(Box const& other, double margin) const noexcept {
        return min[0] <= other.max[0] + margin && other.min[0] <= max[0] + margin &&
               min[1] <= other.max[1] + margin && other.min[1] <= max[1] + margin;
    }

    [[nodiscard]] friend bool operator==(Box const&, Box const&) = default;
};

} // namespace TarvoCore::Foundation::Path
