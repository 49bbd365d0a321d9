/*
 * Exercises the keyed list that holds the model's items through cloning pointers. One test grows,
 * inserts into and shrinks a list while watching the order of the names; the other copies and
 * moves one to see what is shared.
 */
#include "TarvoCore/data/Array.hpp"

#include "TarvoCore/data/Document.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Data;
using TarvoCore::Foundation::Memory::ClonePtr;

std::string names(const Array<ClonePtr<UserNote>>& list) {
    std::string text;
    for (const auto& item : list) {
        text += item->name;
    }
    return text;
}

TEST(ArrayTest, SequenceOperationsKeepOrderAndItemAddresses) {
    Array<ClonePtr<UserNote>> list;
    EXPECT_TRUE(list.empty());
    // A list has a key of its own from construction, before it holds an item.
    EXPECT_NE(list.key, Hash::Key{});
    UserNote* first = &list.append(UserNote{.name = "a", .content = ""});
    for (const char* name : {"b", "c", "d", "e"}) {
        list.append().name = name;
    }
    EXPECT_EQ(&*list[0], first); // items keep their addresses as the list grows
    list.insert(list.begin() + 1, ClonePtr<UserNote>::make(UserNote{.name = "x", .content = ""}));
    EXPECT_EQ(names(list), "axbcde");
    // The second index counts after the first removal: axbcde becomes abcde, where index 4 is e.
    Detail::deleteItem(list, 1);
    Detail::deleteItem(list, 4);
    EXPECT_EQ(names(list), "abcd");
    list.erase(list.begin(), list.begin() + 2);
    EXPECT_EQ(names(list), "cd");
}

TEST(ArrayTest, CopiesAreDeepAndKeepTheListKey) {
    Array<ClonePtr<UserNote>> list;
    list.append(UserNote{.name = "a", .content = ""});
    Array<ClonePtr<UserNote>> copy = list;
    // The copy stands for the same list and keeps its key, while each item is cloned into an
    // object of its own.
    EXPECT_EQ(copy.key, list.key);
    EXPECT_NE(copy[0].get(), list[0].get());
    copy[0]->name.push_back('b');
    EXPECT_EQ(list[0]->name, "a");
    Array<ClonePtr<UserNote>> moved = std::move(copy);
    EXPECT_EQ(moved[0]->name, "ab");
}

} // namespace
