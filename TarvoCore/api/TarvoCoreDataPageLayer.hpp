#pragma once
// One node of a page's layer tree: its name, flags, building attribute and
// child layers, viewed live.
//
//   auto layer = TarvoCoreDataPageLayer::init();        // a group with no children
//   layer->setName("Logo");  layer->setHidden(true);
//   layer->building()->setFileName("logo");             // the same object on every read
//   layer->setLayers({child1, child2});                 // shares the children's elements
//   layer->layers();                                    // child1, child2 themselves
//
// The compositing, clipping and content members and the content
// factories are not offered by this class yet.
//
// A layer never holds itself: a list that would put the receiver into its
// own subtree is refused, since every later walk of the tree (copy, save,
// render) would never end.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); setLayers throws
// the unwrap failure naming TarvoCoreDataUnwrapPageLayerListItem for an
// object of another class, and std::invalid_argument "A page layer cannot
// hold itself" for a list whose subtrees hold the receiver, leaving the list
// as it was either way.

#include "TarvoCore/api/TarvoCoreDataLayerBuilding.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerTransform.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/Page.hpp"

#include <stdexcept>

class TarvoCoreDataPageLayer final : public TarvoCoreDataWrapper<TarvoCoreDataPageLayer, TarvoCore::Data::PageLayer> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageLayer";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] TarvoCoreString name() const;
    void setName(const TarvoCoreString& name);
    [[nodiscard]] bool isHidden() const;
    void setHidden(bool hidden);
    [[nodiscard]] bool isLocked() const;
    void setLocked(bool locked);
    [[nodiscard]] bool isExpanded() const;
    void setExpanded(bool expanded);

    [[nodiscard]] std::shared_ptr<TarvoCoreDataLayerTransform> transform();
    void setTransform(const std::shared_ptr<TarvoCoreDataLayerTransform>& transform);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataLayerBuilding> building();
    void setBuilding(const std::shared_ptr<TarvoCoreDataLayerBuilding>& building);

    [[nodiscard]] TarvoCoreArray<TarvoCoreDataPageLayer> layers();
    template <typename Object>
    void setLayers(const TarvoCoreArray<Object>& layers);
};

// The element of a page-layer object given to a list setter.
[[nodiscard]] std::shared_ptr<TarvoCore::Data::PageLayer> TarvoCoreDataUnwrapPageLayerListItem(const TarvoCoreObject* object);

// Whether the layer, or any layer below it, is the element.
[[nodiscard]] bool TarvoCoreDataPageLayerSubtreeHolds(const TarvoCore::Data::PageLayer& layer,
                                                      const TarvoCore::Data::PageLayer* element);

template <typename Object>
void TarvoCoreDataPageLayer::setLayers(const TarvoCoreArray<Object>& layers)
{
    const auto element = impl();
    auto replacement =
        TarvoCoreShallowCopyAndUnwrapElements<TarvoCore::Data::PageLayer>(layers, &TarvoCoreDataUnwrapPageLayerListItem);
    for (const auto& item : replacement) {
        if (item.get() != nullptr && TarvoCoreDataPageLayerSubtreeHolds(*item, element.get())) {
            throw std::invalid_argument("A page layer cannot hold itself");
        }
    }
    element->layerList = std::move(replacement);
    cache().setList(&element->layerList, TarvoCoreCache::ObjectList(layers.begin(), layers.end()));
}
