#pragma once
// One page of a document: its name, building and clipping attributes and
// top-level layers, viewed live.
//
//   auto page = document->pageAtIndex(0);
//   page->setName("Board");
//   page->building()->setBuildGroupKey(group->key());
//   page->setLayers({square, dot});                     // shares their elements
//   page->clipping()->setType(TarvoCoreEnumLayerClippingCanvas);
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); setLayers throws
// the unwrap failure naming TarvoCoreDataUnwrapPageLayerListItem.

#include "TarvoCore/api/TarvoCoreDataLayerBuilding.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerClipping.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/data/Page.hpp"

class TarvoCoreDataPage final : public TarvoCoreDataWrapper<TarvoCoreDataPage, TarvoCore::Data::Page> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPage";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] TarvoCoreString name() const;
    void setName(const TarvoCoreString& name);

    [[nodiscard]] std::shared_ptr<TarvoCoreDataLayerBuilding> building();
    void setBuilding(const std::shared_ptr<TarvoCoreDataLayerBuilding>& building);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataLayerClipping> clipping();
    void setClipping(const std::shared_ptr<TarvoCoreDataLayerClipping>& clipping);

    [[nodiscard]] TarvoCoreArray<TarvoCoreDataPageLayer> layers();
    template <typename Object>
    void setLayers(const TarvoCoreArray<Object>& layers)
    {
        const auto element = impl();
        TarvoCoreShallowCopyAndUnwrapElementsWithCache(cache(), layers, element->layerList,
                                                       &TarvoCoreDataUnwrapPageLayerListItem);
    }
};

[[nodiscard]] std::shared_ptr<TarvoCore::Data::Page> TarvoCoreDataUnwrapPageListItem(const TarvoCoreObject* object);
