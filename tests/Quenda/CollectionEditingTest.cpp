/*
 * Covers moving, removing, picking, appending and diffing elements of ordered lists. Two kinds of
 * move have to be kept apart: offset moves name a gap in the list as it was before the move, while
 * index moves name a position in the list once the moved elements are out. Differences are checked
 * by applying them to the old list and comparing with the new one. Positions outside the list stop
 * the process, except in elementsAt, which skips them.
 */
#include "Quenda/CollectionEditing.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

using Quenda::operator+=;
using Strings = std::vector<std::string>;

Strings const abcd{"a", "b", "c", "d"};
Strings const abcde{"a", "b", "c", "d", "e"};

TEST(CollectionEditing, OffsetMoves) {
    struct Case {
        std::ptrdiff_t from;
        std::ptrdiff_t to;
        Strings expected;
    };
    // The target is a gap counted before the removal: 0 to 2 puts a in front of c, giving b, a, c,
    // d, and 4 is the gap after the last element. Moving 2 to 2 changes nothing.
    Case const cases[] = {
        {0, 2, {"b", "a", "c", "d"}}, {0, 4, {"b", "c", "d", "a"}}, {3, 1, {"a", "d", "b", "c"}},
        {2, 2, {"a", "b", "c", "d"}}, {1, 0, {"b", "a", "c", "d"}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Quenda::movingOffset(abcd, c.from, c.to), c.expected) << c.from << "->" << c.to;
        Strings inPlace = abcd;
        Quenda::moveOffset(inPlace, c.from, c.to);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(CollectionEditing, SetAndListOfOffsets) {
    EXPECT_EQ(Quenda::movingFromOffsets(abcde, std::set<std::ptrdiff_t>{0, 2}, 4),
              (Strings{"b", "d", "a", "c", "e"}));
    // Unsorted and repeated offsets give the same result as the set above: a and c move once, in
    // list order, to the gap before e.
    EXPECT_EQ(Quenda::movingFromOffsets(abcde, std::vector<std::ptrdiff_t>{2, 0, 2}, 4),
              (Strings{"b", "d", "a", "c", "e"}));
    EXPECT_EQ(Quenda::movingFromOffsets(abcde, std::set<std::ptrdiff_t>{3, 4}, 0), (Strings{"d", "e", "a", "b", "c"}));
    EXPECT_EQ(Quenda::movingFromOffsets(abcde, std::set<std::ptrdiff_t>{}, 2), abcde);
}

TEST(CollectionEditing, IndexMoves) {
    Strings v = abcd;
    // Here 2 is the place where a ends up, giving b, c, a, d; moveOffset with the same numbers
    // gives b, a, c, d.
    Quenda::moveElement(v, 0, 2);
    EXPECT_EQ(v, (Strings{"b", "c", "a", "d"}));
    Strings w = abcde;
    // Taking out a and c leaves b, d, e, and the target 1 counts in that shorter list, so the pair
    // lands after b.
    Quenda::moveFromIndexes(w, {0, 2}, 1);
    EXPECT_EQ(w, (Strings{"b", "a", "c", "d", "e"}));
    std::deque<std::string> d(abcd.begin(), abcd.end());
    Quenda::moveElement(d, 3, 0);
    EXPECT_EQ(d, (std::deque<std::string>{"d", "a", "b", "c"}));
}

TEST(CollectionEditing, RemoveAtIndexes) {
    Strings v = abcd;
    // Both indexes refer to the list before any removal, and the removed elements come back in
    // list order although 3 was given first.
    EXPECT_EQ(Quenda::removeAtIndexes(v, {3, 0}), (Strings{"a", "d"}));
    EXPECT_EQ(v, (Strings{"b", "c"}));
    Strings w = abcd;
    // A repeated index removes the element that moved into its place; the
    // removed elements come back in the reverse of their removal.
    EXPECT_EQ(Quenda::removeAtIndexes(w, std::vector<int>{1, 1}), (Strings{"c", "b"}));
    EXPECT_EQ(w, (Strings{"a", "d"}));
}

TEST(CollectionEditing, ElementsAt) {
    Strings const abc{"a", "b", "c"};
    // The result follows the order of the request and keeps repeats, while -1 and 9 are passed
    // over without an error.
    EXPECT_EQ(Quenda::elementsAt(abc, {2, -1, 0, 9, 2}), (Strings{"c", "a", "c"}));
    EXPECT_TRUE(Quenda::elementsAt(Strings{}, {0}).empty());
}

TEST(CollectionEditing, RemoveByValue) {
    Strings const aba{"a", "b", "a"};
    EXPECT_EQ(Quenda::removingFirst(aba, "a"), (Strings{"b", "a"}));
    EXPECT_EQ(Quenda::removingFirst(aba, "x"), aba);
    // The two a entries take out both a's, and x matches nothing.
    EXPECT_EQ(Quenda::removingContentsOf(aba, Strings{"a", "a", "x"}), (Strings{"b"}));
    Strings v = aba;
    Quenda::removeFirst(v, std::optional<std::string>());
    EXPECT_EQ(v, aba);
    Quenda::removeFirst(v, std::optional<std::string>("b"));
    EXPECT_EQ(v, (Strings{"a", "a"}));
}

TEST(CollectionEditing, AppendAndPrepend) {
    Strings v{"b"};
    // This operator is found through the using-declaration above, as argument-dependent lookup
    // searches std for a vector of strings. An empty optional appends nothing.
    v += "c";
    v += std::optional<std::string>();
    v += std::optional<std::string>("d");
    Quenda::prepend(v, "a");
    EXPECT_EQ(v, abcd);
}

TEST(CollectionEditing, ApplyDifference) {
    Strings const from{"a", "b", "c"};
    Strings const to{"b", "c", "d"};
    auto const diff = Quenda::difference(from, to);
    using Kind = Quenda::CollectionDifference<std::string>::Kind;
    ASSERT_EQ(diff.changes.size(), 2u);
    // The removal offset counts in the old list and the insertion offset in the new one, with the
    // removal listed first.
    EXPECT_EQ(diff.changes[0], (Quenda::CollectionDifference<std::string>::Change{Kind::remove, 0, "a"}));
    EXPECT_EQ(diff.changes[1], (Quenda::CollectionDifference<std::string>::Change{Kind::insert, 2, "d"}));
    Strings copy = from;
    Quenda::apply(copy, diff);
    EXPECT_EQ(copy, to);

    struct Case {
        Strings from;
        Strings to;
    };
    // Only the round trip is checked for these pairs, because several edit scripts can lead from
    // one list to the other.
    Case const cases[] = {
        {{}, {"x", "y"}}, {{"x", "y"}, {}}, {{"a", "b", "c", "d"}, {"d", "c", "b", "a"}},
        {{"a", "x", "b", "x"}, {"x", "a", "b", "b", "x"}},
    };
    for (auto const& c : cases) {
        Strings v = c.from;
        Quenda::apply(v, Quenda::difference(c.from, c.to));
        EXPECT_EQ(v, c.to);
    }
}

using CollectionEditingDeathTest = ::testing::Test;

TEST(CollectionEditingDeathTest, IndexesOutsideTheListStop) {
    Strings v = abcd;
    // Gap 4 is still valid for four elements, so 5 is the first one refused. As a source, or as
    // the target of moveElement, 4 is already too far.
    EXPECT_DEATH(Quenda::moveOffset(v, 0, 5), "index out of range");
    EXPECT_DEATH(Quenda::moveOffset(v, 4, 0), "index out of range");
    EXPECT_DEATH(Quenda::moveElement(v, 0, 4), "index out of range");
    EXPECT_DEATH((void)Quenda::removeAtIndexes(v, {-1}), "index out of range");
    // Two elements are left once 0 and 1 are out, so position 3 lies past the end.
    EXPECT_DEATH(Quenda::moveFromIndexes(v, {0, 1}, 3), "index out of range");
    Strings small{"a"};
    // The first 0 empties the list, and the repeated 0 finds nothing to remove.
    EXPECT_DEATH((void)Quenda::removeAtIndexes(small, {0, 0}), "index out of range");
}

} // namespace

namespace {

TEST(CollectionEditing, LargeDifferencesStayCorrect) {
    // 3,000 × 3,000 differing elements pass the table's limit: the middle is
    // removed and inserted whole, the common ends stay.
    std::vector<int> from(3002);
    std::vector<int> to(3002);
    for (int i = 0; i < 3002; ++i) {
        from[static_cast<std::size_t>(i)] = i;
        to[static_cast<std::size_t>(i)] = -i;
    }
    // Both lists also start with 0, since -0 is 0 for an int. That leaves the 3,000 elements at 1
    // to 3000 differing, so 3,000 removals and 3,000 insertions make the 6,000 changes expected
    // below.
    from.back() = to.back() = 99999;
    auto const diff = Quenda::difference(from, to);
    EXPECT_EQ(diff.changes.size(), 6000u);
    std::vector<int> copy = from;
    Quenda::apply(copy, diff);
    EXPECT_EQ(copy, to);
}

} // namespace
