#include "TarvoCore/math/ArrangementGrid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace {

namespace Detail = TarvoCore::Foundation::Path::Arrangement::Detail;
using Detail::CellKey;
using Detail::CellTable;
using Detail::Grid;
using TarvoCore::Foundation::Path::Point;

std::pair<std::int64_t, std::int64_t> pairOf(CellKey const& k) { return {k.x, k.y}; }

// Key sets that crowd the table's slots: a dense square of neighbouring
// cells, cells either side of zero and of the clamped limits, regularly
// spaced cells along two diagonals, and random cells with repeats.
std::vector<std::vector<CellKey>> crowdedKeySets() {
    constexpr std::int64_t limit = std::int64_t{1} << 62;
    std::vector<std::vector<CellKey>> sets;
    std::vector<CellKey> dense;
    for (std::int64_t x = -20; x < 20; ++x) {
        for (std::int64_t y = -20; y < 20; ++y) {
            dense.push_back(CellKey{x, y});
        }
    }
    sets.push_back(dense);
    std::vector<CellKey> sameCorner;
    for (std::int64_t b = 0; b < 500; ++b) {
        sameCorner.push_back(CellKey{4 * b, -4 * b});
        sameCorner.push_back(CellKey{4 * b + 3, 4 * b + 3});
    }
    sets.push_back(sameCorner);
    sets.push_back({CellKey{limit, limit}, CellKey{-limit, -limit}, CellKey{limit, -limit}, CellKey{-limit, limit},
                    CellKey{limit - 1, limit}, CellKey{-limit + 1, -limit}, CellKey{0, 0}, CellKey{-1, -1},
                    CellKey{-1, 0}, CellKey{0, -1}});
    std::mt19937_64 rng(82);
    std::uniform_int_distribution<std::int64_t> near(-60, 60);
    std::vector<CellKey> scattered;
    for (int i = 0; i < 3000; ++i) {
        scattered.push_back(CellKey{near(rng), near(rng)});
    }
    sets.push_back(scattered);
    return sets;
}

TEST(ArrangementGrid, TableFindsEveryStoredKeyAndNoOther) {
    for (std::vector<CellKey> const& keys : crowdedKeySets()) {
        // From empty, so that the table grows through every size on the way.
        CellTable table;
        std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> expected;
        for (std::uint32_t i = 0; i < keys.size(); ++i) {
            auto const [stored, fresh] = table.insert(keys[i], i);
            auto const [at, added] = expected.emplace(pairOf(keys[i]), i);
            EXPECT_EQ(fresh, added);
            EXPECT_EQ(stored, at->second);
        }
        for (auto const& [key, value] : expected) {
            EXPECT_EQ(table.find(CellKey{key.first, key.second}), value);
            // The cells beside a stored one answer only what was stored there.
            for (CellKey const& beside : {CellKey{key.first + 1, key.second}, CellKey{key.first, key.second - 1},
                                          CellKey{key.first + 4, key.second}, CellKey{key.first, key.second + 4}}) {
                auto const found = expected.find(pairOf(beside));
                EXPECT_EQ(table.find(beside), found == expected.end() ? CellTable::absent : found->second);
            }
        }
    }
}

TEST(ArrangementGrid, CellsHoldTheirItemsInTheOrderGiven) {
    std::mt19937_64 rng(13);
    std::uniform_real_distribution<double> coordinate(-30.0, 30.0);
    for (double const cell : {0.25, 1.0, 7.0}) {
        std::vector<Point> positions;
        std::vector<std::uint32_t> items;
        for (std::uint32_t i = 0; i < 2000; ++i) {
            positions.push_back(Point{coordinate(rng), coordinate(rng)});
            items.push_back(3 * i + 1);
        }
        Grid grid(Point{-1.5, 2.25}, cell);
        grid.build(positions, items);
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::uint32_t>> expected;
        for (std::size_t k = 0; k < items.size(); ++k) {
            expected[pairOf(grid.keyOf(positions[k]))].push_back(items[k]);
        }
        EXPECT_EQ(grid.runCount(), expected.size());
        for (std::int64_t x = grid.keyOf(Point{-31.0, 0.0}).x; x <= grid.keyOf(Point{31.0, 0.0}).x; ++x) {
            for (std::int64_t y = grid.keyOf(Point{0.0, -31.0}).y; y <= grid.keyOf(Point{0.0, 31.0}).y; ++y) {
                auto const found = expected.find({x, y});
                Grid::Cell const c = grid.cellAt(CellKey{x, y});
                std::vector<std::uint32_t> const held(c.items.begin(), c.items.end());
                EXPECT_EQ(held, found == expected.end() ? std::vector<std::uint32_t>{} : found->second);
                ASSERT_EQ(c.positions.size(), c.items.size());
                for (std::size_t k = 0; k < c.items.size(); ++k) {
                    Point const& p = positions[(c.items[k] - 1) / 3];
                    EXPECT_EQ(c.positions[k][0], p[0]);
                    EXPECT_EQ(c.positions[k][1], p[1]);
                }
            }
        }
    }
}

