/*
 * Derives parent lists, an undo list and adjusted indexes from tree moves, leaving the given list
 * unchanged. Each operation passes a record through one null check before reading it, and the
 * parent lists share one helper that removes duplicates. Inverting and adjusting build new
 * records, because the fields of a record are const. Parents are compared by identifier, not by
 * pointer.
 */
#include "Quenda/TreeMove.hpp"

#include "Quenda/FatalError.hpp"

#include <algorithm>

namespace Quenda {

namespace {

// Drops the top level, so a parent list cannot show that it was touched; containsTopLevelMove
// answers that. Among equal identifiers the first pointer stays.
void addParent(std::vector<TreeItemPointer>& parents, TreeItemPointer const& parent) {
    if (!parent) {
        return;
    }
    bool const listed = std::any_of(parents.begin(), parents.end(),
                                    [&](TreeItemPointer const& p) { return p->identifier() == parent->identifier(); });
    if (!listed) {
        parents.push_back(parent);
    }
}

TreeMove const& checked(TreeMovePointer const& move) {
    if (!move || !move->item) {
        fatalError("A tree move needs a record and an item");
    }
    return *move;
}

} // namespace

bool isSameParent(TreeItemPointer const& a, TreeItemPointer const& b) {
    if (!a || !b) {
        return !a && !b;
    }
    return a->identifier() == b->identifier();
}

std::vector<TreeItemPointer> newParents(TreeMoves const& moves) {
    std::vector<TreeItemPointer> parents;
    for (auto const& m : moves) {
        addParent(parents, checked(m).newParent);
    }
    return parents;
}

std::vector<TreeItemPointer> previousParents(TreeMoves const& moves) {
    std::vector<TreeItemPointer> parents;
    for (auto const& m : moves) {
        addParent(parents, checked(m).previousParent);
    }
    return parents;
}

std::vector<TreeItemPointer> affectedParents(TreeMoves const& moves) {
    std::vector<TreeItemPointer> parents;
    for (auto const& m : moves) {
        addParent(parents, checked(m).previousParent);
        // The line above has already checked m, so it is dereferenced directly.
        addParent(parents, m->newParent);
    }
    return parents;
}

bool containsTopLevelMove(TreeMoves const& moves) {
    return std::any_of(moves.begin(), moves.end(), [](TreeMovePointer const& m) {
        return !checked(m).previousParent || !m->newParent;
    });
}

TreeMoves inverseMoves(TreeMoves const& moves) {
    TreeMoves result;
    result.reserve(moves.size());
    // The last move is undone first: P 0 to Q 3, then Q 3 to R 1, becomes R 1 to Q 3, then Q 3 to
    // P 0.
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        TreeMove const& m = checked(*it);
        result.push_back(std::make_shared<TreeMove const>(m.item, m.newParent, m.newIndex, m.previousParent,
                                                          m.previousIndex));
    }
    return result;
}

TreeMoves withAdjustedPreviousIndexes(TreeMoves const& moves) {
    TreeMoves result = moves;
    std::size_t const n = moves.size();
    for (std::size_t i = 0; i < n; ++i) {
        TreeMove const& a = checked(moves[i]);
        // The tests read the indexes as given while the decrements add up in result. Items at 0, 1
        // and 2 of P all moving to Q end with previous indexes 0, 0 and 0.
        for (std::size_t j = i + 1; j < n; ++j) {
            TreeMove const& b = checked(moves[j]);
            bool const rule1 = isSameParent(a.previousParent, a.newParent) && isSameParent(b.newParent, a.newParent) &&
                               a.previousIndex < b.previousIndex && a.previousIndex < a.newIndex &&
                               b.previousIndex < b.newIndex;
            bool const rule2 = !rule1 && isSameParent(b.previousParent, a.previousParent) &&
                               !isSameParent(b.previousParent, b.newParent) && a.previousIndex < b.previousIndex;
            if (rule1 || rule2) {
                // Starting from result[j] rather than b keeps earlier decrements. The new record
                // is complete before the assignment releases the one r refers to.
                TreeMove const& r = *result[j];
                result[j] = std::make_shared<TreeMove const>(r.item, r.previousParent, r.previousIndex - 1, r.newParent,
                                                             r.newIndex);
            }
        }
    }
    return result;
}

} // namespace Quenda
