/*
 * Checks the helpers that work on lists of tree moves: collecting parents, finding top-level
 * moves, inverting a list, and correcting previous indexes for moves earlier in the list. The
 * tests build const records through small factories, call a helper and compare plain indexes,
 * identifiers or pointers. A null parent stands for the top level, and parents with equal
 * identifiers count as one even when they are different objects.
 */
#include "Quenda/TreeMove.hpp"

#include <gtest/gtest.h>

namespace {

using Quenda::TreeItemPointer;
using Quenda::TreeMove;
using Quenda::TreeMoves;

// Two Items built with the same id are separate objects, which lets the tests tell matching by
// identifier from matching by pointer.
struct Item : Quenda::TreeItem {
    explicit Item(std::string id) : id(std::move(id)) {}
    std::string identifier() const override { return id; }
    std::string title() const override { return "Item " + id; }
    std::string id;
};

TreeItemPointer item(std::string id) {
    return std::make_shared<Item const>(std::move(id));
}

// Each call creates a fresh item, so comparing item pointers shows which input record a result
// came from, although the identifiers are equal.
Quenda::TreeMovePointer move(TreeItemPointer const& from, std::int64_t fromIndex, TreeItemPointer const& to,
                             std::int64_t toIndex) {
    return std::make_shared<TreeMove const>(item("moved"), from, fromIndex, to, toIndex);
}

std::vector<std::int64_t> previousIndexes(TreeMoves const& moves) {
    std::vector<std::int64_t> result;
    for (auto const& m : moves) {
        result.push_back(m->previousIndex);
    }
    return result;
}

std::vector<std::string> ids(std::vector<TreeItemPointer> const& items) {
    std::vector<std::string> result;
    for (auto const& i : items) {
        result.push_back(i->identifier());
    }
    return result;
}

TEST(TreeMove, EmptyList) {
    TreeMoves const none;
    EXPECT_TRUE(Quenda::newParents(none).empty());
    EXPECT_TRUE(Quenda::previousParents(none).empty());
    EXPECT_TRUE(Quenda::affectedParents(none).empty());
    EXPECT_FALSE(Quenda::containsTopLevelMove(none));
    EXPECT_TRUE(Quenda::inverseMoves(none).empty());
    EXPECT_TRUE(Quenda::withAdjustedPreviousIndexes(none).empty());
}

TEST(TreeMove, AdjustedPreviousIndexes) {
    auto const p = item("P");
    auto const q = item("Q");
    struct Case {
        char const* name;
        TreeMoves moves;
        std::vector<std::int64_t> expected;
    };
    // Taking an item out below a later index in the same parent lowers that index. For three moves
    // out of P at 1, 2 and 3, the second becomes 2 - 1 = 1 and the third 3 - 2 = 1. When the first
    // goes from 4 to 1, it leaves and re-enters below 6, so 6 stays.
    Case const cases[] = {
        {"both down within P", {move(p, 1, p, 5), move(p, 3, p, 6)}, {1, 2}},
        {"second leaves P for Q", {move(p, 1, p, 5), move(p, 3, q, 0)}, {1, 2}},
        {"first moves up", {move(p, 4, p, 1), move(p, 6, p, 8)}, {4, 6}},
        {"three out of P", {move(p, 1, q, 0), move(p, 2, q, 1), move(p, 3, q, 2)}, {1, 1, 1}},
        {"top level counts as one parent", {move(nullptr, 1, nullptr, 5), move(nullptr, 3, nullptr, 6)}, {1, 2}},
        {"other parent untouched", {move(p, 1, q, 0), move(q, 3, p, 0)}, {1, 3}},
        {"equal identifiers are one parent", {move(p, 1, p, 5), move(item("P"), 3, item("P"), 6)}, {1, 2}},
    };
    for (auto const& c : cases) {
        TreeMoves const adjusted = Quenda::withAdjustedPreviousIndexes(c.moves);
        EXPECT_EQ(previousIndexes(adjusted), c.expected) << c.name;
        EXPECT_EQ(previousIndexes(c.moves)[0], c.moves[0]->previousIndex) << c.name;
        for (std::size_t i = 0; i < adjusted.size(); ++i) {
            EXPECT_EQ(adjusted[i]->newIndex, c.moves[i]->newIndex);
            EXPECT_EQ(adjusted[i]->item, c.moves[i]->item);
            EXPECT_EQ(adjusted[i]->newParent, c.moves[i]->newParent);
            // This compares pointers: a record whose index needs no change must come back as the
            // same object, not as an equal copy.
            if (adjusted[i]->previousIndex == c.moves[i]->previousIndex) {
                EXPECT_EQ(adjusted[i], c.moves[i]) << "unchanged records are kept";
            }
        }
    }
}

TEST(TreeMove, ParentLists) {
    auto const p = item("P");
    auto const p2 = item("P");
    auto const q = item("Q");
    auto const r = item("R");
    TreeMoves const moves{move(q, 0, p, 1), move(p2, 2, r, 0), move(nullptr, 1, q, 3)};
    EXPECT_EQ(ids(Quenda::newParents(moves)), (std::vector<std::string>{"P", "R", "Q"}));
    EXPECT_EQ(ids(Quenda::previousParents(moves)), (std::vector<std::string>{"Q", "P"}));
    EXPECT_EQ(ids(Quenda::affectedParents(moves)), (std::vector<std::string>{"Q", "P", "R"}));
    // Parents are gathered move by move, previous before new: Q, P, p2 as a duplicate, R, null, Q
    // again. Taking the previous parents of the whole list first would give the same identifiers,
    // but with p2 here.
    EXPECT_EQ(Quenda::affectedParents(moves)[1], p) << "the first reference stands for equal identifiers";
    EXPECT_EQ(Quenda::previousParents(moves)[1], p2);
}

TEST(TreeMove, TopLevelMoves) {
    auto const p = item("P");
    EXPECT_FALSE(Quenda::containsTopLevelMove({move(p, 0, p, 1)}));
    EXPECT_TRUE(Quenda::containsTopLevelMove({move(p, 0, p, 1), move(p, 0, nullptr, 1)}));
    EXPECT_TRUE(Quenda::containsTopLevelMove({move(nullptr, 0, p, 1)}));
}

TEST(TreeMove, InverseMoves) {
    auto const p = item("P");
    auto const q = item("Q");
    TreeMoves const moves{move(p, 1, q, 4), move(nullptr, 2, p, 0)};
    // Undoing runs backwards, so the last move comes first and the two ends of a record are
    // swapped: top level 2 to P 0 becomes P 0 to top level 2.
    TreeMoves const inverse = Quenda::inverseMoves(moves);
    ASSERT_EQ(inverse.size(), 2u);
    EXPECT_EQ(inverse[0]->item, moves[1]->item);
    EXPECT_EQ(inverse[0]->previousParent, p);
    EXPECT_EQ(inverse[0]->previousIndex, 0);
    EXPECT_EQ(inverse[0]->newParent, nullptr);
    EXPECT_EQ(inverse[0]->newIndex, 2);
    EXPECT_EQ(inverse[1]->previousParent, q);
    EXPECT_EQ(inverse[1]->previousIndex, 4);
    EXPECT_EQ(inverse[1]->newParent, p);
    EXPECT_EQ(inverse[1]->newIndex, 1);
    TreeMoves const twice = Quenda::inverseMoves(inverse);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(twice[i]->item, moves[i]->item);
        EXPECT_EQ(twice[i]->previousParent, moves[i]->previousParent);
        EXPECT_EQ(twice[i]->previousIndex, moves[i]->previousIndex);
        EXPECT_EQ(twice[i]->newParent, moves[i]->newParent);
        EXPECT_EQ(twice[i]->newIndex, moves[i]->newIndex);
    }
}

} // namespace
