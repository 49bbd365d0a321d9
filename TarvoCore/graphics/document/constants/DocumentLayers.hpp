#pragma once
// A read-only index of a document's page layers: any layer by its key, and
// the document-include layers (with a path) in document order.
//
//   auto layers = Graphics::Document::DocumentLayers::of(document);
//   const Data::PageLayer* layer = layers.pageLayer(key);     // null when unknown
//   for (Hash::Key include : layers.includes) { ... }
//
// Pointers refer into the document: the index is valid while that document
// lives unchanged. Copies share one map. Failure contract: `of` fails only by
// allocation; `pageLayer` never fails.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/foundation/HashKey.hpp"

#include <functional>
#include <vector>

namespace TarvoCore::Graphics::Document {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;

struct DocumentLayers {
    std::function<const Data::PageLayer*(Hash::Key)> pageLayer{};
    std::vector<Hash::Key> includes{};

    // Walks every page, parents before children; a later layer with the same
    // key replaces an earlier one in the map.
    [[nodiscard]] static DocumentLayers of(const Data::Document& document);
};

} // namespace TarvoCore::Graphics::Document
