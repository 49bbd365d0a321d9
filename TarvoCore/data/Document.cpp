/*
 * Resolves index paths against the page and material trees and, in the other direction, finds the
 * path of a layer from its key. The first index picks the page or material, each further index
 * picks a child in the layer list reached so far, and an out-of-range index or an empty entry ends
 * the walk. The insertion checks treat the last index differently: it names a gap, so it may equal
 * the list's size. The path-returning insertion members defer to the free boolean checks, so both
 * give the same answer.
 */
#include "TarvoCore/data/Document.hpp"

#include "TarvoCore/data/DocumentInsertable.hpp"

namespace TarvoCore::Data {

namespace {

// The page at `index`, or null when out of range or empty.
template <typename D>
auto* pageAt(D& document, std::size_t index) noexcept {
    return index < document.pageList.size() ? document.pageList[index].get() : nullptr;
}

// Walks the indices after the first and before entry `end` from the page
// down; null on any miss, and when there is nothing to walk.
PageLayer* walkLayersTo(const Page& page, const IndexPath& path, std::size_t end) noexcept {
    // `list` is the list the next index selects from: the page's own at first, then that of the
    // layer just reached.
    const Array<Memory::ClonePtr<PageLayer>>* list = &page.layerList;
    PageLayer* layer = nullptr;
    // Level 0 is the page's index, already used by the caller. With path {0, 2, 1}, end 3 goes
    // through layer 2 to its child 1, while end 2 stops at layer 2, the parent.
    for (std::size_t level = 1; level < end; ++level) {
        const std::size_t index = path[level];
        if (index >= list->size()) {
            return nullptr;
        }
        layer = (*list)[index].get();
        if (layer == nullptr) {
            return nullptr;
        }
        list = &layer->layerList;
    }
    return layer;
}

// Walks the indices after the first from the page down; null on any miss.
PageLayer* walkLayers(const Page& page, const IndexPath& path) noexcept {
    return walkLayersTo(page, path, path.size());
}

bool findLayer(const Array<Memory::ClonePtr<PageLayer>>& list, Hash::Key key, IndexPath& path) {
    for (std::size_t index = 0; index < list.size(); ++index) {
        const PageLayer* layer = list[index].get();
        if (layer == nullptr) {
            continue;
        }
        // Pushed before descending, so a match at any depth leaves the whole route in `path`;
        // popped after a failed subtree, so a false return leaves `path` as it came in.
        path.push_back(index);
        if (layer->key == key || findLayer(layer->layerList, key, path)) {
            return true;
        }
        path.pop_back();
    }
    return false;
}

} // namespace

const PageLayer* Document::pageLayerAt(const IndexPath& path) const noexcept {
    // Must come before path[0] is read, which an empty path does not have; a single index names a
    // page, not a layer.
    if (path.size() < 2) {
        return nullptr;
    }
    const Page* page = pageAt(*this, path[0]);
    return page ? walkLayers(*page, path) : nullptr;
}

PageLayer* Document::pageLayerAt(const IndexPath& path) noexcept {
    return const_cast<PageLayer*>(static_cast<const Document&>(*this).pageLayerAt(path));
}

const MaterialLayer* Document::materialLayerAt(const IndexPath& path) const noexcept {
    if (path.size() != 2 || path[0] >= materialList.size()) {
        return nullptr;
    }
    const Material* material = materialList[path[0]].get();
    if (material == nullptr || path[1] >= material->layerList.size()) {
        return nullptr;
    }
    return material->layerList[path[1]].get();
}

MaterialLayer* Document::materialLayerAt(const IndexPath& path) noexcept {
    return const_cast<MaterialLayer*>(static_cast<const Document&>(*this).materialLayerAt(path));
}

PageLayerSequence Document::pageLayerSequenceAt(const IndexPath& path) const {
    PageLayerSequence sequence;
    if (path.empty()) {
        return sequence;
    }
    const Page* page = pageAt(*this, path[0]);
    if (page == nullptr) {
        return sequence;
    }
    const Array<Memory::ClonePtr<PageLayer>>* list = &page->layerList;
    // Collected apart from `sequence`, so a miss halfway returns the untouched default and not a
    // partial chain.
    std::vector<const PageLayer*> layers;
    layers.reserve(path.size() - 1);
    for (std::size_t level = 1; level < path.size(); ++level) {
        const std::size_t index = path[level];
        if (index >= list->size() || !(*list)[index]) {
            return sequence;
        }
        const PageLayer* layer = (*list)[index].get();
        layers.push_back(layer);
        list = &layer->layerList;
    }
    sequence.page = page;
    sequence.layers = std::move(layers);
    return sequence;
}

bool isInsertablePageLayerPath(const Document& document, const IndexPath& path) noexcept {
    switch (path.size()) {
    case 0:
        return false;
    case 1:
        // With three pages, 0 to 3 are accepted, 3 meaning append, and 4 is refused.
        return path[0] <= document.pageList.size();
    case 2: {
        const Page* page = pageAt(document, path[0]);
        return page != nullptr && path[1] <= page->layerList.size();
    }
    default: {
        // The parent is walked to on the path itself, not on a copy without
        // its last index.
        const Page* page = pageAt(document, path[0]);
        const PageLayer* parent = page != nullptr ? walkLayersTo(*page, path, path.size() - 1) : nullptr;
        // For {0, 2, 0} the parent is layer 2 of page 0; index 0 is accepted even when that layer
        // has no children yet, unless its content is an include.
        return parent != nullptr && !isInclude(parent->content) && path.back() <= parent->layerList.size();
    }
    }
}

bool isInsertableMaterialLayerPath(const Document& document, const IndexPath& path) noexcept {
    if (path.size() == 1) {
        return path[0] <= document.materialList.size();
    }
    if (path.size() == 2) {
        if (path[0] >= document.materialList.size()) {
            return false;
        }
        const Material* material = document.materialList[path[0]].get();
        return material != nullptr && path[1] <= material->layerList.size();
    }
    return false;
}

IndexPath Document::insertablePageLayerPathAt(const IndexPath& path) const {
    // Returning an empty path for a refusal is unambiguous, since an empty path is itself refused.
    return isInsertablePageLayerPath(*this, path) ? path : IndexPath{};
}

IndexPath Document::insertableMaterialLayerPathAt(const IndexPath& path) const {
    return isInsertableMaterialLayerPath(*this, path) ? path : IndexPath{};
}

IndexPath Document::indexPathOf(const PageLayer& layer, std::size_t pageIndex) const {
    const Page* page = pageAt(*this, pageIndex);
    if (page == nullptr) {
        return {};
    }
    IndexPath path{pageIndex};
    // Matches by key and not by address, so a copy that kept its key finds the layer in this
    // document.
    if (findLayer(page->layerList, layer.key, path)) {
        return path;
    }
    return {};
}

} // namespace TarvoCore::Data
