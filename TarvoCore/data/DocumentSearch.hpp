#pragma once
// Searches for the references between the elements of a document.
//
// The key search collects the keys that pages, page-layer trees and
// material-layer contents refer to: build groups (page and layer building),
// materials (vector groups) and images (irradiance lights, image
// generators). A material layer's output key, a filter's input key, an
// include's page key and a material's targets are not references it follows.
// Constants, images, build groups and build tasks refer to nothing.
//
//   Action::Detail::KeySearchVisitor search;
//   const auto& used = search.find(document.pageList);     // key 0 never in it
//   auto all = used + Action::Detail::KeySearchVisitor{}.find(document.materialList);
//   auto images = Data::selectArrayItems(document.imageList, all);
//
//   search(layer.layerList);   // adds without emptying (and may add key 0)
//
// The visitor is a plain value used on one thread. It recurses once per
// level of nested page layers; the file reader caps that nesting.
//
// Failure contract: a variant left without a value (valueless by exception)
// makes the search throw std::bad_variant_access; otherwise only allocation
// failures.

#include "TarvoCore/data/Document.hpp"

#include <unordered_set>

namespace TarvoCore::Foundation::Hash {

// The members of both sets; neither operand changes.
[[nodiscard]] std::unordered_set<Key> operator+(const std::unordered_set<Key>& a, const std::unordered_set<Key>& b);

} // namespace TarvoCore::Foundation::Hash

namespace TarvoCore::Action::Detail {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;

class KeySearchVisitor {
public:
    using KeySet = std::unordered_set<Hash::Key>;

    KeySearchVisitor() { keys_.max_load_factor(1.0f); }

    // Empties the set, adds the keys the list refers to, removes key 0.
    const KeySet& find(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages);
    const KeySet& find(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials);
    const KeySet& find(const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers);
    const KeySet& find(const Data::Array<Data::Memory::ClonePtr<Data::MaterialLayer>>& layers);

    // Add the keys of one element (and its descendants) without emptying.
    void operator()(const Data::Array<Data::Memory::ClonePtr<Data::Page>>& pages);
    void operator()(const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers);
    void operator()(const Data::Array<Data::Memory::ClonePtr<Data::Material>>& materials);
    void operator()(const Data::Array<Data::Memory::ClonePtr<Data::MaterialLayer>>& layers);
    void operator()(const Data::Page& page);
    void operator()(const Data::PageLayer& layer);
    void operator()(const Data::LayerBuilding& building);
    void operator()(const Data::PageLayerContentVariant& content);
    void operator()(const Data::PageVectorGroup& group);
    void operator()(const Data::PageIrradianceLight& light);
    void operator()(const Data::Material& material);
    void operator()(const Data::MaterialLayer& layer);
    void operator()(const Data::MaterialLayerContentVariant& content);
    void operator()(const Data::MaterialImageGenerator& generator);
    void operator()(const Data::MaterialCategory& category);

    // Every other element kind (the other contents, constants, images, build
    // groups, tasks, exports and formats) refers to nothing.
    template <typename T>
    void operator()(const T&) noexcept {}

    [[nodiscard]] const KeySet& keys() const noexcept { return keys_; }

private:
    template <typename List>
    const KeySet& findIn(const List& list);

    KeySet keys_{};
};

} // namespace TarvoCore::Action::Detail
