// Flat spatial lookup for the arrangement builder: integer cell keys, an
// open-addressing table from a key to a number, a table of the first point
// at every exact position, and a grid of items bucketed by cell on two flat
// arrays.
//
//   Arrangement::Detail::Grid grid(origin, cell);
//   grid.build(positions, items);                 // items of one cell keep their given order
//   for (std::uint32_t item : grid.at(grid.keyOf(p))) { ... }
//   Grid::Cell c = grid.cellAt(key);              // c.items[i] lies at c.positions[i]
//
//   Arrangement::Detail::CellTable table(expected);
//   auto [slot, fresh] = table.insert(key, value); // the value already stored when not fresh
//
//   Arrangement::Detail::ExactPoints firstAt(positions, expected);
//   auto [first, fresh] = firstAt.insert(point);   // the first point at exactly its position
//
// Coordinates are taken relative to an origin and clamped far inside the
// integer range before conversion, so far-off points never overflow; clamping
// keeps every pair within one cell of each other adjacent, which is all the
// neighbour searches need. Pure; allocation failure propagates.
#pragma once

#include "TarvoCore/math/Subpath.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Path::Arrangement::Detail {

struct CellKey {
    std::int64_t x = 0;
    std::int64_t y = 0;
    [[nodiscard]] friend bool operator==(CellKey const&, CellKey const&) = default;
};

[[nodiscard]] inline std::uint64_t hashOf(CellKey const& k) noexcept {
    auto h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(k.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
}

// Keys to 32-bit values with linear probing in one power-of-two array; it
// never shrinks and grows to keep at most half of its slots used.
class CellTable {
public:
    static constexpr std::uint32_t absent = 0xFFFFFFFFu;

    CellTable() = default;
    explicit CellTable(std::size_t expected) { reserve(expected); }

    // Empty and sized for `expected` keys as a table made for them is,
    // keeping its memory where that is enough.
    void reset(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected) {
            capacity *= 2;
        }
        slots_.assign(capacity, Slot{});
        size_ = 0;
    }

    [[nodiscard]] std::size_t heldBytes() const noexcept { return slots_.capacity() * sizeof(Slot); }

    void reserve(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected) {
            capacity *= 2;
        }
        if (capacity > slots_.size()) {
            rehash(capacity);
        }
    }

    // The value stored under the key and false, or `value` stored and true.
    std::pair<std::uint32_t, bool> insert(CellKey const& key, std::uint32_t value) {
        if (2 * (size_ + 1) > slots_.size()) {
            rehash(slots_.empty() ? 16 : slots_.size() * 2);
        }
        std::size_t const mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hashOf(key)) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.value == absent) {
                s.key = key;
                s.value = value;
                ++size_;
                return {value, true};
            }
            if (s.key == key) {
                return {s.value, false};
            }
        }
    }

    // Asks for the key's first slot to be brought near, ahead of an insert
    // or find of it.
    void prefetch(CellKey const& key) const noexcept {
        if (!slots_.empty()) {
            __builtin_prefetch(&slots_[static_cast<std::size_t>(hashOf(key)) & (slots_.size() - 1)]);
        }
    }

    [[nodiscard]] std::uint32_t find(CellKey const& key) const noexcept { return find(key, hashOf(key)); }
    // find, given the key's hashOf.
    [[nodiscard]] std::uint32_t find(CellKey const& key, std::uint64_t hash) const noexcept {
        if (slots_.empty()) {
            return absent;
        }
        std::size_t const mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            Slot const& s = slots_[i];
            if (s.value == absent) {
                return absent;
            }
            if (s.key == key) {
                return s.value;
            }
        }
    }

