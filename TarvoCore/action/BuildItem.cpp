/*
 * Gathers build items and include keys by walking a document's layer trees depth first, and turns
 * output paths into file URIs. collectBuildItems gives each page a one-index path, which
 * collectLayerItems extends by one index per level; both leave it to makeBuildItem whether a node
 * yields an item. Results gather in a container handed down the recursion.
 */
#include "TarvoCore/action/BuildItem.hpp"

#include <utility>

namespace TarvoCore::Action {

namespace {

using LayerList = Data::Array<Foundation::Memory::ClonePtr<Data::PageLayer>>;

void collectLayerItems(const LayerList& layers, const IndexPath& parent, std::vector<BuildItem>& out) {
    for (std::size_t j = 0; j < layers.size(); ++j) {
        const auto& layer = layers[j];
        if (!layer || layer->hidden) {
            continue;
        }
        // A fresh copy for each layer keeps siblings apart: under parent {2}, slots 0 and 1 get
        // {2, 0} and {2, 1}.
        IndexPath path = parent;
        path.push_back(j);
        if (auto item = makeBuildItem(layer->building, layer->key, layer->name, path)) {
            out.push_back(std::move(*item));
        }
        collectLayerItems(layer->layerList, path, out);
    }
}

} // namespace

std::optional<BuildItem> makeBuildItem(const Data::LayerBuilding& building, Hash::Key key, const std::string& name,
                                       IndexPath path) {
    if (building.disabled || building.buildGroupKey == Hash::Key{}) {
        return std::nullopt;
    }
    return BuildItem{.indexPath = std::move(path),
                     .layerKey = key,
                     .name = name,
                     .fileName = building.fileName.empty() ? name : building.fileName,
                     .groupKey = building.buildGroupKey};
}

std::vector<BuildItem> collectBuildItems(const Data::Document& document) {
    std::vector<BuildItem> items;
    for (std::size_t i = 0; i < document.pageList.size(); ++i) {
        const auto& page = document.pageList[i];
        if (!page) {
            continue;
        }
        // The executor's includeKeysUnder takes a path of length 1 for a page, so layer paths must
        // be longer.
        const IndexPath path{i};
        if (auto item = makeBuildItem(page->building, page->key, page->name, path)) {
            items.push_back(std::move(*item));
        }
        collectLayerItems(page->layerList, path, items);
    }
    return items;
}

Locator::URI makeOutputURI(std::string_view path) {
    Locator::URI uri = Locator::URIFromFileSystemPath(path);
    if (uri.empty() || uri.hasScheme("file")) {
        return uri;
    }
    return Locator::URIFromEscapedString("file://" + uri.string());
}

// Only adds to the set, so keys the caller put in before stay.
void collectIncludeKeys(const LayerList& layers, std::unordered_set<Hash::Key>& out) {
    for (const auto& layer : layers) {
        if (!layer || layer->hidden) {
            continue;
        }
        if (std::holds_alternative<Data::PageTarvoInclude>(layer->content)) {
            out.insert(layer->key);
        }
        collectIncludeKeys(layer->layerList, out);
    }
}

} // namespace TarvoCore::Action
