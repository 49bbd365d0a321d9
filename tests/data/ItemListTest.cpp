/*
 * Checks that ItemList behaves like a vector whose items keep their addresses when others come and
 * go. Probe items record their construction and destruction in static books, and the tests compare
 * the list and those books with plain vectors. One test makes thousands of seeded random edits,
 * the others use fixed sequences or run standard algorithms through the iterators. All probes
 * share the books, so the fixture resets them before each test and looks for leaks after it.
 */
#include "TarvoCore/data/ItemList.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TarvoCore::Data::ItemList;

// The list takes the place of a vector in the generic algorithms.
static_assert(std::random_access_iterator<ItemList<int>::iterator>);
static_assert(std::random_access_iterator<ItemList<int>::const_iterator>);
static_assert(std::ranges::random_access_range<const ItemList<int>>);
static_assert(std::ranges::sized_range<ItemList<int>>);
static_assert(std::sortable<ItemList<int>::iterator>);

// An item that keeps the books of its own life: every live probe is in
// `live` (so a second destruction is caught), every destruction is logged by
// value, and a copy throws once `copiesBeforeThrow` reaches zero.
struct Probe {
    // Holds addresses, not values, because several live probes may have the same value, for
    // example an item and its copy.
    static inline std::set<const Probe*> live{};
    static inline std::vector<int> destroyed{};
    // A negative number means no limit. With 2, two copies succeed and count down to 0, and the
    // third throws; the counter then stays at 0, so later copies throw too until it is set again.
    static inline int copiesBeforeThrow = -1;

    int value = 0;

    explicit Probe(int v) : value(v) { enter(); }
    Probe(const Probe& other) : value(other.value) {
        // Comes before enter(): no destructor runs for an object whose constructor throws, so an
        // address entered earlier would stay in `live`.
        if (copiesBeforeThrow == 0) {
            throw std::runtime_error("copy refused");
        }
        if (copiesBeforeThrow > 0) {
            --copiesBeforeThrow;
        }
        enter();
    }
    Probe(Probe&& other) noexcept : value(other.value) { enter(); }
    Probe& operator=(const Probe&) = default;
    Probe& operator=(Probe&&) noexcept = default;
    ~Probe() {
        EXPECT_EQ(live.erase(this), 1u) << "probe " << value << " destroyed twice or never made";
        destroyed.push_back(value);
    }

private:
    void enter() { EXPECT_TRUE(live.insert(this).second); }
};

class ItemListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::live.clear();
        Probe::destroyed.clear();
        Probe::copiesBeforeThrow = -1;
    }
    void TearDown() override {
        Probe::copiesBeforeThrow = -1;
        // Runs after the test body has ended and its local lists are gone, so an address still
        // here belongs to an item that was never destroyed.
        EXPECT_TRUE(Probe::live.empty()) << Probe::live.size() << " probes leaked";
    }
};

// The model of a list: the values and the address of each item, in order.
struct Model {
    std::vector<int> values;
    std::vector<const Probe*> addresses;
};

[[nodiscard]] Model modelOf(const ItemList<Probe>& list) {
    Model m;
    for (const Probe& p : list) {
        m.values.push_back(p.value);
        m.addresses.push_back(&p);
    }
    return m;
}

// A failed ASSERT here ends only this helper, not the calling test. The sizes are compared before
// the loop so that every index used is valid on both sides.
void expectMatches(const ItemList<Probe>& list, const Model& model, const std::string& step) {
    const Model now = modelOf(list);
    ASSERT_EQ(now.values, model.values) << step;
    ASSERT_EQ(now.addresses, model.addresses) << step << ": an item moved";
    ASSERT_EQ(list.size(), model.values.size()) << step;
    for (std::size_t i = 0; i < list.size(); ++i) {
        ASSERT_EQ(&list[i], model.addresses[i]) << step << " at " << i;
    }
}

