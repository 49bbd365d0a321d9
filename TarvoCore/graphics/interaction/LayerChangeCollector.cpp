#include "TarvoCore/graphics/interaction/LayerChangeCollector.hpp"

namespace TarvoCore::Graphics::Interaction::Support::Detail {

bool IndexPathComparator::operator()(const IndexPath& recorded, const IndexPath& given) const noexcept {
    if (recorded == given) {
        return true;
    }
    return !given.empty() && given.size() < recorded.size() &&
           std::equal(given.begin(), given.end(), recorded.begin());
}

void eraseDescendant(Data::PageLayer& layer, const IndexPath& path, std::size_t start) {
    auto* list = &layer.layerList;
    for (std::size_t i = start; i < path.size(); ++i) {
        if (path[i] >= list->size()) {
            return;
        }
        if (i + 1 == path.size()) {
            Data::Detail::deleteItem(*list, path[i]);
            return;
        }
        list = &(*list)[path[i]]->layerList;
    }
}

void eraseDescendantFromItem(MaterialItem& item, const IndexPath& relative) {
    auto* material = std::get_if<0>(&item);
    if (material == nullptr || !material->has_value()) {
        return;
    }
    auto& layers = (*material)->layerList;
    if (relative.size() == 1 && relative.front() < layers.size()) {
        Data::Detail::deleteItem(layers, relative.front());
    }
}

void eraseDescendantFromItem(PageItem& item, const IndexPath& relative) {
    if (relative.empty()) {
        return;
    }
    if (auto* page = std::get_if<0>(&item); page != nullptr && page->has_value()) {
        auto& layers = (*page)->layerList;
        if (relative.front() >= layers.size()) {
            return;
        }
        if (relative.size() == 1) {
            Data::Detail::deleteItem(layers, relative.front());
        } else {
            eraseDescendant(*layers[relative.front()], relative, 1);
        }
    } else if (auto* layer = std::get_if<1>(&item); layer != nullptr && layer->has_value()) {
        eraseDescendant(**layer, relative, 0);
    }
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