// Items in few neighbouring cells answer as the same items do among cells
// scattered as far as the clamped limits: in their cells and beside them,
// far off and at the limits.
TEST(ArrangementGrid, FewAndScatteredCellsAnswerAlike) {
    std::mt19937_64 rng(23);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    std::vector<Point> positions;
    std::vector<std::uint32_t> items;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        positions.push_back(Point{coordinate(rng), coordinate(rng)});
        items.push_back(i);
    }
    // The same items, with one more far off that spreads the cells over far
    // more than the items, and one more on each clamped limit.
    std::vector<Point> farPositions = positions;
    std::vector<std::uint32_t> farItems = items;
    for (Point const& far : {Point{1e6, -1e6}, Point{1e300, 1e300}, Point{-1e300, -1e300}}) {
        farPositions.push_back(far);
        farItems.push_back(static_cast<std::uint32_t>(farItems.size()));
    }
    Point const origin{-5.0, -5.0};
    Grid few(origin, 0.5);
    few.build(positions, items);
    Grid scattered(origin, 0.5);
    scattered.build(farPositions, farItems);
    constexpr std::int64_t limit = std::int64_t{1} << 62;
    std::vector<CellKey> probes;
    for (std::int64_t x = -3; x <= 23; ++x) {
        for (std::int64_t y = -3; y <= 23; ++y) {
            probes.push_back(CellKey{x, y});
        }
    }
    for (CellKey const& k : {CellKey{limit, limit}, CellKey{-limit, -limit}, CellKey{limit, 0}, CellKey{0, -limit},
                             CellKey{-1, 0}, CellKey{0, -1}, CellKey{20, 0}, CellKey{0, 20}}) {
        probes.push_back(k);
    }
    for (CellKey const& k : probes) {
        Grid::Cell const a = few.cellAt(k);
        Grid::Cell const b = scattered.cellAt(k);
        std::vector<std::uint32_t> heldFew(a.items.begin(), a.items.end());
        std::vector<std::uint32_t> heldScattered;
        for (std::uint32_t const item : b.items) {
            if (item < items.size()) {
                heldScattered.push_back(item);
            }
        }
        EXPECT_EQ(heldFew, heldScattered) << k.x << ", " << k.y;
        EXPECT_EQ(std::vector<std::uint32_t>(few.at(k).begin(), few.at(k).end()), heldFew);
    }
    EXPECT_EQ(scattered.cellAt(scattered.keyOf(Point{1e300, 1e300})).items.size(), 1u);
    EXPECT_EQ(scattered.cellAt(scattered.keyOf(Point{-1e300, -1e300})).items.size(), 1u);
    EXPECT_EQ(few.runCount() + 3, scattered.runCount());
}

// A grid or table reset and filled again answers as a new one does: none
// of what it held before shows through, whether the new items are more or
// fewer than the old.
// Every cell from `low` to `high` holds the same items at the same places
// in both grids.
void expectSameCells(Grid const& grid, Grid const& fresh, CellKey low, CellKey high) {
    for (std::int64_t x = low.x; x <= high.x; ++x) {
        for (std::int64_t y = low.y; y <= high.y; ++y) {
            SCOPED_TRACE(testing::Message() << "cell " << x << ", " << y);
            Grid::Cell const a = grid.cellAt(CellKey{x, y});
            Grid::Cell const b = fresh.cellAt(CellKey{x, y});
            ASSERT_EQ(std::vector<std::uint32_t>(a.items.begin(), a.items.end()),
                      std::vector<std::uint32_t>(b.items.begin(), b.items.end()));
            for (std::size_t k = 0; k < a.positions.size(); ++k) {
                EXPECT_EQ(a.positions[k][0], b.positions[k][0]);
                EXPECT_EQ(a.positions[k][1], b.positions[k][1]);
            }
        }
    }
}

