// The points the arrangement builder adds (curve ends and meetings) and
// the clusters they merge into: a union-find whose roots are the lowest
// point numbers, and every point placed where its cluster lies.
//
//   Arrangement::Detail::Points points;
//   std::uint32_t const a = points.add(p, true);   // pinned: a curve's own end
//   points.join(a, b);                             // true when they were apart
//   points.place();                                // positions of all clusters
//   points.position[points.root(b)];
//
// Allocation failure propagates.
#pragma once

#include "TarvoCore/math/Subpath.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TarvoCore::Foundation::Path::Arrangement::Detail {

struct Points {
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    std::vector<Point> position; // placed positions
    std::vector<Point> added;    // positions as added
    std::vector<bool> pinned;
    std::vector<std::uint32_t> parent;

    void reserve(std::size_t n) {
        position.reserve(n);
        added.reserve(n);
        pinned.reserve(n);
        parent.reserve(n);
    }

    std::uint32_t add(Point const& p, bool pin) {
        auto const index = static_cast<std::uint32_t>(position.size());
        position.push_back(p);
        added.push_back(p);
        pinned.push_back(pin);
        parent.push_back(index);
        return index;
    }

    std::uint32_t root(std::uint32_t i) noexcept {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    }

    // Joins two clusters; the smaller root index becomes the root. True when
    // they were apart.
    bool join(std::uint32_t a, std::uint32_t b) noexcept {
        a = root(a);
        b = root(b);
        if (a == b) {
            return false;
        }
        if (a < b) {
            parent[b] = a;
        } else {
            parent[a] = b;
        }
        return true;
    }

    // Each cluster at its lowest pinned point, or at the mean of its points.
    void place() {
        std::size_t const n = position.size();
        std::vector<Point> sum(n, Point{0.0, 0.0});
        std::vector<std::uint32_t> count(n, 0);
        std::vector<std::uint32_t> firstPinned(n, none);
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t const r = root(i);
            sum[r] += added[i];
            ++count[r];
            if (pinned[i] && firstPinned[r] == none) {
                firstPinned[r] = i;
            }
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            if (parent[i] != i) {
                continue;
            }
            position[i] = firstPinned[i] != none ? added[firstPinned[i]] : sum[i] / static_cast<double>(count[i]);
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            position[i] = position[root(i)];
        }
    }
};

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
