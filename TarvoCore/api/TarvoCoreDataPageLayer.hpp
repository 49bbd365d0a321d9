#pragma once
// One node of a page's layer tree: its name, flags, the four layer
// attributes (transform, compositing, building, clipping), its content and
// its child layers, viewed live.
//
//   auto layer = TarvoCoreDataPageLayer::layerWithStarShape();   // a star, no children
//   layer->setName("Logo");  layer->setHidden(true);
//   layer->building()->setFileName("logo");             // the same object on every read
//   layer->content()->setObject(TarvoCoreDataPageTextShape::init());   // now a text shape
//   layer->setContent(nullptr);                         // a new group under a new key
//   layer->setLayers({child1, child2});                 // shares the children's elements
//   layer->layers();                                    // child1, child2 themselves
//
// A new layer (init, or a factory apart from its content) has an empty
// name, no flag set, the default attributes, a group as its content and no
// children, every key in it new.
//
// A layer never holds itself: a list that would put the receiver into its
// own subtree is refused, since every later walk of the tree (copy, save,
// render) would never end.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); initWithContent
// throws the unwrap failure naming TarvoCoreDataUnwrapPageLayerContentVariant
// for an object of no content kind's class (nil included); setLayers throws
// the unwrap failure naming TarvoCoreDataUnwrapPageLayerListItem for an
// object of another class, and std::invalid_argument "A page layer cannot
// hold itself" for a list whose subtrees hold the receiver, leaving the list
// as it was either way.

#include "TarvoCore/api/TarvoCoreDataLayerBuilding.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerClipping.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerCompositing.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerTransform.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"
#include "TarvoCore/data/Page.hpp"

#include <stdexcept>

class TarvoCoreDataPageLayer final : public TarvoCoreDataWrapper<TarvoCoreDataPageLayer, TarvoCore::Data::PageLayer> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageLayer";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new layer whose content is a new default object of the kind, under
    // that object's own new key.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithGroup();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithMaskGroup();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithVectorGroup();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithLineGuide();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithRectangleGuide();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithGridGuide();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithTarvoInclude();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithImageInclude();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithPointLight();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithDistantLight();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithIrradianceLight();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithRectangleShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithSuperellipseShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithPolygonShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithStarShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithTextShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> layerWithPathShape();
    // A new layer holding a copy of the content object's element, key
    // included; the object is not kept.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer> initWithContent(const std::shared_ptr<TarvoCoreObject>& content);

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
    [[nodiscard]] std::shared_ptr<TarvoCoreDataLayerCompositing> compositing();
    void setCompositing(const std::shared_ptr<TarvoCoreDataLayerCompositing>& compositing);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataLayerBuilding> building();
    void setBuilding(const std::shared_ptr<TarvoCoreDataLayerBuilding>& building);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataLayerClipping> clipping();
    void setClipping(const std::shared_ptr<TarvoCoreDataLayerClipping>& clipping);
    // The same content object on every read, whatever kind it holds.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataPageLayerContentVariant> content();
    // Copies the content's active kind in, key included; nil gives a new
    // group under a new key.
    void setContent(const std::shared_ptr<TarvoCoreDataPageLayerContentVariant>& content);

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