// Random edits, each checked against a vector of values and addresses: the
// order, that no surviving item moves, that erased items go in index order,
// and that a copy refused halfway leaves the list (and the target of an
// assignment) as it was.
TEST_F(ItemListTest, SeededEditsMatchAVectorModel) {
    // The fixed seed makes the engine give the same numbers on every run, so a failing step can be
    // reached again with the same library.
    std::mt19937 random(20261229);
    ItemList<Probe> list;
    Model model;
    int next = 0;
    for (int step = 0; step < 4000; ++step) {
        const std::string name = "step " + std::to_string(step);
        const std::size_t n = model.values.size();
        // The bound is inclusive: at(n) can pick the end position, at(n - 1) only an existing
        // item. For n = 0 the latter would wrap to the largest size_t, hence the early exits
        // below.
        const auto at = [&](std::size_t bound) {
            return std::uniform_int_distribution<std::size_t>(0, bound)(random);
        };
        // Additions and removals roughly balance. Four of the ten cases add one item; two erase 0
        // to 3 items, 1.5 on average before the cut at the end, and one pops an item, so at most
        // 0.2 * 1.5 + 0.1 = 0.4 items go per step on average.
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0: {
            Probe& made = list.emplace_back(next);
            model.values.push_back(next++);
            model.addresses.push_back(&made);
            break;
        }
        case 1:
        case 2: {
            const std::size_t i = at(n);
            auto placed = list.emplace(list.begin() + static_cast<std::ptrdiff_t>(i), next);
            ASSERT_EQ(placed - list.begin(), static_cast<std::ptrdiff_t>(i)) << name;
            model.values.insert(model.values.begin() + static_cast<std::ptrdiff_t>(i), next++);
            model.addresses.insert(model.addresses.begin() + static_cast<std::ptrdiff_t>(i), &*placed);
            break;
        }
        case 3: {
            if (n == 0) {
                break;
            }
            // A copy of an item of the list itself, inserted before it.
            const std::size_t from = at(n - 1);
            const std::size_t i = at(n);
            auto placed = list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), list[from]);
            model.values.insert(model.values.begin() + static_cast<std::ptrdiff_t>(i), model.values[from]);
            model.addresses.insert(model.addresses.begin() + static_cast<std::ptrdiff_t>(i), &*placed);
            break;
        }
        case 4:
        case 5: {
            if (n == 0) {
                break;
            }
            const std::size_t first = at(n - 1);
            // With n = 5, first = 3 and a draw of 3, the range is cut to [3, 5) and two items go.
            // A draw of 0 gives an empty range, which must destroy nothing and return the same
            // position.
            const std::size_t last = std::min(n, first + at(3));
            Probe::destroyed.clear();
            auto after = list.erase(list.begin() + static_cast<std::ptrdiff_t>(first),
                                    list.begin() + static_cast<std::ptrdiff_t>(last));
            ASSERT_EQ(after - list.begin(), static_cast<std::ptrdiff_t>(first)) << name;
            const std::vector<int> gone(model.values.begin() + static_cast<std::ptrdiff_t>(first),
                                        model.values.begin() + static_cast<std::ptrdiff_t>(last));
            ASSERT_EQ(Probe::destroyed, gone) << name << ": erased items go once each, in index order";
            model.values.erase(model.values.begin() + static_cast<std::ptrdiff_t>(first),
                               model.values.begin() + static_cast<std::ptrdiff_t>(last));
            model.addresses.erase(model.addresses.begin() + static_cast<std::ptrdiff_t>(first),
                                  model.addresses.begin() + static_cast<std::ptrdiff_t>(last));
            break;
        }
        case 6: {
            if (n == 0) {
                break;
            }
            list.pop_back();
            model.values.pop_back();
            model.addresses.pop_back();
            break;
        }
        case 7: {
            // A refused copy into the list: nothing changes.
            if (n == 0) {
                break;
            }
            Probe::copiesBeforeThrow = 0;
            EXPECT_THROW(list.insert(list.begin() + static_cast<std::ptrdiff_t>(at(n)), list[at(n - 1)]),
                         std::runtime_error)
                << name;
            Probe::copiesBeforeThrow = -1;
            break;
        }
        case 8: {
            // A whole copy is deep and in order; a copy refused halfway
            // leaves the target of the assignment as it was.
            ItemList<Probe> copy(list);
            ASSERT_EQ(modelOf(copy).values, model.values) << name;
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_NE(&copy[i], &list[i]) << name;
            }
            ItemList<Probe> target;
            target.emplace_back(-1);
            target.emplace_back(-2);
            const Model targetBefore = modelOf(target);
            // With n = 5 the limit is 2, so the third copy throws with two items already made. For
            // n > 0, n / 2 is less than n, so a full copy must hit the limit; an empty list copies
            // nothing and is left out.
            Probe::copiesBeforeThrow = static_cast<int>(n / 2);
            if (n > 0) {
                EXPECT_THROW(target = list, std::runtime_error) << name;
                // The first refusal used the counter up, so it is armed again for the copy
                // constructor.
                Probe::copiesBeforeThrow = static_cast<int>(n / 2);
                EXPECT_THROW({ ItemList<Probe> refused(list); }, std::runtime_error) << name;
            }
            Probe::copiesBeforeThrow = -1;
            expectMatches(target, targetBefore, name + " (assignment target)");
            // The refused copies may have logged the items they had already made, so the log is
            // cleared to show just the two old items of the target.
            Probe::destroyed.clear();
            target = copy;
            ASSERT_EQ(Probe::destroyed, (std::vector<int>{-1, -2})) << name;
            ASSERT_EQ(modelOf(target).values, model.values) << name;
            break;
        }
        case 9: {
            // Moving hands the items over without moving them.
            ItemList<Probe> moved(std::move(list));
            EXPECT_TRUE(list.empty()) << name;
            expectMatches(moved, model, name + " (moved)");
            list = std::move(moved);
            EXPECT_TRUE(moved.empty()) << name;
            break;
        }
        }
        expectMatches(list, model, name);
        // The temporary lists of the step are gone by now, so a surplus address is an item leaked
        // by a copy, finished or refused.
        ASSERT_EQ(Probe::live.size(), model.values.size()) << name;
    }
    Probe::destroyed.clear();
    const std::vector<int> order = model.values;
    list.clear();
    EXPECT_EQ(Probe::destroyed, order) << "a cleared list destroys its items in index order";
}

