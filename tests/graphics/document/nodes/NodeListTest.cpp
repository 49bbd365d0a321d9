// The list that holds render nodes: elements stay where they are through
// insertions and erasures, are destroyed in index order once the list is
// consistent again, and the list's identity follows its contents.

#include "TarvoCore/graphics/document/nodes/NodeList.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <ranges>
#include <stdexcept>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using TarvoCore::Graphics::Document::Nodes::NodeList;

// Declared ahead because Item points at the list that holds it; naming NodeList<Item> does not
// need the complete type.
struct Item;
using Items = NodeList<Item>;

// Logs its destruction with the size its list had at that moment.
struct Item {
    std::string name;
    // Null means the destruction goes unlogged, and then list is not read either.
    std::vector<std::string>* log = nullptr;
    Items const* list = nullptr;

    Item(std::string n, std::vector<std::string>* l, Items const* owner) : name(std::move(n)), log(l), list(owner) {}
    Item(Item&& other) noexcept : name(std::move(other.name)), log(other.log), list(other.list) {
        // The moved-from item falls silent, so a temporary passed to insert does not log a second
        // destruction under the same name.
        other.log = nullptr;
    }
    // Without assignment the list cannot open or close a gap by assigning elements over one
    // another; such code would not compile.
    Item& operator=(Item&&) = delete;
    ~Item() {
        if (log != nullptr) {
            // The list is read in the middle of its own edit, so it must already report its new
            // size: erasing "b" from three elements logs "b@2".
            log->push_back(name + "@" + std::to_string(list->size()));
        }
    }
};

static_assert(std::random_access_iterator<Items::iterator>);
static_assert(std::random_access_iterator<Items::const_iterator>);
static_assert(std::ranges::random_access_range<Items const>);
static_assert(std::is_nothrow_move_constructible_v<Items> && std::is_nothrow_move_assignable_v<Items>);

[[nodiscard]] std::vector<std::string> namesOf(Items const& items) {
    std::vector<std::string> names;
    for (Item const& item : items) {
        names.push_back(item.name);
    }
    return names;
}

TEST(NodeList, ElementsStayWhereTheyAreThroughEdits) {
    std::vector<std::string> log;
    Items items;
    for (char const* name : {"a", "b", "c"}) {
        items.emplace_back(name, &log, &items);
    }
    // Addresses taken before any edit; the later comparisons show that elements were neither
    // copied nor moved to new storage.
    std::vector<Item const*> const placed{&items[0], &items[1], &items[2]};
    // Enough insertions at the front to grow the list's storage several times.
    for (int i = 0; i < 40; ++i) {
        items.insert(items.begin(), Item("f" + std::to_string(i), &log, &items));
    }
    // 3 + 40 elements. Each insertion went to the front, so f39 is at 0, f0 at 39, and a, b, c at
    // 40 to 42.
    ASSERT_EQ(items.size(), 43u);
    EXPECT_EQ(&items[40], placed[0]);
    EXPECT_EQ(&items[42], placed[2]);
    EXPECT_EQ(items.front().name, "f39");

    // Index 41 lies between a and b, so b moves on to index 42 while its address stays the same.
    auto const at = items.emplace(items.begin() + 41, "m", &log, &items);
    EXPECT_EQ(at->name, "m");
    EXPECT_EQ(&items[42], placed[1]);
    log.clear();

    // Erasures: every element left keeps its place; those erased go in index
    // order, each once the list has its new size.
    auto const after = items.erase(items.begin(), items.begin() + 38);
    // Of 44 elements the first 38, f39 down to f2, are gone. Six remain, hence the "@6" in every
    // entry, and the returned iterator stands at f1, the first survivor.
    EXPECT_EQ(after->name, "f1");
    EXPECT_EQ(log.size(), 38u);
    EXPECT_EQ(log.front(), "f39@6");
    EXPECT_EQ(log.back(), "f2@6");
    log.clear();
    EXPECT_EQ(namesOf(items), (std::vector<std::string>{"f1", "f0", "a", "m", "b", "c"}));
    std::set<std::size_t> const doomed{0, 3, 5};
    // The predicate gets indices as they were before the erasure: 0, 3 and 5 are f1, m and c. Were
    // they renumbered during the pass, other elements would go.
    EXPECT_EQ(items.eraseIndexIf([&doomed](std::size_t i) { return doomed.contains(i); }), 3u);
    EXPECT_EQ(log, (std::vector<std::string>{"f1@3", "m@3", "c@3"}));
    EXPECT_EQ(namesOf(items), (std::vector<std::string>{"f0", "a", "b"}));
    EXPECT_EQ(&items[1], placed[0]);
    EXPECT_EQ(&items[2], placed[1]);
    // A predicate that matches nothing is valid and erases nothing.
    EXPECT_EQ(items.eraseIndexIf([](std::size_t) { return false; }), 0u);

    log.clear();
    items.pop_back();
    EXPECT_EQ(log, (std::vector<std::string>{"b@2"}));
    items.clear();
    // clear empties the list before it destroys the elements, so both log a size of 0. The entry
    // for b is left over from pop_back.
    EXPECT_EQ(log, (std::vector<std::string>{"b@2", "f0@0", "a@0"}));
    EXPECT_TRUE(items.empty());
}