private:
    struct Slot {
        CellKey key;
        std::uint32_t value = absent;
    };

    void rehash(std::size_t capacity) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        size_ = 0;
        for (Slot const& s : old) {
            if (s.value != absent) {
                insert(s.key, s.value);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

// The first point at every finite position: point numbers in one
// power-of-two array at most half full, compared by their positions (so
// that -0 and +0 are one position).
class ExactPoints {
public:
    ExactPoints(std::vector<Point> const& positions, std::size_t expected) : positions_(positions) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected) {
            capacity *= 2;
        }
        slots_.assign(capacity, CellTable::absent);
    }

    // The first point at the point's position and false, or the point
    // itself stored and true.
    std::pair<std::uint32_t, bool> insert(std::uint32_t point) {
        Point const p = positions_[point];
        // Adding zero turns -0 into +0, so equal coordinates share one key.
        CellKey const key{std::bit_cast<std::int64_t>(p[0] + 0.0), std::bit_cast<std::int64_t>(p[1] + 0.0)};
        std::size_t const mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hashOf(key)) & mask;; i = (i + 1) & mask) {
            std::uint32_t const stored = slots_[i];
            if (stored == CellTable::absent) {
                slots_[i] = point;
                return {point, true};
            }
            Point const& q = positions_[stored];
            if (q[0] == p[0] && q[1] == p[1]) {
                return {stored, false};
            }
        }
    }

private:
    std::vector<Point> const& positions_;
    std::vector<std::uint32_t> slots_;
};

// Items bucketed by the cell of their position: the items of all cells on
// one array, cell by cell, and the table from a cell to its run.
class Grid {
public:
    Grid() = default;
    Grid(Point const& origin, double cell) : origin_(origin), cell_(cell) {}

    // A new origin and cell size; the items stay until the next build,
    // which reuses the memory of the grid's lists.
    void reset(Point const& origin, double cell) noexcept {
        origin_ = origin;
        cell_ = cell;
    }

    [[nodiscard]] std::int64_t cellOf(double value, double origin) const noexcept {
        double const q = std::floor((value - origin) / cell_);
        constexpr double limit = 0x1p62;
        if (!(q > -limit)) {
            return -static_cast<std::int64_t>(0x1p62);
        }
        if (q > limit) {
            return static_cast<std::int64_t>(0x1p62);
        }
        return static_cast<std::int64_t>(q);
    }
    [[nodiscard]] CellKey keyOf(Point const& p) const noexcept {
        return CellKey{cellOf(p[0], origin_[0]), cellOf(p[1], origin_[1])};
    }

