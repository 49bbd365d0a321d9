#pragma once
// Positions in trees of ordered children (pages, layers, materials, material
// layers) and ordered lists of such positions.
//
//   using namespace TarvoCore::Foundation::Locator;
//   IndexPath layer{0, 2};                      // child 2 of page 0; {} is the root
//   layer.push_back(1);                         // a vector: extend, shorten, index
//   IndexPathList doomed{{0, 1}, {0}, {0, 1}};
//   for (const IndexPath& p : doomed.sort().unique().reverseSort()) { ... }
//   auto byDepth = doomed.levels();             // prefixes of length k+1 in set k
//   std::unordered_set<IndexPath> set{layer};   // hashed with the 64-bit range hash
//
// Every list operation except append returns a new list and leaves its
// operand unchanged. Nothing here throws except for exhausted memory.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <unordered_set>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Locator {

// A sequence of unsigned indices; the empty path names the root. Build it
// from its indices with braces (IndexPath{3} is the one-index path 3); the
// inherited IndexPath(n) makes n zero indices, as std::vector does.
class IndexPath : public std::vector<std::size_t> {
public:
    using std::vector<std::size_t>::vector;

    IndexPath() noexcept = default;

    // Lexicographic over the indices as unsigned numbers; a proper prefix
    // comes before its extensions, so a parent precedes its children.
    [[nodiscard]] friend bool operator==(const IndexPath& a, const IndexPath& b) noexcept {
        return static_cast<const std::vector<std::size_t>&>(a) == static_cast<const std::vector<std::size_t>&>(b);
    }
    [[nodiscard]] friend std::strong_ordering operator<=>(const IndexPath& a, const IndexPath& b) noexcept {
        return static_cast<const std::vector<std::size_t>&>(a) <=> static_cast<const std::vector<std::size_t>&>(b);
    }
};

// The 64-bit range hash of the indices: h = 0, then for each index x
// h = mix(h + 0x9E3779B9 + x) with the mixer below. The empty path hashes to 0.
[[nodiscard]] std::uint64_t hashValue(const IndexPath& path) noexcept;

// Boost lookup of the same hash.
[[nodiscard]] inline std::size_t hash_value(const IndexPath& path) noexcept {
    return static_cast<std::size_t>(hashValue(path));
}

// An ordered list of paths. It may hold duplicates and empty paths.
class IndexPathList : public std::vector<IndexPath> {
public:
    using std::vector<IndexPath>::vector;

    IndexPathList() noexcept = default;

    // Appends copies of the other list's paths, in order, and returns this
    // list; the other list keeps its paths. Appending a list to itself does
    // nothing.
    IndexPathList& append(IndexPathList&& other);

    // A copy in ascending order.
    [[nodiscard]] IndexPathList sort() const;

    // A copy in descending order: a path comes before its own proper
    // prefixes, so removing children in this order never shifts the indices
    // of the children still to be removed.
    [[nodiscard]] IndexPathList reverseSort() const;

    // A copy in which each run of consecutive equal paths keeps its first
    // path only. Call sort() first to keep every path once.
    [[nodiscard]] IndexPathList unique() const;

    // For each non-empty path in order, the one-index path of its first
    // index; duplicates stay.
    [[nodiscard]] IndexPathList rootPaths() const;

    // Set k holds every distinct prefix of length k + 1 of every path; the
    // vector is as long as the longest path.
    [[nodiscard]] std::vector<std::unordered_set<IndexPath>> levels() const;

    // A copy without the paths equal to some path of the other list; only
    // equal paths are removed, not their children.
    [[nodiscard]] IndexPathList removeMatching(const IndexPathList& other) const;

    // A copy of the paths, in order, for which the predicate returns true.
    template <typename Predicate>
    [[nodiscard]] IndexPathList filter(Predicate&& predicate) const {
        IndexPathList result;
        for (const IndexPath& path : *this) {
            if (std::invoke(predicate, path)) {
                result.push_back(path);
            }
        }
        return result;
    }
};

// Same number of paths, equal position by position.
[[nodiscard]] bool operator==(const IndexPathList& a, const IndexPathList& b) noexcept;

namespace Detail {

// The 64-bit mixer of the range hash (all arithmetic modulo 2^64).
[[nodiscard]] constexpr std::uint64_t hashMix(std::uint64_t h) noexcept {
    constexpr std::uint64_t m = 0xE9846AF9B1A615DULL;
    h ^= h >> 32;
    h *= m;
    h ^= h >> 32;
    h *= m;
    h ^= h >> 28;
    return h;
}

} // namespace Detail

} // namespace TarvoCore::Foundation::Locator

template <>
struct std::hash<TarvoCore::Foundation::Locator::IndexPath> {
    [[nodiscard]] std::size_t operator()(const TarvoCore::Foundation::Locator::IndexPath& path) const noexcept {
        return static_cast<std::size_t>(TarvoCore::Foundation::Locator::hashValue(path));
    }
};
