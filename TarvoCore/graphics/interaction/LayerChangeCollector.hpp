#pragma once
// The ordered log of one family of document changes (images, materials with
// their layers, pages with their layers) that the layer change tracker folds
// into a change list.
//
//   Detail::PageCollector pages;
//   pages.supersedeModifies(path);             // earlier modifications of path and below
//   pages.appendModify({item, path, ChangeAction::Modify, key});
//   pages.appendStructural({{}, path, ChangeAction::Insert, key, parentKey});
//   bool cancelled = pages.cancelInsertion(path, key);
//
// Changes from `frozenCount` on are modifications that a later modification
// of the same element (or of an ancestor) may supersede; `modifyIndex` maps
// each of their indexes to the position of its latest change. A superseded
// change releases its element copy at once and stays in place, marked
// dropped, until the next `compact`.
//
// Failure contract: nothing fails except for exhausted memory.

#include "TarvoCore/data/ChangeAction.hpp"
#include "TarvoCore/data/Image.hpp"
#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/geometry/IndexPathAdjustment.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

using Message::ChangeAction;
using IndexPath = Foundation::Locator::IndexPath;

// Whether a recorded index is covered by a given one: images, by equality.
struct IndexEquality {
    [[nodiscard]] bool operator()(std::uint64_t recorded, std::uint64_t given) const noexcept {
        return recorded == given;
    }
};

// Whether a recorded path is covered by a given one: equal, or lying inside
// a non-empty given path.
struct IndexPathComparator {
    [[nodiscard]] bool operator()(const IndexPath& recorded, const IndexPath& given) const noexcept;
};

using ImageItem = std::optional<Data::ImageVariant>;
using MaterialItem = std::variant<std::optional<Data::Material>, std::optional<Data::MaterialLayer>>;
using PageItem = std::variant<std::optional<Data::Page>, std::optional<Data::PageLayer>>;

// Removes the element at a relative path from a material or page copy (a
// material's layer; a page's or page layer's descendant). An empty item, a
// material layer or a path that leads nowhere is left as it is.
void eraseDescendantFromItem(MaterialItem& item, const IndexPath& relative);
void eraseDescendantFromItem(PageItem& item, const IndexPath& relative);

// Follows `path` from entry `start` on through the child lists below
// `layer` and removes the child named by its last entry; stops without
// change at an entry outside its list. At least one entry must remain from
// `start` on.
void eraseDescendant(Data::PageLayer& layer, const IndexPath& path, std::size_t start);

// Empties the element copy of an item, keeping its kind.
inline void releaseItem(ImageItem& item) noexcept { item.reset(); }
template <typename... Alternatives>
void releaseItem(std::variant<Alternatives...>& item) noexcept {
    std::visit([](auto& alternative) { alternative.reset(); }, item);
}

template <typename Item, typename Index, typename Covers>
struct Collector {
    struct Change {
        Item item{};
        Index index{};
        ChangeAction action = ChangeAction::Modify;
        Foundation::Hash::Key key{};
        Foundation::Hash::Key parentKey{};
        bool dropped = false;
    };

    std::uint64_t frozenCount = 0;
    std::map<Index, std::uint64_t> modifyIndex{};
    std::uint64_t droppedCount = 0;
    std::vector<Change> changes{};

    // Empties the log for another recording, keeping the changes' storage.
    void clear() noexcept {
        frozenCount = 0;
        modifyIndex.clear();
        droppedCount = 0;
        changes.clear();
    }

    // Removes the dropped changes, keeping the order of the rest.
    void compact() {
        if (droppedCount == 0) {
            return;
        }
        std::erase_if(changes, [](const Change& change) { return change.dropped; });
        droppedCount = 0;
        indexModifies();
    }

    // Maps each index from `frozenCount` on to its latest change.
    void indexModifies() {
        modifyIndex.clear();
        for (std::uint64_t position = frozenCount; position < changes.size(); ++position) {
            modifyIndex.insert_or_assign(changes[position].index, position);
        }
    }

    // No later modification may fold into the changes recorded so far.
    void freeze() {
        compact();
        frozenCount = changes.size();
        modifyIndex.clear();
    }

    // Drops the modifications of the index and of what lies inside it that
    // were recorded since the last insertion, deletion or freeze.
    void supersedeModifies(const Index& index) {
        auto entry = modifyIndex.lower_bound(index);
        while (entry != modifyIndex.end() && Covers{}(entry->first, index)) {
            Change& change = changes[entry->second];
            change.dropped = true;
            releaseItem(change.item);
            ++droppedCount;
            entry = modifyIndex.erase(entry);
        }
    }

    // Appends a modification that later ones may supersede; compacts when
    // more than half of the changes are dropped.
    void appendModify(Change change) {
        supersedeModifies(change.index);
        modifyIndex.insert_or_assign(change.index, changes.size());
        changes.push_back(std::move(change));
        if (droppedCount > changes.size() / 2) {
            compact();
        }
    }

    // Appends a change whose element `fill(item)` writes in place; a
    // throwing `fill` takes the change back out again.
    template <typename Fill>
    Change& emplaceFilled(Fill& fill) {
        // Member by member: a change made empty (`emplace_back()`) is
        // zeroed whole first, and the item is large.
        Change& change = changes.emplace_back(Item{}, Index{}, ChangeAction::Modify, Foundation::Hash::Key{},
                                              Foundation::Hash::Key{}, false);
        try {
            fill(change.item);
        } catch (...) {
            changes.pop_back();
            throw;
        }
        return change;
    }