TEST(NodeList, IteratorsWalkBothWaysAndConvertToConstant) {
    Items items;
    for (char const* name : {"a", "b", "c", "d"}) {
        items.emplace_back(name, nullptr, &items);
    }
    // Index 2, element "c". The iterator converts to a constant one, and the checks below mix both
    // kinds in subtraction and comparison.
    Items::const_iterator const middle = items.begin() + 2;
    EXPECT_EQ(middle - items.cbegin(), 2);
    EXPECT_TRUE(items.begin() < middle);
    EXPECT_TRUE(middle == items.end() - 2);
    EXPECT_EQ(middle[1].name, "d");
    EXPECT_EQ((--items.end())->name, "d");
    std::vector<std::string> backwards;
    for (auto i = items.rbegin(); i != items.rend(); ++i) {
        backwards.push_back(i->name);
    }
    EXPECT_EQ(backwards, (std::vector<std::string>{"d", "c", "b", "a"}));
    auto const found = std::ranges::find(items, "c", &Item::name);
    EXPECT_EQ(found - items.begin(), 2);
    // Erasing through a constant iterator answers where the next one now is.
    EXPECT_EQ(items.erase(middle)->name, "d");
}

TEST(NodeList, TheIdentityFollowsTheContents) {
    Items first;
    // No log here: the contents later move to other lists while the item still points at first,
    // and with a null log that pointer is never followed.
    first.emplace_back("a", nullptr, &first);
    auto const named = first.identity();
    first.insert(first.begin(), Item("b", nullptr, &first));
    first.erase(first.begin());
    EXPECT_EQ(first.identity(), named) << "inserting and erasing keep the identity";

    Items second(std::move(first));
    EXPECT_EQ(second.identity(), named) << "it moves with the contents";
    EXPECT_TRUE(first.empty());
    // The emptied source takes a fresh identity, so a value remembered for the old contents cannot
    // match it.
    EXPECT_NE(first.identity(), named);

    Items third;
    third.emplace_back("c", nullptr, &third);
    auto const replaced = third.identity();
    // The assignment is not a swap: third drops "c" and takes over the identity of second, while
    // second ends with neither its old identity nor the one third had.
    third = std::move(second);
    EXPECT_EQ(third.identity(), named);
    EXPECT_NE(second.identity(), named);
    EXPECT_NE(second.identity(), replaced);
    EXPECT_NE(second.identity(), first.identity()) << "a list left empty answers a value never seen before";
    EXPECT_EQ(namesOf(third), (std::vector<std::string>{"a"}));
}

