// The deletion edits of the document controller: images, materials and
// their layers, pages and page layers, and the pruning of the images that
// only deleted material layers used; the searches they start from.
//
// Every edit sorts its list and drops repeats first (a repeated index would
// erase a neighbour, and signals out of order would mislead whoever rebases
// paths on them), records what exists, changes the nodes, then the document
// from the back, then the indexes and caches, and signals last.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/geometry/IndexPathAdjustment.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Document {

namespace {

using Foundation::Locator::IndexPath;
using Foundation::Locator::IndexPathList;

// What a deletion needs for its signal once the element is gone: where it stood before anything
// was erased, and its key.
struct Recorded {
    IndexPath path;
    Hash::Key key;
};

// The list's items at the indices removed in one pass, the order of the
// rest kept. The indices are below the list's size.
template <typename T>
void eraseIndices(Data::Array<T>& list, const std::vector<std::size_t>& doomed) {
    // Needs the indices ascending and without repeats, as only the next one is compared. With
    // items a b c d and indices 1 and 3: a stays, b is skipped, c moves to slot 1, d is skipped,
    // and the tail from slot 2 is cut, leaving a c. Given 1, 1, 3 the second 1 would never match
    // again and d would survive.
    auto& items = list.items;
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (next < doomed.size() && doomed[next] == i) {
            ++next;
            continue;
        }
        // Until the first removal both positions are equal, and moving an item onto itself could
        // empty it.
        if (kept != i) {
            items[kept] = std::move(items[i]);
        }
        ++kept;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
}

// Sorted without repeats or empty paths.
[[nodiscard]] IndexPathList normalised(const IndexPathList& paths) {
    // Empty paths must go because byParent takes the last index off each path. The sort must
    // precede unique, which drops only neighbouring repeats, and it gives eraseIndices its
    // ascending indices.
    return paths.filter([](const IndexPath& path) { return !path.empty(); }).sort().unique();
}

// The existing children of each parent path among the paths, per parent in
// ascending order. Parents come out in descending order, so erasing the
// children of one never moves a parent still to come.
[[nodiscard]] std::map<IndexPath, std::vector<std::size_t>, std::greater<>> byParent(const IndexPathList& paths) {
    std::map<IndexPath, std::vector<std::size_t>, std::greater<>> parents;
    for (const IndexPath& path : paths) {
        // The paths {0}, {2,1}, {2,3} and {2,3,0} become {2,3} with 0, then {2} with 1 and 3, then
        // the empty parent with 0. The children of {2,3} are thus erased before {2,3} itself, and
        // top-level elements go last.
        parents[IndexPath(path.begin(), path.end() - 1)].push_back(path.back());
    }
    return parents;
}

} // namespace

// ---- Searches ---------------------------------------------------------------------

template <typename Backend>
typename DocumentController<Backend>::KeySet
DocumentController<Backend>::collectImageKeysAt(const IndexPathList& paths) const {
    // The search is run for its side effect: the predicate gathers the keys while the found paths
    // are discarded. An image used by several nodes is held once.
    KeySet keys;
    (void)findNodesAt(materialTree, paths, [&keys](const Node& node) {
        const auto* generator = node.template contentAs<Data::MaterialImageGenerator>();
        const bool found = generator != nullptr && generator->imageKey != Hash::Key{};
        if (found) {
            keys.insert(generator->imageKey);
        }
        return FindResult{found};
    });
    return keys;
}

// Takes the materials of the vector groups at the paths, drops those that are shared or have more
// than one user, and returns the paths found for the rest. It only searches; the caller does the
// deleting.
template <typename Backend>
Locator::IndexPathList
DocumentController<Backend>::collectDeletableMaterialLayerPathsAt(const IndexPathList& paths) const {
    KeySet candidates;
    for (const IndexPath& path : paths) {
        const Data::PageLayer* layer = path.size() < 2 ? nullptr : document.pageLayerAt(path);
        const auto* group = layer == nullptr ? nullptr : std::get_if<Data::PageVectorGroup>(&layer->content);
        if (group != nullptr && group->materialKey != Hash::Key{}) {
            candidates.insert(group->materialKey);
        }
    }
    // A key that no longer leads to a material is dropped along with the shared ones, since a
    // shared material stays even when no group draws with it.
    std::erase_if(candidates, [this](Hash::Key key) {
        const IndexPath path = keyIndex.materialPathOf(document, key);
        return path.size() != 1 || !document.materialList[path[0]] || document.materialList[path[0]]->shared;
    });
    if (candidates.empty()) {
        return {};
    }
    // The vector-group nodes of the whole page tree that draw with each.
    std::unordered_map<Hash::Key, std::size_t> users;
    // The count covers the whole tree, so it includes the groups at the given paths: a material
    // used only by one of them counts 1, and a second group anywhere makes it 2.
    visitNodesAt(pageTree, [&](const IndexPath&, const Node*, const Node& node) {
        const auto* group = node.template contentAs<Data::PageVectorGroup>();
        if (group != nullptr && candidates.contains(group->materialKey)) {
            ++users[group->materialKey];
        }
        return VisitorResult{};
    });
    // A candidate no node was counted for reads as 0 here and stays in the set, as does one with a
    // single user.
    std::erase_if(candidates, [&users](Hash::Key key) { return users[key] >= 2; });
    return findMaterialLayersForKeys(candidates);
}