TEST(ArrangementGrid, ResetGridsAndTablesAnswerAsNewOnes) {
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> coordinate(-20.0, 20.0);
    auto const pointsOf = [&](std::size_t count) {
        std::vector<Point> positions;
        for (std::size_t i = 0; i < count; ++i) {
            positions.push_back(Point{coordinate(rng), coordinate(rng)});
        }
        return positions;
    };
    Grid reused(Point{3.0, -7.0}, 0.1);
    CellTable table;
    struct Case {
        std::size_t count;
        double cell;
    };
    Case const cases[] = {{5000, 0.1}, {300, 1.0}, {2000, 0.25}, {40, 7.0}, {0, 2.0}, {1000, 0.5}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<Point> const positions = pointsOf(c.count);
        std::vector<std::uint32_t> items;
        for (std::uint32_t i = 0; i < c.count; ++i) {
            items.push_back(5 * i + 2);
        }
        Point const origin{-1.0 * c.cell, 0.5};
        reused.reset(origin, c.cell);
        reused.build(positions, items);
        Grid fresh(origin, c.cell);
        fresh.build(positions, items);
        EXPECT_EQ(reused.runCount(), fresh.runCount());
        expectSameCells(reused, fresh, fresh.keyOf(Point{-21.0, -21.0}), fresh.keyOf(Point{21.0, 21.0}));
        for (std::size_t k = 0; k < items.size(); ++k) {
            std::span<std::uint32_t const> const run = reused.run(reused.runOfItem(k));
            EXPECT_NE(std::find(run.begin(), run.end(), items[k]), run.end());
            EXPECT_EQ(pairOf(reused.keyOfItem(k)), pairOf(fresh.keyOf(positions[k])));
        }
        // The table the same way: the keys of these points and no others.
        table.reset(c.count);
        std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> expected;
        for (std::uint32_t i = 0; i < c.count; ++i) {
            CellKey const key = fresh.keyOf(positions[i]);
            auto const [stored, added] = table.insert(key, i);
            auto const [at, first] = expected.emplace(pairOf(key), i);
            EXPECT_EQ(added, first);
            EXPECT_EQ(stored, at->second);
        }
        for (std::int64_t x = -400; x <= 400; x += 7) {
            for (std::int64_t y = -400; y <= 400; y += 5) {
                auto const found = expected.find({x, y});
                EXPECT_EQ(table.find(CellKey{x, y}), found == expected.end() ? CellTable::absent : found->second);
            }
        }
    }
}

// A grid renumbered holds in every cell what a grid built on the new
// numbers holds: the same items in the same order, at the same positions;
// and every item's run holds it. Positions repeat, so that cells hold
// several items and some items share a position.
TEST(ArrangementGrid, RenumberedGridsHoldWhatNewOnesHold) {
    std::mt19937_64 rng(47);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    for (double const cell : {0.5, 2.0, 40.0}) {
        SCOPED_TRACE(cell);
        std::vector<Point> positions;
        for (std::uint32_t i = 0; i < 1500; ++i) {
            positions.push_back(i % 7 == 3 ? positions[i / 2] : Point{coordinate(rng), coordinate(rng)});
        }
        std::vector<std::uint32_t> items(positions.size());
        std::vector<std::uint32_t> newNumber(positions.size());
        for (std::uint32_t i = 0; i < items.size(); ++i) {
            items[i] = i;
            newNumber[i] = i;
        }
        std::shuffle(newNumber.begin(), newNumber.end(), rng);
        std::vector<Point> moved(positions.size());
        for (std::uint32_t i = 0; i < positions.size(); ++i) {
            moved[newNumber[i]] = positions[i];
        }
        Point const origin{-10.0, -10.0};
        Grid renumbered(origin, cell);
        renumbered.build(positions, items);
        renumbered.renumber(newNumber, moved);
        Grid fresh(origin, cell);
        fresh.build(moved, items);
        EXPECT_EQ(renumbered.runCount(), fresh.runCount());
        expectSameCells(renumbered, fresh, CellKey{-2, -2}, fresh.keyOf(Point{11.0, 11.0}));
        for (std::uint32_t v = 0; v < items.size(); ++v) {
            std::span<std::uint32_t const> const run = renumbered.run(renumbered.runOfItem(v));
            EXPECT_NE(std::find(run.begin(), run.end(), v), run.end());
        }
    }
}

// Items walked along a path, many in the cell of the item before them and
// coming back to cells left earlier, are held cell by cell in the order
// given, and every cell they fill is found; each item's cell is the one keyOf
// gives its position.
TEST(ArrangementGrid, ItemsAlongAPathKeepTheirCellsAndOrder) {
    std::vector<Point> positions;
    std::vector<std::uint32_t> items;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        double const a = 0.01 * i;
        positions.push_back(Point{3.0 * std::cos(a) + 0.001 * (i % 5), 3.0 * std::sin(2.0 * a)});
        items.push_back(2 * i + 1);
    }
    for (double const cell : {0.05, 0.4, 3.0}) {
        SCOPED_TRACE(cell);
        Grid grid(Point{-4.0, -4.0}, cell);
        grid.build(positions, items);
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::uint32_t>> expected;
        for (std::size_t k = 0; k < items.size(); ++k) {
            expected[pairOf(grid.keyOf(positions[k]))].push_back(items[k]);
        }
        EXPECT_EQ(grid.runCount(), expected.size());
        for (auto const& [key, held] : expected) {
            std::span<std::uint32_t const> const found = grid.at(CellKey{key.first, key.second});
            EXPECT_EQ(std::vector<std::uint32_t>(found.begin(), found.end()), held);
        }
        for (std::size_t k = 0; k < items.size(); ++k) {
            std::span<std::uint32_t const> const run = grid.run(grid.runOfItem(k));
            EXPECT_NE(std::find(run.begin(), run.end(), items[k]), run.end());
            EXPECT_EQ(pairOf(grid.keyOfItem(k)), pairOf(grid.keyOf(positions[k])));
        }
    }
}

} // namespace