// A long list edited at random places (fixed seed) against a vector of
// names: after every edit the order is the model's, every element kept
// stays at its address, and each element is destroyed exactly once.
TEST(NodeList, LongListEditsMatchAVectorModel) {
    std::vector<std::string> log;
    std::vector<std::string> model;
    std::vector<Item const*> addresses;
    Items items;
    // The standard fixes this engine's output, and plain remainders are used in place of
    // distributions, whose results may differ between libraries, so each run makes the same edits.
    std::mt19937 random(20261229);
    int made = 0;
    auto const check = [&](int step) {
        // Equal names also mean equal sizes, and addresses grows and shrinks along with model, so
        // the index below stays in range.
        ASSERT_EQ(namesOf(items), model) << "after step " << step;
        for (std::size_t i = 0; i < items.size(); ++i) {
            ASSERT_EQ(&items[i], addresses[i]) << "element " << i << " after step " << step;
        }
    };
    for (int step = 0; step < 600; ++step) {
        std::size_t const size = items.size();
        // Below 200 elements, three choices in four insert and one pops, so the list grows. From
        // 200 on, 4 erases a range and 5 and 6 erase by index. A pop drawn on an empty list does
        // nothing.
        unsigned const choice = size < 200 ? random() % 4 : random() % 7;
        if (choice <= 1) {
            // Mostly near the front, where the most pointers move.
            std::size_t const at = choice == 0 ? std::min<std::size_t>(size, random() % 3) : random() % (size + 1);
            // The running number makes each name unique, which the search for duplicates at the
            // end depends on.
            std::string name = "n" + std::to_string(made++);
            auto const placed = items.emplace(items.begin() + static_cast<std::ptrdiff_t>(at), name, &log, &items);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), name);
            addresses.insert(addresses.begin() + static_cast<std::ptrdiff_t>(at), &*placed);
        } else if (choice == 2) {
            std::string name = "n" + std::to_string(made++);
            addresses.push_back(&items.emplace_back(name, &log, &items));
            model.push_back(name);
        } else if (choice == 3 && size > 0) {
            items.pop_back();
            model.pop_back();
            addresses.pop_back();
        } else if (choice == 4 && size > 0) {
            std::size_t const from = random() % size;
            // Takes 0 to 4 elements, cut off at the end of the list. An empty range is among the
            // cases, and there erase must return the position it was given.
            std::size_t const to = std::min(size, from + random() % 5);
            auto const next = items.erase(items.begin() + static_cast<std::ptrdiff_t>(from),
                                          items.begin() + static_cast<std::ptrdiff_t>(to));
            EXPECT_EQ(next - items.begin(), static_cast<std::ptrdiff_t>(from));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(from), model.begin() + static_cast<std::ptrdiff_t>(to));
            addresses.erase(addresses.begin() + static_cast<std::ptrdiff_t>(from),
                            addresses.begin() + static_cast<std::ptrdiff_t>(to));
        } else if (size > 0) {
            unsigned const every = 3 + random() % 5;
            unsigned const offset = random() % every;
            auto const doomed = [&](std::size_t i) { return i % every == offset; };
            // Counts the indices below size that leave remainder offset, rounding up. For size
            // 200, every 3 and offset 1 it gives 201 / 3 = 67, the indices 1, 4, ... 199. As
            // offset is below every, the unsigned subtraction cannot wrap.
            std::size_t const expected = (size + every - 1 - offset) / every;
            EXPECT_EQ(items.eraseIndexIf(doomed), expected);
            // The model is packed in place with the same predicate; kept never passes i, so no
            // entry is overwritten before it is read.
            std::size_t kept = 0;
            for (std::size_t i = 0; i < size; ++i) {
                if (!doomed(i)) {
                    model[kept] = model[i];
                    addresses[kept] = addresses[i];
                    ++kept;
                }
            }
            model.resize(kept);
            addresses.resize(kept);
        }
        check(step);
    }
    // Guards the test itself: enough elements must have been made for the run to mean something.
    ASSERT_GT(made, 400);
    std::size_t const left = items.size();
    items.clear();
    EXPECT_EQ(log.size(), static_cast<std::size_t>(made)) << "every element destroyed once, " << left << " by clear";
    std::vector<std::string> names;
    for (std::string const& entry : log) {
        names.push_back(entry.substr(0, entry.find('@')));
    }
    // Sorting brings equal names together. As many entries as elements made, with no name twice,
    // means each was destroyed exactly once.
    std::ranges::sort(names);
    EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
}

// An element whose construction fails leaves the list as it was.
struct Fragile {
    explicit Fragile(bool fail) {
        if (fail) {
            throw std::runtime_error("no element");
        }
    }
};

TEST(NodeList, AFailedConstructionLeavesTheListAsItWas) {
    NodeList<Fragile> list;
    for (int i = 0; i < 5; ++i) {
        list.emplace_back(false);
    }
    std::vector<Fragile const*> before;
    for (Fragile const& element : list) {
        before.push_back(&element);
    }
    // Position 2 has elements after it, so a gap opened before the constructor threw would show up
    // as shifted addresses below.
    EXPECT_THROW(list.emplace(list.begin() + 2, true), std::runtime_error);
    EXPECT_THROW(list.emplace_back(true), std::runtime_error);
    ASSERT_EQ(list.size(), before.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(&list[i], before[i]);
    }
}

} // namespace
