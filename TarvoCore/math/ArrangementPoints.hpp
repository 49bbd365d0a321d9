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

    // No points, with the memory of all lists kept.
    void clear() noexcept {
        position.clear();
        added.clear();
        pinned.clear();
        parent.clear();
        sum_.clear();
        count_.clear();
        firstPinned_.clear();
    }

    // The memory the lists hold.
    [[nodiscard]] std::size_t heldBytes() const noexcept {
        return (position.capacity() + added.capacity() + sum_.capacity()) * sizeof(Point) + pinned.capacity() / 8 +
               (parent.capacity() + count_.capacity() + firstPinned_.capacity()) * sizeof(std::uint32_t);
    }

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
        // Working lists of this object, so that repeated placing reuses their memory.
        std::vector<Point>& sum = sum_;
        std::vector<std::uint32_t>& count = count_;
        std::vector<std::uint32_t>& firstPinned = firstPinned_;
        sum.assign(n, Point{0.0, 0.0});
        count.assign(n, 0);
        firstPinned.assign(n, none);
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

private:
    std::vector<Point> sum_;
    std::vector<std::uint32_t> count_;
    std::vector<std::uint32_t> firstPinned_;
};

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
