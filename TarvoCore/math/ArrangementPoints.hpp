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

#include <algorithm>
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
        members_.clear();
        placed_ = 0;
    }

    // The memory the lists hold.
    [[nodiscard]] std::size_t heldBytes() const noexcept {
        return (position.capacity() + added.capacity() + sum_.capacity()) * sizeof(Point) + pinned.capacity() / 8 +
               (parent.capacity() + count_.capacity() + firstPinned_.capacity() + members_.capacity()) *
                   sizeof(std::uint32_t);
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
        placed_ = n;
    }

    // Places again only the clusters whose roots `marked` flags (per point)
    // and those of points added since the last placing, as place() would: a
    // cluster's place is worked out from its own points alone, in their
    // order, so every other cluster's place stays what it was. Every cluster
    // that a join changed since the last placing must be flagged. (A cluster
    // of only points added since has its root among them, the smallest of
    // its points; one with earlier points too was changed by a join.)
    void placeMarked(std::vector<char> const& marked) {
        std::size_t const n = position.size();
        std::size_t const fresh = std::min(placed_, n);
        auto const flagged = [&marked, fresh](std::uint32_t r) { return r >= fresh || marked[r] != 0; };
        std::vector<Point>& sum = sum_;
        std::vector<std::uint32_t>& count = count_;
        std::vector<std::uint32_t>& firstPinned = firstPinned_;
        std::vector<std::uint32_t>& members = members_;
        sum.resize(n);
        count.resize(n);
        firstPinned.resize(n);
        for (std::uint32_t r = 0; r < n; ++r) {
            if (flagged(r)) {
                sum[r] = Point{0.0, 0.0};
                count[r] = 0;
                firstPinned[r] = none;
            }
        }
        members.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t const r = root(i);
            if (!flagged(r)) {
                continue;
            }
            members.push_back(i);
            sum[r] += added[i];
            ++count[r];
            if (pinned[i] && firstPinned[r] == none) {
                firstPinned[r] = i;
            }
        }
        for (std::uint32_t const i : members) {
            if (parent[i] == i) {
                position[i] = firstPinned[i] != none ? added[firstPinned[i]] : sum[i] / static_cast<double>(count[i]);
            }
        }
        for (std::uint32_t const i : members) {
            position[i] = position[root(i)];
        }
        placed_ = n;
    }

private:
    std::size_t placed_ = 0; // the points of the last placing
    std::vector<std::uint32_t> members_; // placeMarked's points of the flagged clusters
    std::vector<Point> sum_;
    std::vector<std::uint32_t> count_;
    std::vector<std::uint32_t> firstPinned_;
};

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
