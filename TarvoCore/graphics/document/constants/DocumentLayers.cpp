/*
 * Walks the layer tree of each page once, depth first, and turns it into a lookup by key plus a
 * list of include layer keys.
 */
#include "TarvoCore/graphics/document/constants/DocumentLayers.hpp"

#include <memory>
#include <unordered_map>
#include <variant>

namespace TarvoCore::Graphics::Document {

namespace {

using LayerMap = std::unordered_map<Hash::Key, const Data::PageLayer*>;

void indexLayers(const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& list, LayerMap& map,
                 std::vector<Hash::Key>& includes) {
    for (const auto& item : list) {
        if (!item) {
            continue;
        }
        const Data::PageLayer& layer = *item;
        // The map stores addresses of layers, not copies. The entry is made before the nested
        // layers are visited, so a nested layer with the same key wins.
        map.insert_or_assign(layer.key, &layer);
        // Includes without a path are left out of the list but can still be found by key.
        if (const auto* include = std::get_if<Data::PageTarvoInclude>(&layer.content); include && !include->path.empty()) {
            includes.push_back(layer.key);
        }
        indexLayers(layer.layerList, map, includes);
    }
}

} // namespace

DocumentLayers DocumentLayers::of(const Data::Document& document) {
    auto map = std::make_shared<LayerMap>();
    map->max_load_factor(1.0f);
    DocumentLayers result;
    for (const auto& page : document.pageList) {
        if (page) {
            indexLayers(page->layerList, *map, result.includes);
        }
    }
    result.pageLayer = [map = std::shared_ptr<const LayerMap>(std::move(map))](Hash::Key key) -> const Data::PageLayer* {
        const auto found = map->find(key);
        return found == map->end() ? nullptr : found->second;
    };
    return result;
}

} // namespace TarvoCore::Graphics::Document
