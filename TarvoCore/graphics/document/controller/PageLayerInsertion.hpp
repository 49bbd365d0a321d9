#pragma once
// The page-layer insertion of the document controller, for its editors
// that build the new layer straight into its shared slot:
//
//   auto layer = Foundation::Memory::ClonePtr<Data::PageLayer>::make(...);
//   Detail::insertPageLayerInto(controller, path, std::move(layer));
//
// insertPageLayerAt is this after its check of the path and one move of the
// layer into a slot; the rest (nodes, indexes, deferred lists, the signal)
// is the same code, so both ways leave the same state.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

namespace TarvoCore::Graphics::Document::Detail {

// Inserts the layer at the path, which the caller has found insertable
// (Data::isInsertablePageLayerPath), and sends pageLayerChanged.
template <typename Backend>
void insertPageLayerInto(DocumentController<Backend>& controller, const Foundation::Locator::IndexPath& path,
                         Foundation::Memory::ClonePtr<Data::PageLayer>&& layer);

extern template void insertPageLayerInto<Foundation::GPU::DefaultBackend>(
    DocumentController<Foundation::GPU::DefaultBackend>&, const Foundation::Locator::IndexPath&,
    Foundation::Memory::ClonePtr<Data::PageLayer>&&);

} // namespace TarvoCore::Graphics::Document::Detail