TEST_F(ItemListTest, DestructionAndMoveAssignmentGoInIndexOrder) {
    {
        ItemList<Probe> list{Probe(3), Probe(1), Probe(2)};
        ItemList<Probe> other;
        other.emplace_back(7);
        // Destroying the temporaries of the initialiser has already filled the log.
        Probe::destroyed.clear();
        list = std::move(other);
        EXPECT_EQ(Probe::destroyed, (std::vector<int>{3, 1, 2}));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.front().value, 7);
        list.emplace(list.begin(), 5);
        list.emplace(list.end(), 6);
        Probe::destroyed.clear();
    }
    // The items were made in the order 7, 5, 6 but sit as 5, 7, 6, so the log tells index order
    // from creation order.
    EXPECT_EQ(Probe::destroyed, (std::vector<int>{5, 7, 6}));
}

TEST_F(ItemListTest, SortingThroughTheIteratorsMatchesAVector) {
    std::mt19937 random(7);
    ItemList<Probe> list;
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) {
        const int v = std::uniform_int_distribution<int>(0, 50)(random);
        list.emplace_back(v);
        expected.push_back(v);
    }
    std::stable_sort(list.begin(), list.end(), [](const Probe& a, const Probe& b) { return a.value < b.value; });
    std::stable_sort(expected.begin(), expected.end());
    EXPECT_EQ(modelOf(list).values, expected);
    std::reverse(list.begin(), list.end());
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(modelOf(list).values, expected);
    // The sequence is now descending and may repeat this value, so the match can lie before index
    // 3; both searches must stop at the same first one.
    const int sought = expected[3];
    auto found = std::find_if(list.cbegin(), list.cend(), [&](const Probe& p) { return p.value == sought; });
    EXPECT_EQ(found - list.cbegin(), std::find(expected.begin(), expected.end(), sought) - expected.begin());
}

} // namespace
