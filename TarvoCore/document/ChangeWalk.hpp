#pragma once
// The walk that renaming and conversion share: copies of a document's pages,
// page layers and material layers are visited in document order, and every
// copy whose visit counted something becomes a change record (modify).
//
// A Visitor provides
//   std::size_t count() const;                  // grows when the visit changes something
//   void page(Data::Page& copy);                 // the page's own fields, not its layers
//   void layer(Data::PageLayer& copy);           // the layer's own fields and content
//   void materialLayer(Data::MaterialLayer& copy);
//
// Pages give PageChange records (index: position), page layers
// PageLayerChange records (index path; parent key 0) before those of their
// children, whose copies hold the children as the document has them;
// material layers give MaterialLayerChange records ((material, layer); parent
// key 0). The document itself is only read.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/DocumentChange.hpp"

#include <cstddef>
#include <utility>

namespace TarvoCore::Action::Detail {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Support = TarvoCore::Graphics::Interaction::Support;
using Support::ChangeList;

// The fields both walks visit: a page's clipping; a page layer's transform,
// compositing, clipping and content (not its name, flags or building); a
// material layer's transform, compositing, masking and content.
template <typename Visitor>
void visitPageFields(Visitor& visitor, Data::Page& page) {
    visitor(page.clipping);
}

template <typename Visitor>
void visitLayerFields(Visitor& visitor, Data::PageLayer& layer) {
    visitor(layer.transform);
    visitor(layer.compositing);
    visitor(layer.clipping);
    visitor(layer.content);
}

template <typename Visitor>
void visitMaterialLayerFields(Visitor& visitor, Data::MaterialLayer& layer) {
    visitor(layer.transform);
    visitor(layer.compositing);
    visitor(layer.masking);
    visitor(layer.content);
}

template <typename Visitor>
void collectLayerChanges(Visitor& visitor, Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& layers,
                         const Data::IndexPath& parent, ChangeList& changes) {
    for (std::size_t k = 0; k < layers.size(); ++k) {
        if (!layers[k]) {
            continue;
        }
        Data::PageLayer& layer = *layers[k];
        Data::IndexPath path = parent;
        path.push_back(k);
        const std::size_t before = visitor.count();
        visitor.layer(layer);
        if (visitor.count() == before) {
            collectLayerChanges(visitor, layer.layerList, path, changes);
            continue;
        }
        Support::PageLayerChange change{
            .index = path, .action = Support::ChangeAction::Modify, .key = layer.key, .parentKey = {}};
        if (layer.layerList.empty()) {
            // The working copy of a leaf is not needed again.
            change.layer = std::move(layer);
            changes.emplace_back(std::move(change));
        } else {
            change.layer = layer;
            changes.emplace_back(std::move(change));
            collectLayerChanges(visitor, layer.layerList, path, changes);
        }
    }
}

template <typename Visitor>
[[nodiscard]] ChangeList collectDocumentChanges(Visitor& visitor, const Data::Document& document) {
    ChangeList changes;
    for (std::size_t i = 0; i < document.pageList.size(); ++i) {
        if (!document.pageList[i]) {
            continue;
        }
        Data::Page page = *document.pageList[i];
        const std::size_t before = visitor.count();
        visitor.page(page);
        if (visitor.count() != before) {
            changes.emplace_back(Support::PageChange{
                .page = page, .index = i, .action = Support::ChangeAction::Modify, .key = page.key});
        }
        collectLayerChanges(visitor, page.layerList, Data::IndexPath{i}, changes);
    }
    for (std::size_t i = 0; i < document.materialList.size(); ++i) {
        if (!document.materialList[i]) {
            continue;
        }
        const Data::Material& material = *document.materialList[i];
        for (std::size_t j = 0; j < material.layerList.size(); ++j) {
            if (!material.layerList[j]) {
                continue;
            }
            Data::MaterialLayer layer = *material.layerList[j];
            const std::size_t before = visitor.count();
            visitor.materialLayer(layer);
            if (visitor.count() != before) {
                const Hash::Key key = layer.key;
                changes.emplace_back(Support::MaterialLayerChange{.layer = std::move(layer),
                                                                  .index = Data::IndexPath{i, j},
                                                                  .action = Support::ChangeAction::Modify,
                                                                  .key = key,
                                                                  .parentKey = {}});
            }
        }
    }
    return changes;
}

} // namespace TarvoCore::Action::Detail
