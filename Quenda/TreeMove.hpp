#pragma once

// Records of items that moved in a client's tree (from a parent and index
// to another parent and index), kept one per item of a user action, and the
// operations over such a list: the parents it touches, whether it involves
// the top level, its inverse for undoing, and the previous indexes adjusted
// for running the moves one after another.
//
//   std::vector<std::shared_ptr<Quenda::TreeMove>> moves = {...};
//   auto undo = Quenda::inverseMoves(moves);
//   auto run = Quenda::withAdjustedPreviousIndexes(moves);
//
// An absent parent is the top level. Two parents are the same when both are
// absent or both present with equal identifiers. The lists given are never
// changed; results share the input's item and parent references and hold new
// records wherever a field differs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quenda {

// An item of a client's tree, held by reference.
class TreeItem {
public:
    virtual ~TreeItem() = default;
    // Decides whether two items are the same.
    [[nodiscard]] virtual std::string identifier() const = 0;
    // The item's name as the client shows it.
    [[nodiscard]] virtual std::string title() const = 0;
};

using TreeItemPointer = std::shared_ptr<TreeItem const>;

class TreeMove {
public:
    TreeMove(TreeItemPointer item, TreeItemPointer previousParent, std::int64_t previousIndex,
             TreeItemPointer newParent, std::int64_t newIndex)
        : item(std::move(item)), previousParent(std::move(previousParent)), previousIndex(previousIndex),
          newParent(std::move(newParent)), newIndex(newIndex) {}

    TreeItemPointer const item;
    TreeItemPointer const previousParent;
    std::int64_t const previousIndex;
    TreeItemPointer const newParent;
    std::int64_t const newIndex;
};

using TreeMovePointer = std::shared_ptr<TreeMove const>;
using TreeMoves = std::vector<TreeMovePointer>;

[[nodiscard]] bool isSameParent(TreeItemPointer const& a, TreeItemPointer const& b);

// Each identifier once, in order of first appearance.
[[nodiscard]] std::vector<TreeItemPointer> newParents(TreeMoves const& moves);
[[nodiscard]] std::vector<TreeItemPointer> previousParents(TreeMoves const& moves);
// Per move its previous parent, then its new parent.
[[nodiscard]] std::vector<TreeItemPointer> affectedParents(TreeMoves const& moves);
[[nodiscard]] bool containsTopLevelMove(TreeMoves const& moves);
// The moves in reverse order, each from its new place to its previous one.
[[nodiscard]] TreeMoves inverseMoves(TreeMoves const& moves);
// Each move's previous index lowered once per earlier move that, run
// first, shifts it up within the same parent.
[[nodiscard]] TreeMoves withAdjustedPreviousIndexes(TreeMoves const& moves);

} // namespace Quenda
