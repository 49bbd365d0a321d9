#pragma once
// Folds the document changes of one recorded interaction, or of one
// editing operation, into one ordered change list for the client.
//
//   LayerChangeTracker<Backend> tracker(documentController);
//   tracker.begin();
//   tracker.recordPageLayerChange(key, path, ChangeAction::Modify);   // from the bus
//   ChangeList changes = tracker.end();   // images, then materials, then pages
//
// Each inserted or modified element is copied when it is reported; repeated
// modifications fold into the latest (a page's or group's modification also
// supersedes those of everything inside it, until the next insertion,
// deletion or freeze); an insertion deleted again cancels with the changes
// made to it in between; `end` drops changes of elements the document no
// longer holds. Changes reported while no recording runs, or while
// `clientEditInProgress` is set, never reach a list (the latter also splits
// the folding).
//
// Failure contract: recording an insertion or modification, a parent key,
// and `end` lock the document controller and throw std::bad_weak_ptr when it
// is gone; an element not found where it was reported is ignored.

#include "TarvoCore/data/DocumentChange.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"
#include "TarvoCore/graphics/interaction/LayerChangeCollector.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>
#include <utility>
#include <variant>

namespace TarvoCore::Graphics::Interaction::Support {

namespace Detail {

// The key values `pruneForEnd` sorts out (by value, to search them), kept
// between recordings for their storage.
struct PruneKeys {
    // Keys of changes whose element the document holds where it was reported.
    std::vector<std::uint64_t> held{};
    std::vector<std::uint64_t> inserted{};

