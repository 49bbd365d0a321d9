#pragma once
// Whether a document takes a new page, page layer, material or material
// layer at a path, answered without copying the path: the same answers as
// Document::insertablePageLayerPathAt and insertableMaterialLayerPathAt
// (true exactly when they give the path back), for editors that check
// before every insertion.
//
//   if (Data::isInsertablePageLayerPath(document, {0, 2, 0})) { ... }
//
// Failure contract: never throws; a bad path answers false.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"

namespace TarvoCore::Data {

// A new page (one index) or page layer may be inserted at the path (an
// index equal to a list's size appends); nothing goes beneath a document
// or image include.
[[nodiscard]] bool isInsertablePageLayerPath(const Document& document, const IndexPath& path) noexcept;

// A new material (one index) or material layer (two indices) may be
// inserted at the path.
[[nodiscard]] bool isInsertableMaterialLayerPath(const Document& document, const IndexPath& path) noexcept;

} // namespace TarvoCore::Data
