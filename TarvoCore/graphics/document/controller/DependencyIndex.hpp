#pragma once
// Which page layers and materials use which materials, images, constant
// names and include locations, indexed both ways and kept current per
// element by the document controller's edits.
//
//   Graphics::Document::DependencyIndex index;
//   index.rebuild(document);
//   const auto& users = Graphics::Document::Detail::usersOf(index.pageLayersByMaterial, materialKey);
//   index.addPageLayer(layer, parentKey);      // after an edit of the layer
//   index.removePageLayerEntry(layer.key);     // after its deletion
//
// Constant names are folded (A to Z lowered). The index holds keys, names
// and URIs only, never pointers into the document. Reverse maps never keep
// an empty set. Unknown keys give the shared empty set; removing what is
// absent does nothing.
//
// Failure contract: only allocation failures, and the bad-variant-access
// error of a valueless variant in the document, escape.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace TarvoCore::Graphics::Document {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;

class DependencyIndex {
public:
    using KeySet = std::unordered_set<Hash::Key>;

    struct Uses {
        Hash::Key material{};
        KeySet images{};
        std::unordered_set<std::string> constants{};
        std::optional<Locator::URI> include{};
    };

    struct PageLayerEntry {
        Uses uses{};
        KeySet children{};
    };

    std::unordered_map<Hash::Key, PageLayerEntry> pageLayers{};
    std::unordered_map<Hash::Key, Uses> materials{};
    std::unordered_map<Hash::Key, KeySet> pageLayersByMaterial{};
    std::unordered_map<Hash::Key, KeySet> pageLayersByImage{};
    std::unordered_map<Hash::Key, KeySet> materialsByImage{};
    std::unordered_map<std::string, KeySet> pageLayersByConstant{};
    std::unordered_map<std::string, KeySet> materialsByConstant{};
    std::unordered_map<Locator::URI, KeySet> pageLayersByInclude{};

    // Empties every map, then indexes every material and every page.
    void rebuild(const Data::Document& document);

    void addMaterial(const Data::Material& material);
    void removeMaterial(Hash::Key key);

    // (Re)indexes the layer and its whole subtree; parent 0 for none.
    void addPageLayer(const Data::PageLayer& layer, Hash::Key parentKey);
    // Removes a page or page-layer entry and, recursively, its children's.
    void removePageLayerEntry(Hash::Key key);
    // What removePageLayerEntry(layer.key) then addPageLayer(layer, parentKey)
    // give, leaving the entries as they are when the layer and its subtree
    // still use what they hold and have the children they list.
    void refreshPageLayer(const Data::PageLayer& layer, Hash::Key parentKey);

    [[nodiscard]] const KeySet& pageLayersUsingInclude(const Locator::URI& uri) const;
};

namespace Detail {

// The set stored for the key, or a shared empty set.
template <typename Key>
[[nodiscard]] const DependencyIndex::KeySet& usersOf(const std::unordered_map<Key, DependencyIndex::KeySet>& map,
                                                     const Key& key) {
    static const DependencyIndex::KeySet empty{};
    const auto found = map.find(key);
    return found == map.end() ? empty : found->second;
}

// Removes the user from the used key's set, and the set when it empties.
template <typename Key>
void eraseUse(std::unordered_map<Key, DependencyIndex::KeySet>& map, const Key& used, Hash::Key user) {
    const auto found = map.find(used);
    if (found == map.end()) {
        return;
    }
    found->second.erase(user);
    if (found->second.empty()) {
        map.erase(found);
    }
}

// Records what the members of one layer use. The empty name may be
// recorded; the index removes it.
class UsesVisitor {
public:
    explicit UsesVisitor(DependencyIndex::Uses& uses) noexcept : uses_(uses) {}

    void visit(const Data::PageLayer& layer);
    void visit(const Data::MaterialLayer& layer);

private:
    DependencyIndex::Uses& uses_;
};

// The folded name of a constant of any kind.
[[nodiscard]] std::string nameOf(const Data::ConstantVariant& constant);

// Same kind and same value (names, visibility and sources are not compared).
[[nodiscard]] bool sameConstant(const Data::ConstantVariant& a, const Data::ConstantVariant& b);

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
