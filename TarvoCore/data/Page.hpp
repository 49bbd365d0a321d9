#pragma once
// Pages and page layers: the visible content of a document. A page holds an
// ordered tree of page layers; every layer has a layer list of its own,
// whatever its content kind.
//
//   Data::Page& page = document.pageList.append();
//   Data::PageLayer& layer = page.layerList.append();   // a group, identity transform
//   layer.content = Data::PageRectangleShape{};
//   layer.transform.scale.x = Data::makeExpression(200.0);
//   layer.layerList.append().name = "child";            // the tree below a layer
//
// The tree is addressed by index paths (page, layer, child, ...); see
// Document for the accessors and DocumentKeyIndex for lookups by key.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/LayerAttributes.hpp"
#include "TarvoCore/data/LayerCompositing.hpp"
#include "TarvoCore/data/LayerTransform.hpp"
#include "TarvoCore/data/Node.hpp"
#include "TarvoCore/data/PageLayerContent.hpp"

#include <string>

namespace TarvoCore::Data {

struct PageLayer {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    bool hidden = false;
    bool locked = false;
    bool expanded = false;
    LayerTransform transform{};
    LayerCompositing compositing{};
    LayerBuilding building{};
    LayerClipping clipping{};
    PageLayerContentVariant content{};
    Array<Memory::ClonePtr<PageLayer>> layerList{};
};
TARVO_DESCRIBE(PageLayer, name, hidden, locked, expanded, transform, compositing, building, clipping, content,
               layerList)

// A top-level node of the page tree; it has no transform, compositing or
// content of its own.
struct Page {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    LayerBuilding building{};
    LayerClipping clipping{};
    Array<Memory::ClonePtr<PageLayer>> layerList{};
};
TARVO_DESCRIBE(Page, name, building, clipping, layerList)

} // namespace TarvoCore::Data
