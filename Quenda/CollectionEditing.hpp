#pragma once

// Editing of lists by indexes, offsets and values, in two families whose
// moves mean different destinations:
//
// - Offset moves (`moveFromOffsets`, `moveOffset`): the destination is a gap
//   0 ... count of the list before the move; the moved elements end up, in
//   their former order, just before the element that stood at the gap.
//   On [a, b, c, d]: moveOffset(v, 0, 2) gives [b, a, c, d].
// - Index moves (`moveElement`, `moveFromIndexes`): the elements are removed
//   first and inserted at an index of the list after the removal.
//   On [a, b, c, d]: moveElement(v, 0, 2) gives [b, c, a, d].
//
// The `...ing` forms return a changed copy and leave their argument alone.
// `safeAt` (SequenceQueries.hpp) and `elementsAt` skip invalid indexes
// quietly; every other operation stops through fatalError with "index out
// of range" when an index or destination lies outside the list. Lists are
// random-access containers with insert and erase (std::vector, std::deque).

#include "Quenda/FatalError.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

namespace Quenda {

namespace Detail {

template <typename C>
void checkIndex(C const& c, std::ptrdiff_t index, bool endAllowed) {
    auto const count = static_cast<std::ptrdiff_t>(c.size());
    if (index < 0 || index > count || (index == count && !endAllowed)) {
        fatalError("index out of range");
    }
}

template <typename C>
auto at(C& c, std::ptrdiff_t index) {
    return c.begin() + index;
}

} // namespace Detail

// For each index in list order, the element at it; invalid indexes are
// skipped, a repeated index gives its element again.
template <typename C>
[[nodiscard]] std::vector<typename C::value_type> elementsAt(C const& c, std::vector<std::ptrdiff_t> const& indexes) {
    std::vector<typename C::value_type> result;
    auto const count = static_cast<std::ptrdiff_t>(c.size());
    for (std::ptrdiff_t const i : indexes) {
        if (0 <= i && i < count) {
            result.push_back(c[static_cast<std::size_t>(i)]);
        }
    }
    return result;
}

// Removes the elements at the indexes, highest first, and returns them in
// ascending index order. A repeated index removes a second, different
// element (the one that moved into its place).
template <typename C, typename Indexes>
std::vector<typename C::value_type> removeAtIndexes(C& c, Indexes const& indexes) {
    std::vector<std::ptrdiff_t> sorted;
    for (auto const i : indexes) {
        sorted.push_back(static_cast<std::ptrdiff_t>(i));
    }
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    std::vector<typename C::value_type> removed;
    removed.reserve(sorted.size());
    for (std::ptrdiff_t const i : sorted) {
        Detail::checkIndex(c, i, false);
        auto const it = Detail::at(c, i);
        removed.push_back(std::move(*it));
        c.erase(it);
    }
    std::reverse(removed.begin(), removed.end());
    return removed;
}

template <typename C>
std::vector<typename C::value_type> removeAtIndexes(C& c, std::initializer_list<std::ptrdiff_t> indexes) {
    return removeAtIndexes(c, std::vector<std::ptrdiff_t>(indexes));
}

// Moves the elements at the offsets to the gap `toOffset` (0 ... count).
template <typename C>
void moveFromOffsets(C& c, std::set<std::ptrdiff_t> const& offsets, std::ptrdiff_t toOffset) {
    Detail::checkIndex(c, toOffset, true);
    for (std::ptrdiff_t const o : offsets) {
        Detail::checkIndex(c, o, false);
    }
    auto const below = static_cast<std::ptrdiff_t>(
        std::count_if(offsets.begin(), offsets.end(), [toOffset](std::ptrdiff_t o) { return o < toOffset; }));
    auto moved = removeAtIndexes(c, offsets);
    auto const at = Detail::at(c, toOffset - below);
    c.insert(at, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
}

// The list of offsets is a set first: duplicates merge, order goes.
template <typename C>
void moveFromOffsets(C& c, std::vector<std::ptrdiff_t> const& offsets, std::ptrdiff_t toOffset) {
    moveFromOffsets(c, std::set<std::ptrdiff_t>(offsets.begin(), offsets.end()), toOffset);
}

// Nothing when the two are equal; else the one offset moved to the gap.
template <typename C>
void moveOffset(C& c, std::ptrdiff_t from, std::ptrdiff_t to) {
    if (from == to) {
        return;
    }
    moveFromOffsets(c, std::set<std::ptrdiff_t>{from}, to);
}

template <typename C, typename Offsets>
[[nodiscard]] C movingFromOffsets(C c, Offsets const& offsets, std::ptrdiff_t toOffset) {
    moveFromOffsets(c, offsets, toOffset);
    return c;
}

template <typename C>
[[nodiscard]] C movingOffset(C c, std::ptrdiff_t from, std::ptrdiff_t to) {
    moveOffset(c, from, to);
    return c;
}

// Removes the element at `from`, then inserts it at `to`, an index of the
// list after the removal (or its end).
template <typename C>
void moveElement(C& c, std::ptrdiff_t from, std::ptrdiff_t to) {
    Detail::checkIndex(c, from, false);
    auto const it = Detail::at(c, from);
    auto element = std::move(*it);
    c.erase(it);
    Detail::checkIndex(c, to, true);
    c.insert(Detail::at(c, to), std::move(element));
}

// Removes the elements at the indexes, then inserts them, in ascending
// order of their former indexes, at `to` of the list after the removal (not
// adjusted). Returns nothing; the removal's order is kept.
template <typename C, typename Indexes>
void moveFromIndexes(C& c, Indexes const& indexes, std::ptrdiff_t to) {
    auto moved = removeAtIndexes(c, indexes);
    Detail::checkIndex(c, to, true);
    c.insert(Detail::at(c, to), std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
}

template <typename C>
void moveFromIndexes(C& c, std::initializer_list<std::ptrdiff_t> indexes, std::ptrdiff_t to) {
    moveFromIndexes(c, std::vector<std::ptrdiff_t>(indexes), to);
}

// Removes the first element equal to the value; nothing when none is.
template <typename C>
void removeFirst(C& c, typename C::value_type const& value) {
    auto const it = std::find(c.begin(), c.end(), value);
    if (it != c.end()) {
        c.erase(it);
    }
}

template <typename C>
void removeFirst(C& c, std::optional<typename C::value_type> const& value) {
    if (value) {
        removeFirst(c, *value);
    }
}

// removeFirst for each value, in order.
template <typename C, typename Values>
void removeContentsOf(C& c, Values const& values) {
    for (auto const& v : values) {
        removeFirst(c, v);
    }
}

template <typename C>
[[nodiscard]] C removingFirst(C c, typename C::value_type const& value) {
    removeFirst(c, value);
    return c;
}

template <typename C, typename Values>
[[nodiscard]] C removingContentsOf(C c, Values const& values) {
    removeContentsOf(c, values);
    return c;
}

template <typename C>
void append(C& c, typename C::value_type value) {
    c.push_back(std::move(value));
}

template <typename C>
void append(C& c, std::optional<typename C::value_type> value) {
    if (value) {
        c.push_back(std::move(*value));
    }
}

template <typename C>
void prepend(C& c, typename C::value_type value) {
    c.insert(c.begin(), std::move(value));
}

template <typename T>
std::vector<T>& operator+=(std::vector<T>& c, std::type_identity_t<T> value) {
    append(c, std::move(value));
    return c;
}

template <typename T>
std::vector<T>& operator+=(std::vector<T>& c, std::optional<std::type_identity_t<T>> value) {
    append(c, std::move(value));
    return c;
}

// The changes that turn one list into another: all removals from the
// highest offset down (offsets of the old list), then all insertions from
// the lowest offset up (offsets of the new list).
template <typename T>
struct CollectionDifference {
    enum class Kind { remove, insert };
    struct Change {
        Kind kind;
        std::ptrdiff_t offset;
        T element;
        friend bool operator==(Change const&, Change const&) = default;
    };
    std::vector<Change> changes;
};

// A difference that keeps the common start and end of the two lists and a
// longest common subsequence of what lies between; when that middle is
// larger than `maximumDifferenceCells` pairs of elements, it is removed and
// inserted whole (still a correct difference, in bounded memory).
inline constexpr std::size_t maximumDifferenceCells = std::size_t(1) << 22;

template <typename C>
[[nodiscard]] CollectionDifference<typename C::value_type> difference(C const& from, C const& to) {
    using T = typename C::value_type;
    std::size_t const n = from.size();
    std::size_t const m = to.size();
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && from[prefix] == to[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && from[n - 1 - suffix] == to[m - 1 - suffix]) {
        ++suffix;
    }
    std::size_t const rows = n - prefix - suffix;
    std::size_t const columns = m - prefix - suffix;
    std::vector<std::ptrdiff_t> removals;
    std::vector<std::ptrdiff_t> insertions;
    if (rows != 0 && columns != 0 && (rows + 1) <= maximumDifferenceCells / (columns + 1)) {
        // lcs[i][j]: the longest common subsequence of the middles' tails
        // from i and from j.
        std::size_t const width = columns + 1;
        std::vector<std::uint32_t> lcs((rows + 1) * width, 0);
        auto cell = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return lcs[i * width + j]; };
        for (std::size_t i = rows; i-- > 0;) {
            for (std::size_t j = columns; j-- > 0;) {
                cell(i, j) = from[prefix + i] == to[prefix + j] ? cell(i + 1, j + 1) + 1
                                                                : std::max(cell(i + 1, j), cell(i, j + 1));
            }
        }
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < rows || j < columns) {
            if (i < rows && j < columns && from[prefix + i] == to[prefix + j]) {
                ++i;
                ++j;
            } else if (j < columns && (i == rows || cell(i, j + 1) >= cell(i + 1, j))) {
                insertions.push_back(static_cast<std::ptrdiff_t>(prefix + j++));
            } else {
                removals.push_back(static_cast<std::ptrdiff_t>(prefix + i++));
            }
        }
    } else {
        for (std::size_t i = 0; i < rows; ++i) {
            removals.push_back(static_cast<std::ptrdiff_t>(prefix + i));
        }
        for (std::size_t j = 0; j < columns; ++j) {
            insertions.push_back(static_cast<std::ptrdiff_t>(prefix + j));
        }
    }
    CollectionDifference<T> result;
    result.changes.reserve(removals.size() + insertions.size());
    for (auto it = removals.rbegin(); it != removals.rend(); ++it) {
        result.changes.push_back({CollectionDifference<T>::Kind::remove, *it, from[static_cast<std::size_t>(*it)]});
    }
    for (std::ptrdiff_t const o : insertions) {
        result.changes.push_back({CollectionDifference<T>::Kind::insert, o, to[static_cast<std::size_t>(o)]});
    }
    return result;
}

// Walks the changes in their order: a removal removes the element at its
// offset, an insertion inserts its element at its offset.
template <typename C>
void apply(C& c, CollectionDifference<typename C::value_type> const& difference) {
    using Kind = typename CollectionDifference<typename C::value_type>::Kind;
    for (auto const& change : difference.changes) {
        if (change.kind == Kind::remove) {
            Detail::checkIndex(c, change.offset, false);
            c.erase(Detail::at(c, change.offset));
        } else {
            Detail::checkIndex(c, change.offset, true);
            c.insert(Detail::at(c, change.offset), change.element);
        }
    }
}

} // namespace Quenda
