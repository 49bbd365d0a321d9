#pragma once
// A cache that turns keys of pages, page layers, materials, material layers
// and images into their positions in one document.
//
//   Data::DocumentKeyIndex index;                        // empty; holds no document
//   Data::IndexPath p = index.pagePathOf(document, layer.key);   // {page, i, j, ...} or {}
//   auto paths = index.pagePathsOf(document, keys);      // only the keys found
//   std::optional<std::size_t> i = index.imageIndexOf(document, imageKey);
//
// Every cached hit is checked against the document before it is used; a miss
// or a failed check rebuilds that map from the document and looks once more
// (a set query rebuilds at most once per call). So the index stays correct
// across any edit, and asking for a key the document does not hold rebuilds
// on every such query. Duplicate keys resolve to the first holder in page
// order, depth first, parent before children. The key 0 is never looked up.
//
// Not synchronised: queries change the cache, so one thread at a time.
// Failure contract: queries never throw except for exhausted memory.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/Node.hpp"

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace TarvoCore::Data {

class DocumentKeyIndex {
public:
    using KeySet = std::unordered_set<Hash::Key>;
    using PathMap = std::unordered_map<Hash::Key, IndexPath>;
    using IndexMap = std::unordered_map<Hash::Key, std::size_t>;

    DocumentKeyIndex() noexcept = default;

    // The path of a page (one index) or page layer (two or more); empty when
    // the document holds no such key.
    [[nodiscard]] IndexPath pagePathOf(const Document& document, Hash::Key key);
    [[nodiscard]] PathMap pagePathsOf(const Document& document, const KeySet& keys);

    // The path of a material (one index) or material layer (two indices).
    [[nodiscard]] IndexPath materialPathOf(const Document& document, Hash::Key key);
    [[nodiscard]] PathMap materialPathsOf(const Document& document, const KeySet& keys);

    // The index of an image in the image list.
    [[nodiscard]] std::optional<std::size_t> imageIndexOf(const Document& document, Hash::Key key);
    [[nodiscard]] IndexMap imageIndexesOf(const Document& document, const KeySet& keys);

    // Remembers where the page layer at `path` and what lies inside it are
    // (a page's path, a single index, takes the page and its layers), and
    // the material at `index` with its layers, as a rebuild would find them:
    // for the editor that has just placed them, so that looking them up
    // needs no rebuild. A key whose entry still checks keeps it; nothing
    // else changes.
    void notePagePathAt(const Document& document, const IndexPath& path);
    void noteMaterialAt(const Document& document, std::size_t index);

    // How many times each map has been rebuilt (for tests and statistics).
    [[nodiscard]] std::size_t pageRebuildCount() const noexcept { return pageRebuilds; }
    [[nodiscard]] std::size_t materialRebuildCount() const noexcept { return materialRebuilds; }
    [[nodiscard]] std::size_t imageRebuildCount() const noexcept { return imageRebuilds; }

private:
    void rebuildPages(const Document& document);
    void rebuildMaterials(const Document& document);
    void rebuildImages(const Document& document);

    [[nodiscard]] std::optional<IndexPath> checkedPage(const Document& document, Hash::Key key) const;
    [[nodiscard]] std::optional<IndexPath> checkedMaterial(const Document& document, Hash::Key key) const;
    [[nodiscard]] std::optional<std::size_t> checkedImage(const Document& document, Hash::Key key) const;

    PathMap pagePaths{};
    PathMap materialPaths{};
    IndexMap imageIndexes{};
    std::size_t pageRebuilds = 0;
    std::size_t materialRebuilds = 0;
    std::size_t imageRebuilds = 0;
};

} // namespace TarvoCore::Data
