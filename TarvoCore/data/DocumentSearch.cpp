#include "TarvoCore/data/DocumentSearch.hpp"

#include <variant>

namespace TarvoCore::Foundation::Hash {

std::unordered_set<Key> operator+(const std::unordered_set<Key>& a, const std::unordered_set<Key>& b) {
    std::unordered_set<Key> result;
    result.max_load_factor(1.0f);
    result.reserve(a.size() + b.size());
    result.insert(a.begin(), a.end());
    result.insert(b.begin(), b.end());
    return result;
}

} // namespace TarvoCore::Foundation::Hash

namespace TarvoCore::Action::Detail {

template <typename List>
const KeySearchVisitor::KeySet& KeySearchVisitor::findIn(const List& list) {
    keys_.clear();
    (*this)(list);
    keys_.erase(Hash::Key{});
    return keys_;
}

const KeySearchVisitor::KeySet& KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages) {
    return findIn(pages);
}

const KeySearchVisitor::KeySet&
KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials) {
    return findIn(materials);
}

const KeySearchVisitor::KeySet&
KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers) {
    return findIn(layers);
}

const KeySearchVisitor::KeySet&
KeySearchVisitor::find(const Data::Array<Data::Memory::ClonePtr<Data::MaterialLayer>>& layers) {
    return findIn(layers);
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages) {
    for (const auto& page : pages) {
        if (page) {
            (*this)(*page);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers) {
    for (const auto& layer : layers) {
        if (layer) {
            (*this)(*layer);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials) {
    for (const auto& material : materials) {
        if (material) {
            (*this)(*material);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Array<Data::Memory::ClonePtr<Data::MaterialLayer>>& layers) {
    for (const auto& layer : layers) {
        if (layer) {
            (*this)(*layer);
        }
    }
}

void KeySearchVisitor::operator()(const Data::Page& page) {
    (*this)(page.building);
    (*this)(page.layerList);
}

void KeySearchVisitor::operator()(const Data::PageLayer& layer) {
    (*this)(layer.building);
    (*this)(layer.content);
    (*this)(layer.layerList);
}

void KeySearchVisitor::operator()(const Data::LayerBuilding& building) { keys_.insert(building.buildGroupKey); }

void KeySearchVisitor::operator()(const Data::PageLayerContentVariant& content) {
    std::visit([this](const auto& kind) { (*this)(kind); }, content);
}

void KeySearchVisitor::operator()(const Data::PageVectorGroup& group) { keys_.insert(group.materialKey); }

void KeySearchVisitor::operator()(const Data::PageIrradianceLight& light) { keys_.insert(light.imageKey); }

void KeySearchVisitor::operator()(const Data::Material& material) { (*this)(material.layerList); }

void KeySearchVisitor::operator()(const Data::MaterialLayer& layer) { (*this)(layer.content); }

void KeySearchVisitor::operator()(const Data::MaterialLayerContentVariant& content) {
    std::visit([this](const auto& kind) { (*this)(kind); }, content);
}

void KeySearchVisitor::operator()(const Data::MaterialImageGenerator& generator) {
    keys_.insert(generator.imageKey);
}

void KeySearchVisitor::operator()(const Data::MaterialCategory& category) {
    for (const auto& material : category.materialList) {
        if (material) {
            (*this)(*material);
        }
    }
}

} // namespace TarvoCore::Action::Detail
