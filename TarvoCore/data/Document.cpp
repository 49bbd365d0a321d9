#include "TarvoCore/data/Document.hpp"

namespace TarvoCore::Data {

namespace {

// The page at `index`, or null when out of range or empty.
template <typename D>
auto* pageAt(D& document, std::size_t index) noexcept {
    return index < document.pageList.size() ? document.pageList[index].get() : nullptr;
}

// Walks the indices after the first from the page down; null on any miss.
PageLayer* walkLayers(const Page& page, const IndexPath& path) noexcept {
    const Array<Memory::ClonePtr<PageLayer>>* list = &page.layerList;
    PageLayer* layer = nullptr;
    for (std::size_t level = 1; level < path.size(); ++level) {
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

bool findLayer(const Array<Memory::ClonePtr<PageLayer>>& list, Hash::Key key, IndexPath& path) {
    for (std::size_t index = 0; index < list.size(); ++index) {
        const PageLayer* layer = list[index].get();
        if (layer == nullptr) {
            continue;
        }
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

IndexPath Document::insertablePageLayerPathAt(const IndexPath& path) const {
    switch (path.size()) {
    case 0:
        return {};
    case 1:
        return path[0] <= pageList.size() ? path : IndexPath{};
    case 2: {
        const Page* page = pageAt(*this, path[0]);
        return page != nullptr && path[1] <= page->layerList.size() ? path : IndexPath{};
    }
    default: {
        const IndexPath parentPath(path.begin(), path.end() - 1);
        const PageLayer* parent = pageLayerAt(parentPath);
        if (parent == nullptr || isInclude(parent->content) || path.back() > parent->layerList.size()) {
            return {};
        }
        return path;
    }
    }
}

IndexPath Document::insertableMaterialLayerPathAt(const IndexPath& path) const {
    if (path.size() == 1) {
        return path[0] <= materialList.size() ? path : IndexPath{};
    }
    if (path.size() == 2) {
        if (path[0] >= materialList.size()) {
            return {};
        }
        const Material* material = materialList[path[0]].get();
        return material != nullptr && path[1] <= material->layerList.size() ? path : IndexPath{};
    }
    return {};
}

IndexPath Document::indexPathOf(const PageLayer& layer, std::size_t pageIndex) const {
    const Page* page = pageAt(*this, pageIndex);
    if (page == nullptr) {
        return {};
    }
    IndexPath path{pageIndex};
    if (findLayer(page->layerList, layer.key, path)) {
        return path;
    }
    return {};
}

} // namespace TarvoCore::Data