    // The same, with the element copy written by `fill(item)` straight into
    // the log's new entry, so that a large element is copied once and never
    // moved; a throwing `fill` leaves the log as it was but for the
    // superseded changes.
    template <typename Fill>
    void emplaceModify(const Index& index, Foundation::Hash::Key key, Fill&& fill) {
        supersedeModifies(index);
        Change& change = emplaceFilled(fill);
        change.index = index;
        change.key = key;
        modifyIndex.insert_or_assign(index, changes.size() - 1);
        if (droppedCount > changes.size() / 2) {
            compact();
        }
    }

    // The same, except that when the latest change is a modification of
    // this very element with nothing inside it modified since, which the
    // new one would supersede and follow, `refill(item)` writes the new copy
    // over that change's own: the log comes out as from `emplaceModify`
    // (but for the superseded copy), and the copy reuses the storage of the
    // one it replaces. A throwing `refill` drops that change, as a throwing
    // `fill` leaves the superseded change dropped.
    template <typename Fill, typename Refill>
    void emplaceModify(const Index& index, Foundation::Hash::Key key, Fill&& fill, Refill&& refill) {
        const auto entry = changes.empty() ? modifyIndex.end() : modifyIndex.find(index);
        if (entry == modifyIndex.end() || entry->second + 1 != changes.size() || changes.back().key != key ||
            (std::next(entry) != modifyIndex.end() && Covers{}(std::next(entry)->first, index))) {
            emplaceModify(index, key, fill);
            return;
        }
        Change& change = changes.back();
        try {
            refill(change.item);
        } catch (...) {
            change.dropped = true;
            releaseItem(change.item);
            ++droppedCount;
            modifyIndex.erase(entry);
            throw;
        }
    }

    // Appends an insertion or deletion, which nothing folds across.
    void appendStructural(Change change) {
        compact();
        changes.push_back(std::move(change));
        frozenCount = changes.size();
        modifyIndex.clear();
    }

    // The same, with the element copy written by `fill(item)` straight into
    // the log's new entry; a throwing `fill` leaves the log as it was but
    // for the removal of dropped changes.
    template <typename Fill>
    void emplaceStructural(const Index& index, ChangeAction action, Foundation::Hash::Key key,
                           Foundation::Hash::Key parentKey, Fill&& fill) {
        compact();
        Change& change = emplaceFilled(fill);
        change.index = index;
        change.action = action;
        change.key = key;
        change.parentKey = parentKey;
        frozenCount = changes.size();
        modifyIndex.clear();
    }

    // Cancels the latest recorded insertion of `key` when the element it
    // inserted, carried forward through the later insertions and deletions,
    // is the one now deleted at `deleted`: the insertion and every later
    // change of the element or of what lies inside it leave the log, later
    // copies of its ancestors lose it, later paths behind it move up. A later
    // insertion made exactly where the element stood is a new element and
    // stays. Answers whether the insertion was cancelled; otherwise nothing
    // changes. Needs a compacted log.
    bool cancelInsertion(const IndexPath& deleted, Foundation::Hash::Key key)
        requires std::same_as<Index, IndexPath>;
};

template <typename Item, typename Index, typename Covers>
bool Collector<Item, Index, Covers>::cancelInsertion(const IndexPath& deleted, Foundation::Hash::Key key)
    requires std::same_as<Index, IndexPath>
{
    std::size_t begin = changes.size();
    for (std::size_t i = changes.size(); i-- > 0;) {
        if (changes[i].action == ChangeAction::Insert && changes[i].key == key) {
            begin = i;
            break;
        }
    }
    if (begin == changes.size()) {
        return false;
    }

    // Where the inserted element stood just before each later change.
    std::vector<IndexPath> before;
    before.reserve(changes.size() - begin - 1);
    IndexPath path = changes[begin].index;
    for (std::size_t i = begin + 1; i < changes.size(); ++i) {
        before.push_back(path);
        const Change& change = changes[i];
        if (change.action == ChangeAction::Insert) {
            path = Utility::adjustPathForInsertion(change.index, path);
        } else if (change.action == ChangeAction::Delete) {
            path = Utility::adjustPathForDeletion(change.index, path);
        }
        if (path.empty()) {
            return false;
        }
    }
    if (path != deleted) {
        return false;
    }

    std::vector<Change> kept;
    kept.reserve(changes.size() - begin - 1);
    for (std::size_t i = begin + 1; i < changes.size(); ++i) {
        Change& change = changes[i];
        const IndexPath& at = before[i - begin - 1];
        if (change.action == ChangeAction::Insert && change.index == at) {
            // A new element placed where the cancelled one stood pushed it
            // back: measured against the cancelled element's place after it,
            // the insertion keeps its recorded path.
            kept.push_back(std::move(change));
            continue;
        }
        IndexPath rebased = Utility::adjustPathForDeletion(at, change.index);
        if (rebased.empty()) {
            continue;
        }
        if (!change.index.empty() && change.index.size() < at.size() &&
            std::equal(change.index.begin(), change.index.end(), at.begin())) {
            eraseDescendantFromItem(change.item,
                                    IndexPath(at.begin() + static_cast<std::ptrdiff_t>(change.index.size()), at.end()));
        }
        change.index = std::move(rebased);
        kept.push_back(std::move(change));
    }
    changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(begin), changes.end());
    for (Change& change : kept) {
        changes.push_back(std::move(change));
    }

    frozenCount = 0;
    for (std::size_t i = changes.size(); i-- > 0;) {
        if (changes[i].action != ChangeAction::Modify) {
            frozenCount = i + 1;
            break;
        }
    }
    return true;
}

using ImageCollector = Collector<ImageItem, std::uint64_t, IndexEquality>;
using MaterialCollector = Collector<MaterialItem, IndexPath, IndexPathComparator>;
using PageCollector = Collector<PageItem, IndexPath, IndexPathComparator>;

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