// ---- Images -------------------------------------------------------------------------

template <typename Backend>
void DocumentController<Backend>::deleteImagesAt(const std::vector<std::size_t>& indexes) {
    std::vector<std::size_t> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::erase_if(sorted, [this](std::size_t i) { return i >= document.imageList.size(); });

    // Both searches take indexes into the image list as it stands, so they must run before the
    // erase. The results are page paths, which removing images does not shift.
    const IndexPathList throughMaterials =
        findPageLayersReferencingMaterialsAt(findMaterialLayersReferencingImagesAt(sorted));
    const IndexPathList direct = findPageLayersReferencingImagesAt(sorted);

    std::vector<std::pair<std::size_t, Hash::Key>> recorded;
    KeySet keys;
    for (std::size_t index : sorted) {
        const auto& image = document.imageList[index];
        // An empty slot is still erased below, but it has no key and so gets no signal.
        const Hash::Key key = image ? Data::keyOf(*image) : Hash::Key{};
        if (key != Hash::Key{}) {
            recorded.emplace_back(index, key);
            keys.insert(key);
        }
    }
    eraseIndices(document.imageList, sorted);
    invalidateImageTextures(keys);
    // Layers that reach an image through a material get new attachments, while those that use it
    // directly have their drawables reshaped.
    reallocateAttachmentsAlongPathsAt(throughMaterials);
    reshapeDrawablesAlongPathsAt(direct);

    if (recorded.empty()) {
        return;
    }
    const auto bus = messageController.lock();
    // Highest index first, so a receiver that removes one element per signal finds each index
    // still right: for 1 and 3 deleted, 3 is announced before 1.
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
        bus->imageChanged(it->second, it->first, Message::ChangeAction::Deleted);
    }
}

// ---- Materials and material layers ------------------------------------------------------

template <typename Backend>
void DocumentController<Backend>::deleteMaterialLayersAt(const IndexPathList& paths) {
    // Only a material {m} or one of its layers {m, l} can be named here; longer paths are ignored.
    const IndexPathList list =
        normalised(paths).filter([](const IndexPath& path) { return path.size() == 1 || path.size() == 2; });
    // Found while the materials are still in place, because afterwards the paths would name other
    // materials or none.
    const IndexPathList users = findPageLayersReferencingMaterialsAt(list);

    auto& materials = document.materialList;
    std::vector<Recorded> recorded;
    IndexPathList existing;
    for (const IndexPath& path : list) {
        if (path[0] >= materials.size()) {
            continue;
        }
        const auto& material = materials[path[0]];
        Hash::Key key{};
        if (path.size() == 1) {
            key = material ? material->key : Hash::Key{};
        } else {
            // A layer path counts as existing only under a material that is there, which is what
            // lets the erase below dereference the parent unchecked.
            if (!material || path[1] >= material->layerList.size()) {
                continue;
            }
            const auto& layer = material->layerList[path[1]];
            key = layer ? layer->key : Hash::Key{};
        }
        existing.push_back(path);
        if (key != Hash::Key{}) {
            recorded.push_back({path, key});
        }
    }

    // The nodes go while the paths still describe the positions in the document.
    materialTree.deleteNodes(existing);
    for (const auto& [parent, doomed] : byParent(existing)) {
        if (parent.empty()) {
            eraseIndices(materials, doomed);
        } else {
            // The parent index is still right: the materials themselves are erased under the empty
            // parent, which comes last.
            eraseIndices(materials[parent[0]]->layerList, doomed);
        }
    }
    for (const Recorded& r : recorded) {
        if (r.path.size() == 1) {
            dependencyIndex.removeMaterial(r.key);
        }
    }
    for (const IndexPath& root : existing.rootPaths().unique()) {
        if (root[0] < materials.size() && materials[root[0]]) {
            dependencyIndex.addMaterial(*materials[root[0]]);
        }
    }
    reallocateAttachmentsAlongPathsAt(users);

    if (recorded.empty()) {
        return;
    }
    const auto bus = messageController.lock();
    // Backwards through the sorted list, so a layer is announced before its material when both
    // were deleted.
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
        if (it->path.size() == 1) {
            bus->materialChanged(it->key, it->path[0], Message::ChangeAction::Deleted);
        } else {
            bus->materialLayerChanged(it->key, it->path, Message::ChangeAction::Deleted);
        }
    }
}