    // Buckets items[k] at positions[k]; a cell's items keep their order.
    void build(std::span<Point const> positions, std::span<std::uint32_t const> items) {
        std::size_t const n = items.size();
        keys_.resize(n);
        cellOfItem_.resize(n);
        runs_.clear();
        table_.reset(n);
        for (std::size_t k = 0; k < n; ++k) {
            keys_[k] = keyOf(positions[k]);
        }
        // The table's slots are read in no order: each is asked for a few
        // items ahead.
        // An item in the cell of the item before it (items along a path
        // mostly are) takes that item's run without asking the table, which
        // would answer the same.
        constexpr std::size_t ahead = 8;
        runKeys_.clear();
        for (std::size_t k = 0; k < n; ++k) {
            if (k + ahead < n && !(keys_[k + ahead] == keys_[k + ahead - 1])) {
                table_.prefetch(keys_[k + ahead]);
            }
            if (k > 0 && keys_[k] == keys_[k - 1]) {
                cellOfItem_[k] = cellOfItem_[k - 1];
                ++runs_[cellOfItem_[k]].count;
                continue;
            }
            auto const [run, fresh] = table_.insert(keys_[k], static_cast<std::uint32_t>(runs_.size()));
            if (fresh) {
                runs_.push_back(Run{});
                runKeys_.push_back(keys_[k]);
            }
            cellOfItem_[k] = run;
            ++runs_[run].count;
        }
        // A bit per hash of the occupied cells, about eight bits a cell:
        // most empty cells are told apart without reading the table. Each
        // cell's key once: the bits of all items' keys.
        std::size_t bits = 64;
        while (bits < 8 * runs_.size()) {
            bits *= 2;
        }
        filter_.assign(bits / 64, 0);
        filterMask_ = bits - 1;
        for (CellKey const& key : runKeys_) {
            std::size_t const b = static_cast<std::size_t>(hashOf(key)) & filterMask_;
            filter_[b / 64] |= std::uint64_t{1} << (b % 64);
        }
        std::uint32_t start = 0;
        for (Run& r : runs_) {
            r.start = start;
            start += r.count;
            r.count = 0;
        }
        items_.resize(n);
        placed_.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            Run& r = runs_[cellOfItem_[k]];
            placed_[r.start + r.count] = positions[k];
            items_[r.start + r.count++] = items[k];
        }
    }

    // For a grid built with the items 0 to n − 1 (each item the index of
    // its position), the grid a build would give with item i numbered
    // newNumber[i] instead, at the same position (`positions` holds the
    // positions by the new numbers; newNumber is one to one onto 0 to
    // n − 1): every cell holds the same positions, its items renumbered
    // and in ascending order as a build lists them. Only the runs' numbers
    // may differ from that build's. No cell is looked up.
    void renumber(std::span<std::uint32_t const> newNumber, std::span<Point const> positions) {
        for (Run const& r : runs_) {
            auto const first = items_.begin() + r.start;
            auto const last = first + r.count;
            for (auto it = first; it != last; ++it) {
                *it = newNumber[*it];
            }
            std::sort(first, last);
            for (std::uint32_t k = r.start; k < r.start + r.count; ++k) {
                placed_[k] = positions[items_[k]];
            }
        }
        // The run of item i is now that of new item newNumber[i].
        renumbered_.resize(cellOfItem_.size());
        for (std::size_t i = 0; i < cellOfItem_.size(); ++i) {
            renumbered_[newNumber[i]] = cellOfItem_[i];
        }
        std::swap(cellOfItem_, renumbered_);
    }

    // The cell's run number, or CellTable::absent.
    [[nodiscard]] std::uint32_t runOf(CellKey const& key) const noexcept {
        std::uint64_t const hash = hashOf(key);
        if (!filter_.empty()) {
            std::size_t const b = static_cast<std::size_t>(hash) & filterMask_;
            if ((filter_[b / 64] >> (b % 64) & 1u) == 0) {
                return CellTable::absent;
            }
        }
        return table_.find(key, hash);
    }
    // The run of the k-th item given to build.
    [[nodiscard]] std::uint32_t runOfItem(std::size_t k) const noexcept { return cellOfItem_[k]; }
    // The cell of the k-th item given to build: keyOf its position (of a
    // grid not renumbered since, which keeps the build's order here).
    [[nodiscard]] CellKey keyOfItem(std::size_t k) const noexcept { return keys_[k]; }
    [[nodiscard]] std::span<std::uint32_t const> run(std::uint32_t number) const noexcept {
        Run const& r = runs_[number];
        return std::span<std::uint32_t const>(items_).subspan(r.start, r.count);
    }
    [[nodiscard]] std::span<std::uint32_t const> at(CellKey const& key) const noexcept {
        std::uint32_t const number = runOf(key);
        return number == CellTable::absent ? std::span<std::uint32_t const>{} : run(number);
    }
    // The cell's items with their positions beside them, read in one place.
    struct Cell {
        std::span<std::uint32_t const> items;
        std::span<Point const> positions;
    };
    [[nodiscard]] Cell cellAt(CellKey const& key) const noexcept {
        std::uint32_t const number = runOf(key);
        if (number == CellTable::absent) {
            return Cell{};
        }
        Run const& r = runs_[number];
        return Cell{std::span<std::uint32_t const>(items_).subspan(r.start, r.count),
                    std::span<Point const>(placed_).subspan(r.start, r.count)};
    }
    [[nodiscard]] std::size_t runCount() const noexcept { return runs_.size(); }
    // The memory the grid's lists hold.
    [[nodiscard]] std::size_t heldBytes() const noexcept {
        return table_.heldBytes() + runs_.capacity() * sizeof(Run) +
               (items_.capacity() + cellOfItem_.capacity() + renumbered_.capacity()) * sizeof(std::uint32_t) +
               placed_.capacity() * sizeof(Point) + (keys_.capacity() + runKeys_.capacity()) * sizeof(CellKey) +
               filter_.capacity() * sizeof(std::uint64_t);
    }

private:
    struct Run {
        std::uint32_t start = 0;
        std::uint32_t count = 0;
    };

    Point origin_{0.0, 0.0};
    double cell_ = 1.0;
    CellTable table_;
    std::vector<Run> runs_;
    std::vector<std::uint32_t> items_;
    std::vector<Point> placed_; // the items' positions, in the order of items_
    std::vector<CellKey> keys_;
    std::vector<CellKey> runKeys_; // per run, its cell's key
    std::vector<std::uint32_t> cellOfItem_;
    std::vector<std::uint32_t> renumbered_; // renumber's working list
    std::vector<std::uint64_t> filter_;
    std::size_t filterMask_ = 0;
};

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
