// The list that holds render nodes: elements stay where they are through
// insertions and erasures, are destroyed in index order once the list is
// consistent again, and the list's identity follows its contents.

#include "TarvoCore/graphics/document/nodes/NodeList.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ranges>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using TarvoCore::Graphics::Document::Nodes::NodeList;

struct Item;
using Items = NodeList<Item>;

// Logs its destruction with the size its list had at that moment.
struct Item {
    std::string name;
    std::vector<std::string>* log = nullptr;
    Items const* list = nullptr;

    Item(std::string n, std::vector<std::string>* l, Items const* owner) : name(std::move(n)), log(l), list(owner) {}
    Item(Item&& other) noexcept : name(std::move(other.name)), log(other.log), list(other.list) {
        other.log = nullptr;
    }
    Item& operator=(Item&&) = delete;
    ~Item() {
        if (log != nullptr) {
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
    std::vector<Item const*> const placed{&items[0], &items[1], &items[2]};
    // Enough insertions at the front to grow the list's storage several times.
    for (int i = 0; i < 40; ++i) {
        items.insert(items.begin(), Item("f" + std::to_string(i), &log, &items));
    }
    ASSERT_EQ(items.size(), 43u);
    EXPECT_EQ(&items[40], placed[0]);
    EXPECT_EQ(&items[42], placed[2]);
    EXPECT_EQ(items.front().name, "f39");

    auto const at = items.emplace(items.begin() + 41, "m", &log, &items);
    EXPECT_EQ(at->name, "m");
    EXPECT_EQ(&items[42], placed[1]);
    log.clear();

    // Erasures: every element left keeps its place; those erased go in index
    // order, each once the list has its new size.
    auto const after = items.erase(items.begin(), items.begin() + 38);
    EXPECT_EQ(after->name, "f1");
    EXPECT_EQ(log.size(), 38u);
    EXPECT_EQ(log.front(), "f39@6");
    EXPECT_EQ(log.back(), "f2@6");
    log.clear();
    EXPECT_EQ(namesOf(items), (std::vector<std::string>{"f1", "f0", "a", "m", "b", "c"}));
    std::set<std::size_t> const doomed{0, 3, 5};
    EXPECT_EQ(items.eraseIndexIf([&doomed](std::size_t i) { return doomed.contains(i); }), 3u);
    EXPECT_EQ(log, (std::vector<std::string>{"f1@3", "m@3", "c@3"}));
    EXPECT_EQ(namesOf(items), (std::vector<std::string>{"f0", "a", "b"}));
    EXPECT_EQ(&items[1], placed[0]);
    EXPECT_EQ(&items[2], placed[1]);
    EXPECT_EQ(items.eraseIndexIf([](std::size_t) { return false; }), 0u);

    log.clear();
    items.pop_back();
    EXPECT_EQ(log, (std::vector<std::string>{"b@2"}));
    items.clear();
    EXPECT_EQ(log, (std::vector<std::string>{"b@2", "f0@0", "a@0"}));
    EXPECT_TRUE(items.empty());
}

TEST(NodeList, IteratorsWalkBothWaysAndConvertToConstant) {
    Items items;
    for (char const* name : {"a", "b", "c", "d"}) {
        items.emplace_back(name, nullptr, &items);
    }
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
    first.emplace_back("a", nullptr, &first);
    auto const named = first.identity();
    first.insert(first.begin(), Item("b", nullptr, &first));
    first.erase(first.begin());
    EXPECT_EQ(first.identity(), named) << "inserting and erasing keep the identity";

    Items second(std::move(first));
    EXPECT_EQ(second.identity(), named) << "it moves with the contents";
    EXPECT_TRUE(first.empty());
    EXPECT_NE(first.identity(), named);

    Items third;
    third.emplace_back("c", nullptr, &third);
    auto const replaced = third.identity();
    third = std::move(second);
    EXPECT_EQ(third.identity(), named);
    EXPECT_NE(second.identity(), named);
    EXPECT_NE(second.identity(), replaced);
    EXPECT_NE(second.identity(), first.identity()) << "a list left empty answers a value never seen before";
    EXPECT_EQ(namesOf(third), (std::vector<std::string>{"a"}));
}

} // namespace