// ---- Pages and page layers ------------------------------------------------------------

template <typename Backend>
void DocumentController<Backend>::deletePageLayersAt(const IndexPathList& paths) {
    auto& pages = document.pageList;
    std::vector<Recorded> recorded;
    IndexPathList existing;
    for (const IndexPath& path : normalised(paths)) {
        Hash::Key key{};
        if (path.size() == 1) {
            if (path[0] >= pages.size()) {
                continue;
            }
            key = pages[path[0]] ? pages[path[0]]->key : Hash::Key{};
        } else {
            // Null stands for a layer that cannot be reached, and such a path is left out of
            // everything that follows.
            const Data::PageLayer* layer = document.pageLayerAt(path);
            if (layer == nullptr) {
                continue;
            }
            key = layer->key;
        }
        existing.push_back(path);
        if (key != Hash::Key{}) {
            recorded.push_back({path, key});
        }
    }

    // Runs before any erase, as the parent's key is looked up by the old path.
    for (const Recorded& r : recorded) {
        // The parent keeps no child that is gone (a page's entry goes whole).
        const Hash::Key parent = pageParentKeyAt(r.path);
        dependencyIndex.removePageLayerEntry(r.key);
        // Looked up with find so that a missing parent gets no new entry. It can be missing
        // because the list is ascending: with {0,1} and {0,1,2} both deleted, the entry of {0,1}
        // is removed before its child is handled.
        if (const auto entry = dependencyIndex.pageLayers.find(parent); entry != dependencyIndex.pageLayers.end()) {
            entry->second.children.erase(r.key);
        }
        if (r.path.size() == 1) {
            // The tile list and raster record name the page node that is
            // about to be destroyed.
            dropPageCaches(r.key);
            forgetPageTiles(r.key);
        }
    }

    pageTree.deleteNodes(existing);
    for (const auto& [parent, doomed] : byParent(existing)) {
        if (parent.empty()) {
            eraseIndices(pages, doomed);
        } else if (parent.size() == 1) {
            eraseIndices(pages[parent[0]]->layerList, doomed);
        } else {
            // The parent was reachable when its child was recorded, and deeper parents come first,
            // so it has neither moved nor gone yet.
            eraseIndices(document.pageLayerAt(parent)->layerList, doomed);
        }
    }
    // Paths waiting in the deferred lists were written against the old positions, so they are
    // adjusted with the same list of deleted paths, before receivers of the signals can run.
    for (IndexPathList* list : deferredLists()) {
        *list = Utility::adjustPathsForDeletions(existing, *list);
    }

    if (recorded.empty()) {
        return;
    }
    const auto bus = messageController.lock();
    // Reversed order announces {0,1,2} before {0,1}, so each path still resolves for a receiver
    // that applies the deletions one at a time.
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
        if (it->path.size() == 1) {
            bus->pageChanged(it->key, it->path[0], Message::ChangeAction::Deleted);
        } else {
            bus->pageLayerChanged(it->key, it->path, Message::ChangeAction::Deleted);
        }
    }
}

// ---- Pruning ----------------------------------------------------------------------------

template <typename Backend>
void DocumentController<Backend>::pruneMaterialLayersAt(const IndexPathList& paths) {
    // The keys have to be read first, since the nodes holding them are destroyed by the deletion.
    KeySet keys = collectImageKeysAt(paths);
    deleteMaterialLayersAt(paths);
    // Asked only after the deletion, when the dependency index no longer counts the removed
    // materials. An image still used by another material or directly by a page layer is kept.
    std::erase_if(keys, [this](Hash::Key key) {
        return !Detail::usersOf(dependencyIndex.materialsByImage, key).empty() ||
               !Detail::usersOf(dependencyIndex.pageLayersByImage, key).empty();
    });
    if (keys.empty()) {
        return;
    }
    std::vector<std::size_t> indexes;
    // Keys are turned into list positions only now, as deleteImagesAt works on positions.
    for (const auto& [key, index] : keyIndex.imageIndexesOf(document, keys)) {
        indexes.push_back(index);
    }
    std::sort(indexes.begin(), indexes.end());
    deleteImagesAt(indexes);
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
// The template bodies live in this source file, so other files can link only to the members
// instantiated here for the default backend; a new public edit needs its own line.
template DefaultController::KeySet DefaultController::collectImageKeysAt(const IndexPathList&) const;
template Locator::IndexPathList DefaultController::collectDeletableMaterialLayerPathsAt(const IndexPathList&) const;
template void DefaultController::deleteImagesAt(const std::vector<std::size_t>&);
template void DefaultController::deleteMaterialLayersAt(const IndexPathList&);
template void DefaultController::deletePageLayersAt(const IndexPathList&);
template void DefaultController::pruneMaterialLayersAt(const IndexPathList&);

} // namespace TarvoCore::Graphics::Document
