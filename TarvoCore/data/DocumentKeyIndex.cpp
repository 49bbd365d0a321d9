/*
 * Answers key lookups from three cached maps, for the page tree, the material tree and the image
 * list, and treats each entry as a hint that the document must confirm. A query checks the entry,
 * rebuilds the map concerned when the entry is missing or stale, and checks again; a set query
 * shares one rebuild among its keys. The note functions avoid that rebuild by writing entries for
 * a freshly placed subtree. Since stale entries are caught on reading, removals and moves need not
 * be reported here.
 */
#include "TarvoCore/data/DocumentKeyIndex.hpp"

#include <utility>

namespace TarvoCore::Data {

namespace {

// `path` is shared scratch space: on entry it holds the path of the list's owner, and each pop
// restores that before the next sibling.
void indexLayers(const Array<Memory::ClonePtr<PageLayer>>& list, IndexPath& path,
                 DocumentKeyIndex::PathMap& map) {
    for (std::size_t index = 0; index < list.size(); ++index) {
        const PageLayer* layer = list[index].get();
        if (layer == nullptr) {
            continue;
        }
        path.push_back(index);
        // try_emplace keeps an entry that is already there, so of two layers with one key the
        // earlier in walking order wins. The layer is entered before its children for the same
        // reason.
        map.try_emplace(layer->key, path);
        indexLayers(layer->layerList, path, map);
        path.pop_back();
    }
}

// The cached path of a top-level entry (a page or a material) or of a
// layer under one, when it still leads to the key, else null; the path is
// not copied.
template <typename List, typename LayerAt>
const IndexPath* entryOf(const DocumentKeyIndex::PathMap& map, const List& list, Hash::Key key, LayerAt layerAt) {
    const auto found = map.find(key);
    if (found == map.end()) {
        return nullptr;
    }
    // Refers into the map, and so does the returned pointer; the path has to be copied out before
    // a rebuild replaces the map.
    const IndexPath& path = found->second;
    if (path.size() == 1) {
        const std::size_t i = path[0];
        // A position that still exists is not proof enough. If a page cached at {1} moves to {2}
        // because another was inserted in front, {1} now leads to a different key, so the entry is
        // refused and the caller rebuilds.
        if (i < list.size() && list[i] && list[i]->key == key) {
            return &path;
        }
        return nullptr;
    }
    // The accessor checks every index again and gives null for a path that no longer resolves, so
    // a stale path is never followed out of range.
    const auto* layer = layerAt(path);
    return layer != nullptr && layer->key == key ? &path : nullptr;
}

const IndexPath* pageEntryOf(const DocumentKeyIndex::PathMap& map, const Document& document, Hash::Key key) {
    return entryOf(map, document.pageList, key, [&](const IndexPath& path) { return document.pageLayerAt(path); });
}

const IndexPath* materialEntryOf(const DocumentKeyIndex::PathMap& map, const Document& document, Hash::Key key) {
    return entryOf(map, document.materialList, key,
                   [&](const IndexPath& path) { return document.materialLayerAt(path); });
}

// Single lookup over one map: checked hit, else one rebuild and a second,
// final answer.
template <typename Result, typename Check, typename Rebuild>
std::optional<Result> lookUp(Hash::Key key, Check&& check, Rebuild&& rebuild) {
    // Answered before the map is consulted, so a zero key costs no rebuild. The page and material
    // rebuilds do not filter such keys out, and this test keeps them from being found.
    if (key == Hash::Key{}) {
        return std::nullopt;
    }
    if (std::optional<Result> hit = check(key)) {
        return hit;
    }
    rebuild();
    return check(key);
}

// Set lookup: every key checked; at most one rebuild for the whole call.
template <typename Map, typename Check, typename Rebuild>
Map lookUpAll(const DocumentKeyIndex::KeySet& keys, Check&& check, Rebuild&& rebuild) {
    Map result;
    // After one rebuild the map matches the document, so a further miss is final. Five keys of
    // which two are absent cost one rebuild and give three results; if all five check at once,
    // there is none.
    bool rebuilt = false;
    for (const Hash::Key key : keys) {
        if (key == Hash::Key{}) {
            continue;
        }
        auto hit = check(key);
        if (!hit && !rebuilt) {
            rebuild();
            rebuilt = true;
            hit = check(key);
        }
        if (hit) {
            result.emplace(key, std::move(*hit));
        }
    }
    return result;
}

} // namespace

void DocumentKeyIndex::rebuildPages(const Document& document) {
    ++pageRebuilds;
    // Filled locally and moved in at the end, so running out of memory midway leaves the old map
    // in place, though the rebuild is already counted.
    PathMap map;
    IndexPath path;
    for (std::size_t p = 0; p < document.pageList.size(); ++p) {
        const Page* page = document.pageList[p].get();
        if (page == nullptr) {
            continue;
        }
        // Starts again from the page's single index, on which indexLayers stacks the layer
        // indices.
        path.assign(1, p);
        map.try_emplace(page->key, path);
        indexLayers(page->layerList, path, map);
    }
    pagePaths = std::move(map);
}

void DocumentKeyIndex::rebuildMaterials(const Document& document) {
    ++materialRebuilds;
    PathMap map;
    for (std::size_t m = 0; m < document.materialList.size(); ++m) {
        const Material* material = document.materialList[m].get();
        if (material == nullptr) {
            continue;
        }
        map.try_emplace(material->key, IndexPath{m});
        // Material layers are one level deep here, so a plain loop is enough and no path exceeds
        // the two indices that materialLayerAt requires.
        for (std::size_t l = 0; l < material->layerList.size(); ++l) {
            const MaterialLayer* layer = material->layerList[l].get();
            if (layer != nullptr) {
                map.try_emplace(layer->key, IndexPath{m, l});
            }
        }
    }
    materialPaths = std::move(map);
}

void DocumentKeyIndex::rebuildImages(const Document& document) {
    ++imageRebuilds;
    IndexMap map;
    for (std::size_t i = 0; i < document.imageList.size(); ++i) {
        const ImageVariant* image = document.imageList[i].get();
        if (image == nullptr) {
            continue;
        }
        const Hash::Key key = keyOf(*image);
        // Images with a zero key are left out, as lookups never ask for it.
        if (key != Hash::Key{}) {
            map.try_emplace(key, i);
        }
    }
    imageIndexes = std::move(map);
}

std::optional<IndexPath> DocumentKeyIndex::checkedPage(const Document& document, Hash::Key key) const {
    if (const IndexPath* path = pageEntryOf(pagePaths, document, key)) {
        return *path;
    }
    return std::nullopt;
}

std::optional<IndexPath> DocumentKeyIndex::checkedMaterial(const Document& document, Hash::Key key) const {
    if (const IndexPath* path = materialEntryOf(materialPaths, document, key)) {
        return *path;
    }
    return std::nullopt;
}

std::optional<std::size_t> DocumentKeyIndex::checkedImage(const Document& document, Hash::Key key) const {
    const auto found = imageIndexes.find(key);
    if (found == imageIndexes.end()) {
        return std::nullopt;
    }
    const std::size_t i = found->second;
    // The range test comes first, then the test for an empty entry, and only then is the image
    // read for its key.
    if (i < document.imageList.size() && document.imageList[i] && keyOf(*document.imageList[i]) == key) {
        return i;
    }
    return std::nullopt;
}

void DocumentKeyIndex::notePagePathAt(const Document& document, const IndexPath& path) {
    // A lambda cannot name itself, so it receives itself as `self` in order to recurse. `at` is
    // extended and shortened in step with the descent, as in indexLayers.
    const auto note = [&](const auto& self, Hash::Key key, IndexPath& at, const Array<Memory::ClonePtr<PageLayer>>& list)
        -> void {
        // An entry that still checks is kept, so placing a duplicate does not displace the holder
        // already known. A stale entry has to be overwritten, which is why this uses
        // insert_or_assign and not try_emplace.
        if (key != Hash::Key{} && pageEntryOf(pagePaths, document, key) == nullptr) {
            pagePaths.insert_or_assign(key, at);
        }
        for (std::size_t index = 0; index < list.size(); ++index) {
            if (const PageLayer* layer = list[index].get()) {
                at.push_back(index);
                self(self, layer->key, at, layer->layerList);
                at.pop_back();
            }
        }
    };
    const auto noteFrom = [&](Hash::Key key, const Array<Memory::ClonePtr<PageLayer>>& list) {
        if (list.empty()) {
            // A leaf: its own path is all there is to note, without a copy
            // to walk down with.
            if (key != Hash::Key{} && pageEntryOf(pagePaths, document, key) == nullptr) {
                pagePaths.insert_or_assign(key, path);
            }
            return;
        }
        // A working copy, since the caller's path is const. Noting {0, 2} for a layer with two
        // leaf children records {0, 2}, {0, 2, 0} and {0, 2, 1}.
        IndexPath at = path;
        note(note, key, at, list);
    };
    // A path that leads nowhere notes nothing: a single index is tested here, and pageLayerAt
    // gives null for an empty or broken path.
    if (path.size() == 1) {
        if (path[0] < document.pageList.size() && document.pageList[path[0]]) {
            const Page& page = *document.pageList[path[0]];
            noteFrom(page.key, page.layerList);
        }
    } else if (const PageLayer* layer = document.pageLayerAt(path)) {
        noteFrom(layer->key, layer->layerList);
    }
}

void DocumentKeyIndex::noteMaterialAt(const Document& document, std::size_t index) {
    if (index >= document.materialList.size() || !document.materialList[index]) {
        return;
    }
    const Material& material = *document.materialList[index];
    // The path is made only for a key whose entry is missing or stale.
    const auto note = [&](Hash::Key key, const auto& pathOf) {
        if (key != Hash::Key{} && materialEntryOf(materialPaths, document, key) == nullptr) {
            materialPaths.insert_or_assign(key, pathOf());
        }
    };
    note(material.key, [index] { return IndexPath{index}; });
    for (std::size_t l = 0; l < material.layerList.size(); ++l) {
        if (const MaterialLayer* layer = material.layerList[l].get()) {
            note(layer->key, [index, l] { return IndexPath{index, l}; });
        }
    }
}

IndexPath DocumentKeyIndex::pagePathOf(const Document& document, Hash::Key key) {
    std::optional<IndexPath> path = lookUp<IndexPath>(
        key, [&](Hash::Key k) { return checkedPage(document, k); }, [&] { rebuildPages(document); });
    // An empty path can stand for "not found" because every stored path has at least one index.
    return path ? std::move(*path) : IndexPath{};
}

DocumentKeyIndex::PathMap DocumentKeyIndex::pagePathsOf(const Document& document, const KeySet& keys) {
    return lookUpAll<PathMap>(
        keys, [&](Hash::Key k) { return checkedPage(document, k); }, [&] { rebuildPages(document); });
}

IndexPath DocumentKeyIndex::materialPathOf(const Document& document, Hash::Key key) {
    std::optional<IndexPath> path = lookUp<IndexPath>(
        key, [&](Hash::Key k) { return checkedMaterial(document, k); }, [&] { rebuildMaterials(document); });
    return path ? std::move(*path) : IndexPath{};
}

DocumentKeyIndex::PathMap DocumentKeyIndex::materialPathsOf(const Document& document, const KeySet& keys) {
    return lookUpAll<PathMap>(
        keys, [&](Hash::Key k) { return checkedMaterial(document, k); }, [&] { rebuildMaterials(document); });
}

std::optional<std::size_t> DocumentKeyIndex::imageIndexOf(const Document& document, Hash::Key key) {
    // Returns an optional and not a bare number, since 0 is a valid image position.
    return lookUp<std::size_t>(
        key, [&](Hash::Key k) { return checkedImage(document, k); }, [&] { rebuildImages(document); });
}

DocumentKeyIndex::IndexMap DocumentKeyIndex::imageIndexesOf(const Document& document, const KeySet& keys) {
    return lookUpAll<IndexMap>(
        keys, [&](Hash::Key k) { return checkedImage(document, k); }, [&] { rebuildImages(document); });
}

} // namespace TarvoCore::Data
