#pragma once
// Materials, the paint of vector groups: a material is a named stack of
// material layers (item 0 on top), each holding one content of nine kinds
// with its own transform; a category is a named list of materials.
//
//   auto material = TarvoCoreDataMaterial::init();              // no name, not shared, no layers
//   auto fill = TarvoCoreDataMaterialLayer::layerWithGradientGenerator();
//   fill->setName("Sky");  fill->setOutput(other->key());       // keys stored as given
//   material->setLayers({fill});                                // shares the layer's element
//   fill->content()->setObject(TarvoCoreDataMaterialBlurFilter::init());   // copied in
//
// Members read live (the same object on every read) and are written by copy,
// keys included; lists share the given objects' elements and get a new key
// on every set. A new layer holds a default colour generator, with the empty
// name, both flags false, no output, masking 3 (Fill) and compositing alpha 3
// (AboveOver) with opacity 1.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): member setters
// refuse an empty handle with std::invalid_argument naming the member, except
// setContent, which clears the content to a new default colour generator
// under a new key; initWithContent throws the content's unwrap failure for
// an object of none of the nine content classes; setTargets, setLayers and
// setMaterials throw the unwrap failure naming
// TarvoCoreDataUnwrapLayerTargetListItem,
// TarvoCoreDataUnwrapMaterialLayerListItem or
// TarvoCoreDataUnwrapMaterialListItem for an object of another class,
// leaving the list and its key as they were.

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerCompositing.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerMasking.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerTarget.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerTransform.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterialLayerContent.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/Material.hpp"

class TarvoCoreDataMaterialLayer final
    : public TarvoCoreDataWrapper<TarvoCoreDataMaterialLayer, TarvoCore::Data::MaterialLayer> {
public:
    using Layer = TarvoCoreDataMaterialLayer;

    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialLayer";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new default layer whose content is a copy of the object's, key
    // included; the content's unwrap failure for an object of none of the
    // nine content classes.
    [[nodiscard]] static std::shared_ptr<Layer> initWithContent(const std::shared_ptr<TarvoCoreObject>& content);
    // A new layer whose content is a new default object of the named kind.
    [[nodiscard]] static std::shared_ptr<Layer> layerWithColorGenerator();
    [[nodiscard]] static std::shared_ptr<Layer> layerWithGradientGenerator();
    [[nodiscard]] static std::shared_ptr<Layer> layerWithImageGenerator();
    [[nodiscard]] static std::shared_ptr<Layer> layerWithColorAdjustFilter();
    [[nodiscard]] static std::shared_ptr<Layer> layerWithColorMixerFilter();
    [[nodiscard]] static std::shared_ptr<Layer> layerWithBlurFilter();
    [[nodiscard]] static std::shared_ptr<Layer> layerWithGradientMapFilter();
    [[nodiscard]] static std::shared_ptr<Layer> layerWithLambertModel();
    [[nodiscard]] static std::shared_ptr<Layer> layerWithPhongModel();

    [[nodiscard]] TarvoCoreString name() const;
    void setName(const TarvoCoreString& name);
    [[nodiscard]] bool isHidden() const;
    void setHidden(bool hidden);
    [[nodiscard]] bool transformWithLayer() const;
    void setTransformWithLayer(bool transformWithLayer);
    // Null when unset (the stored key 0); null stores 0.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> output() const;
    void setOutput(const std::shared_ptr<TarvoCoreDataKey>& output);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataLayerTransform> transform();
    void setTransform(const std::shared_ptr<TarvoCoreDataLayerTransform>& transform);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataLayerCompositing> compositing();
    void setCompositing(const std::shared_ptr<TarvoCoreDataLayerCompositing>& compositing);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataLayerMasking> masking();
    void setMasking(const std::shared_ptr<TarvoCoreDataLayerMasking>& masking);
    // The same object on every read, whatever kind it holds.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataMaterialLayerContentVariant> content();
    // Copies the given content's kind and value in, key included; null gives
    // a new default colour generator under a new key.
    void setContent(const std::shared_ptr<TarvoCoreDataMaterialLayerContentVariant>& content);
};

// The element of a material-layer object given to a list setter; the unwrap
// failure for an object of any other class and for nil.
[[nodiscard]] std::shared_ptr<TarvoCore::Data::MaterialLayer>
TarvoCoreDataUnwrapMaterialLayerListItem(const TarvoCoreObject* object);

class TarvoCoreDataMaterial final : public TarvoCoreDataWrapper<TarvoCoreDataMaterial, TarvoCore::Data::Material> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterial";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] TarvoCoreString name() const;
    void setName(const TarvoCoreString& name);
    [[nodiscard]] bool isShared() const;
    void setShared(bool shared);

    [[nodiscard]] TarvoCoreArray<TarvoCoreDataLayerTarget> targets();
    template <typename Object>
    void setTargets(const TarvoCoreArray<Object>& targets)
    {
        const auto element = impl();
        TarvoCoreShallowCopyAndUnwrapElementsWithCache(cache(), targets, element->targetList,
                                                       &TarvoCoreDataUnwrapLayerTargetListItem);
    }
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataMaterialLayer> layers();
    template <typename Object>
    void setLayers(const TarvoCoreArray<Object>& layers)
    {
        const auto element = impl();
        TarvoCoreShallowCopyAndUnwrapElementsWithCache(cache(), layers, element->layerList,
                                                       &TarvoCoreDataUnwrapMaterialLayerListItem);
    }
};

// The element of a material object given to a list setter; the unwrap
// failure for an object of any other class and for nil.
[[nodiscard]] std::shared_ptr<TarvoCore::Data::Material> TarvoCoreDataUnwrapMaterialListItem(const TarvoCoreObject* object);

// A named group of materials, as snippets hold them.
class TarvoCoreDataMaterialCategory final
    : public TarvoCoreDataWrapper<TarvoCoreDataMaterialCategory, TarvoCore::Data::MaterialCategory> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialCategory";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] TarvoCoreString name() const;
    void setName(const TarvoCoreString& name);

    [[nodiscard]] TarvoCoreArray<TarvoCoreDataMaterial> materials();
    template <typename Object>
    void setMaterials(const TarvoCoreArray<Object>& materials)
    {
        const auto element = impl();
        TarvoCoreShallowCopyAndUnwrapElementsWithCache(cache(), materials, element->materialList,
                                                       &TarvoCoreDataUnwrapMaterialListItem);
    }
};