    void clear() noexcept {
        held.clear();
        inserted.clear();
    }
};

// A drag rewrites the same layer copy at every step, and most of a layer
// is expressions, which the variant's assignment dispatches one by one.
// When both layers have the same shape (each expression of the same kind,
// content of one kind made of expressions or plain values, no children),
// writes `from` over `to` member by member with the result of `to = from`
// and answers true; otherwise changes nothing and answers false, for the
// caller to assign (LayerChangeCollector.cpp).
[[nodiscard]] bool assignLayerCopy(Data::PageLayer& to, const Data::PageLayer& from);

} // namespace Detail

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class LayerChangeTracker {
public:
    using Key = Foundation::Hash::Key;

    struct Impl {
        Detail::ImageCollector images{};
        Detail::MaterialCollector materials{};
        Detail::PageCollector pages{};
        Detail::PruneKeys pruneKeys{};
    };

    explicit LayerChangeTracker(Foundation::Memory::WeakPtr<DocumentController> controller = {}) noexcept
        : documentController(std::move(controller)) {}

    void setDocumentController(Foundation::Memory::WeakPtr<DocumentController> controller) noexcept {
        documentController = std::move(controller);
    }

    // Starts a fresh, empty recording (a running one is dropped).
    void begin() { impl = spare ? std::move(spare) : std::make_unique<Impl>(); }
    // Drops the recording without a list.
    void discard() noexcept { impl.reset(); }
    [[nodiscard]] bool isRecording() const noexcept { return impl != nullptr; }

    // The change list of the recording, which ends; empty without one.
    [[nodiscard]] ChangeList end();

    void recordImageChange(Key key, std::uint64_t index, ChangeAction action);
    void recordMaterialChange(Key key, std::uint64_t index, ChangeAction action) {
        recordMaterialFamily(key, IndexPath{index}, action, false);
    }
    void recordMaterialLayerChange(Key key, const IndexPath& path, ChangeAction action) {
        recordMaterialFamily(key, path, action, true);
    }
    void recordPageChange(Key key, std::uint64_t index, ChangeAction action) {
        recordPageFamily(key, IndexPath{index}, action, false);
    }
    void recordPageLayerChange(Key key, const IndexPath& path, ChangeAction action) {
        recordPageFamily(key, path, action, true);
    }

    Foundation::Memory::WeakPtr<DocumentController> documentController;
    std::unique_ptr<Impl> impl{};
    // Set by the frame loop while it applies a client edit.
    bool clientEditInProgress = false;

private:
    // The emptied storage of the last ended recording, taken by the next
    // begin so that a short recording allocates no change log; kept only
    // while small.
    std::unique_ptr<Impl> spare{};
    static constexpr std::size_t spareChanges = 64;

    void recordMaterialFamily(Key key, const IndexPath& path, ChangeAction action, bool isLayer);
    void recordPageFamily(Key key, const IndexPath& path, ChangeAction action, bool isLayer);

    // Records a reported change of a material or page family; `item` is
    // empty when the reported element was not found.
    template <typename Collector>
    static void record(Collector& collector, typename Collector::Change change);
};

template <typename Backend, typename DocumentController>
template <typename Collector>
void LayerChangeTracker<Backend, DocumentController>::record(Collector& collector, typename Collector::Change change) {
    switch (change.action) {
    case ChangeAction::Modify:
        collector.appendModify(std::move(change));
        return;
    case ChangeAction::Insert:
        collector.appendStructural(std::move(change));
        return;
    case ChangeAction::Delete:
        collector.compact();
        if (collector.cancelInsertion(change.index, change.key)) {
            collector.indexModifies();
            return;
        }
        collector.appendStructural(std::move(change));
        return;
    }
}

template <typename Backend, typename DocumentController>
void LayerChangeTracker<Backend, DocumentController>::recordImageChange(Key key, std::uint64_t index,
                                                                       ChangeAction action) {
    if (!impl) {
        return;
    }
    auto& images = impl->images;
    if (clientEditInProgress) {
        images.freeze();
        return;
    }
    Detail::ImageCollector::Change change{.item = {}, .index = index, .action = action, .key = key};
    if (action == ChangeAction::Insert || action == ChangeAction::Modify) {
        const auto controller = documentController.lock();
        const auto& list = controller->document.imageList;
        if (index >= list.size()) {
            return;
        }
        change.item = *list[static_cast<std::size_t>(index)];
    }
    if (action == ChangeAction::Modify) {
        images.appendModify(std::move(change));
    } else if (action == ChangeAction::Insert || action == ChangeAction::Delete) {
        // Images are never cancelled while recording; `end` removes an
        // insertion and its deletion together.
        images.appendStructural(std::move(change));
    }
}

template <typename Backend, typename DocumentController>
void LayerChangeTracker<Backend, DocumentController>::recordMaterialFamily(Key key, const IndexPath& path,
                                                                          ChangeAction action, bool isLayer) {
    if (!impl) {
        return;
    }
    auto& materials = impl->materials;
    if (clientEditInProgress) {
        materials.freeze();
        return;
    }
    if (action == ChangeAction::Insert || action == ChangeAction::Modify) {
        // The copy goes straight into the log's new entry.
        const auto controller = documentController.lock();
        const Data::Document& document = controller->document;
        if (isLayer) {
            const Data::MaterialLayer* layer = path.size() == 2 ? document.materialLayerAt(path) : nullptr;
            if (layer == nullptr) {
                return;
            }
            const auto fill = [&](Detail::MaterialItem& item) { item.template emplace<1>(*layer); };
            if (action == ChangeAction::Modify) {
                materials.emplaceModify(path, key, fill);
                return;
            }
            const Key parentKey =
                path.front() < document.materialList.size() ? document.materialList[path.front()]->key : Key{};
            materials.emplaceStructural(path, action, key, parentKey, fill);
            return;
        }
        if (path.empty() || path.front() >= document.materialList.size()) {
            return;
        }
        const Data::Material& material = *document.materialList[path.front()];
        const auto fill = [&](Detail::MaterialItem& item) { item.template emplace<0>(material); };
        if (action == ChangeAction::Modify) {
            materials.emplaceModify(path, key, fill);
            return;
        }
        materials.emplaceStructural(path, action, key, Key{}, fill);
        return;
    }
    if (action != ChangeAction::Delete) {
        return;
    }
    Detail::MaterialCollector::Change change{.item = {}, .index = path, .action = action, .key = key};
    if (isLayer) {
        change.item.template emplace<1>();
    }
    record(materials, std::move(change));
}

template <typename Backend, typename DocumentController>
void LayerChangeTracker<Backend, DocumentController>::recordPageFamily(Key key, const IndexPath& path,
                                                                      ChangeAction action, bool isLayer) {
    if (!impl) {
        return;
    }
    auto& pages = impl->pages;
    if (clientEditInProgress) {
        pages.freeze();
        return;
    }
    if (action == ChangeAction::Modify || action == ChangeAction::Insert) {
        // The copy goes straight into the log: a modification is reported
        // for every step of a drag, and layers are large.
        const auto controller = documentController.lock();
        const Data::Document& document = controller->document;
        const auto log = [&](auto&& fill) {
            if (action == ChangeAction::Modify) {
                pages.emplaceModify(path, key, fill);
            } else {
                pages.emplaceStructural(path, action, key, isLayer ? controller->pageParentKeyAt(path) : Key{},
                                        fill);
            }
        };
        if (isLayer) {
            const Data::PageLayer* layer = document.pageLayerAt(path);
            if (layer == nullptr) {
                return;
            }
            const auto fill = [&](Detail::PageItem& item) { item.template emplace<1>(*layer); };
            if (action == ChangeAction::Modify) {
                // A drag modifies the same layer at every step: its copy is
                // written over the last step's.
                pages.emplaceModify(path, key, fill, [&](Detail::PageItem& item) {
                    auto* held = std::get_if<1>(&item);
                    if (held != nullptr && held->has_value()) {
                        if (!Detail::assignLayerCopy(**held, *layer)) {
                            **held = *layer;
                        }
                    } else {
                        fill(item);
                    }
                });
                return;
            }
            log(fill);
        } else {
            if (path.empty() || path.front() >= document.pageList.size()) {
                return;
            }
            const Data::Page& page = *document.pageList[path.front()];
            log([&](Detail::PageItem& item) { item.template emplace<0>(page); });
        }
        return;
    }
    if (action != ChangeAction::Delete) {
        return;
    }
    Detail::PageCollector::Change change{.item = {}, .index = path, .action = action, .key = key};
    if (isLayer) {
        change.item.template emplace<1>();
    }
    record(pages, std::move(change));
}

namespace Detail {

// Step 2 of `end` for one collector: drops what the document no longer
// holds and deletions of elements inserted during the recording. A change
// whose element still stands where it was reported is kept without asking
// the key index; the key index is asked only about the others (a key of 0
// is never found). Either way a change is kept exactly when the document
// holds its key. The index of modifications is left behind: `end` empties
// the collector next, and re-indexes it should it stop on an exception.
template <typename Collector, typename HeldAt, typename Locate>
void pruneForEnd(Collector& collector, PruneKeys& keys, HeldAt&& heldAt, Locate&& locate) {
    using Key = Foundation::Hash::Key;
    collector.compact();
    if (collector.changes.empty()) {
        return;
    }
    keys.clear();
    std::unordered_set<Key> unknown;
    for (const auto& change : collector.changes) {
        if (change.action == ChangeAction::Insert) {
            keys.inserted.push_back(change.key.value);
        }
        if (change.action == ChangeAction::Delete) {
            continue;
        }
        if (change.key != Key{} && heldAt(change.index, change.key)) {
            keys.held.push_back(change.key.value);
        } else {
            unknown.insert(change.key);
        }
    }
    // A drag's recording usually holds one or two keys of each kind.
    if (keys.held.size() > 1) {
        std::ranges::sort(keys.held);
    }
    if (keys.inserted.size() > 1) {
        std::ranges::sort(keys.inserted);
    }
    const auto found = unknown.empty() ? decltype(locate(unknown)){} : locate(unknown);
    std::erase_if(collector.changes, [&](const auto& change) {
        if (change.action == ChangeAction::Delete) {
            return std::ranges::binary_search(keys.inserted, change.key.value);
        }
        return !std::ranges::binary_search(keys.held, change.key.value) && !found.contains(change.key);
    });
    keys.clear();
}

} // namespace Detail

template <typename Backend, typename DocumentController>
ChangeList LayerChangeTracker<Backend, DocumentController>::end() {
    if (!impl) {
        return {};
    }
    ChangeList list;
    {
        const auto controller = documentController.lock();
        auto& index = controller->keyIndex;
        const Data::Document& document = controller->document;
        // Whether the element of the key stands at the reported index, as
        // the key index checks its entries.
        const auto imageAt = [&](std::uint64_t at, Key key) {
            return at < document.imageList.size() && document.imageList[static_cast<std::size_t>(at)] &&
                   Data::keyOf(*document.imageList[static_cast<std::size_t>(at)]) == key;
        };
        const auto materialAt = [&](const IndexPath& at, Key key) {
            if (at.size() == 1) {
                return at[0] < document.materialList.size() && document.materialList[at[0]] &&
                       document.materialList[at[0]]->key == key;
            }
            const Data::MaterialLayer* layer = at.size() == 2 ? document.materialLayerAt(at) : nullptr;
            return layer != nullptr && layer->key == key;
        };
        const auto pageAt = [&](const IndexPath& at, Key key) {
            if (at.size() == 1) {
                return at[0] < document.pageList.size() && document.pageList[at[0]] &&
                       document.pageList[at[0]]->key == key;
            }
            const Data::PageLayer* layer = at.size() >= 2 ? document.pageLayerAt(at) : nullptr;
            return layer != nullptr && layer->key == key;
        };
        try {
            Detail::pruneForEnd(impl->images, impl->pruneKeys, imageAt,
                                [&](const auto& keys) { return index.imageIndexesOf(document, keys); });
            Detail::pruneForEnd(impl->materials, impl->pruneKeys, materialAt,
                                [&](const auto& keys) { return index.materialPathsOf(document, keys); });
            Detail::pruneForEnd(impl->pages, impl->pruneKeys, pageAt,
                                [&](const auto& keys) { return index.pagePathsOf(document, keys); });
            list.reserve(impl->images.changes.size() + impl->materials.changes.size() +
                         impl->pages.changes.size());
        } catch (...) {
            // The recording goes on: its logs are indexed again, as
            // pruning leaves them.
            impl->images.indexModifies();
            impl->materials.indexModifies();
            impl->pages.indexModifies();
            throw;
        }
    }

    // Each entry is made in place from its parts, its element moved in once
    // (member by member: an entry made empty first is zeroed whole first).
    for (auto& change : impl->images.changes) {
        list.emplace_back(std::in_place_type<ImageChange>, std::move(change.item),
                          static_cast<std::size_t>(change.index), change.action, change.key);
    }
    for (auto& change : impl->materials.changes) {
        if (auto* material = std::get_if<0>(&change.item)) {
            list.emplace_back(std::in_place_type<MaterialChange>, std::move(*material),
                              change.index.empty() ? std::size_t{0} : std::size_t{change.index.front()}, change.action,
                              change.key);
        } else {
            list.emplace_back(std::in_place_type<MaterialLayerChange>, std::move(std::get<1>(change.item)),
                              std::move(change.index), change.action, change.key, change.parentKey);
        }
    }
    for (auto& change : impl->pages.changes) {
        if (auto* page = std::get_if<0>(&change.item)) {
            list.emplace_back(std::in_place_type<PageChange>, std::move(*page),
                              change.index.empty() ? std::size_t{0} : std::size_t{change.index.front()}, change.action,
                              change.key);
        } else {
            list.emplace_back(std::in_place_type<PageLayerChange>, std::move(std::get<1>(change.item)),
                              std::move(change.index), change.action, change.key, change.parentKey);
        }
    }
    impl->images.clear();
    impl->materials.clear();
    impl->pages.clear();
    if (impl->images.changes.capacity() <= spareChanges && impl->materials.changes.capacity() <= spareChanges &&
        impl->pages.changes.capacity() <= spareChanges) {
        spare = std::move(impl);
    }
    impl.reset();
    return list;
}

} // namespace TarvoCore::Graphics::Interaction::Support
