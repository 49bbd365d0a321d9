#pragma once
// What a material layer contributes: one of nine kinds, a generator (colour,
// gradient, image), a filter (colour adjust, colour mixer, blur, gradient
// map) or a lighting model (Lambert, Phong), viewed live.
//
//   auto content = TarvoCoreDataMaterialLayerContentVariant::init();   // a default colour generator
//   auto blur = TarvoCoreDataMaterialLayerContentVariant::contentWithBlurFilter();
//   auto filter = std::dynamic_pointer_cast<TarvoCoreDataMaterialBlurFilter>(blur->object());
//   content->setObject(TarvoCoreDataMaterialImageGenerator::init());   // copied in, key included
//
// The content has no key of its own: its key is the active kind's. Every
// factory and initialiser, the lighting models' included, gives a content of
// its own kind made from a new default object of that kind's class.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): setObject,
// initWithObject and TarvoCoreDataUnwrapMaterialLayerContentVariant throw the
// unwrap failure naming TarvoCoreDataUnwrapMaterialLayerContentVariant for
// any object of none of the nine classes (nil included), before anything
// changes.

#include "TarvoCore/api/TarvoCoreDataMaterialFilter.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterialGenerator.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterialModel.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/MaterialLayerContent.hpp"

class TarvoCoreDataMaterialLayerContentVariant final
    : public TarvoCoreDataVariantWrapper<
          TarvoCoreDataMaterialLayerContentVariant, TarvoCore::Data::MaterialLayerContentVariant,
          TarvoCoreDataMaterialColorGenerator, TarvoCoreDataMaterialGradientGenerator,
          TarvoCoreDataMaterialImageGenerator, TarvoCoreDataMaterialColorAdjustFilter,
          TarvoCoreDataMaterialColorMixerFilter, TarvoCoreDataMaterialBlurFilter,
          TarvoCoreDataMaterialGradientMapFilter, TarvoCoreDataMaterialLambertModel, TarvoCoreDataMaterialPhongModel> {
public:
    using Content = TarvoCoreDataMaterialLayerContentVariant;

    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialLayerContentVariant";
    static constexpr const char* kUnwrapFunction = "TarvoCore::Data::MaterialLayerContentVariant "
                                                   "TarvoCoreDataUnwrapMaterialLayerContentVariant("
                                                   "id<TarvoCoreDataObjectProtocol>  _Nonnull __strong)";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A content holding a new default object of the named kind, under that
    // object's new key.
    [[nodiscard]] static std::shared_ptr<Content> contentWithColorGenerator();
    [[nodiscard]] static std::shared_ptr<Content> contentWithGradientGenerator();
    [[nodiscard]] static std::shared_ptr<Content> contentWithImageGenerator();
    [[nodiscard]] static std::shared_ptr<Content> contentWithColorAdjustFilter();
    [[nodiscard]] static std::shared_ptr<Content> contentWithColorMixerFilter();
    [[nodiscard]] static std::shared_ptr<Content> contentWithBlurFilter();
    [[nodiscard]] static std::shared_ptr<Content> contentWithGradientMapFilter();
    [[nodiscard]] static std::shared_ptr<Content> contentWithLambertModel();
    [[nodiscard]] static std::shared_ptr<Content> contentWithPhongModel();
    [[nodiscard]] static std::shared_ptr<Content> initWithColorGenerator();
    [[nodiscard]] static std::shared_ptr<Content> initWithGradientGenerator();
    [[nodiscard]] static std::shared_ptr<Content> initWithImageGenerator();
    [[nodiscard]] static std::shared_ptr<Content> initWithColorAdjustFilter();
    [[nodiscard]] static std::shared_ptr<Content> initWithColorMixerFilter();
    [[nodiscard]] static std::shared_ptr<Content> initWithBlurFilter();
    [[nodiscard]] static std::shared_ptr<Content> initWithGradientMapFilter();
    [[nodiscard]] static std::shared_ptr<Content> initWithLambertModel();
    [[nodiscard]] static std::shared_ptr<Content> initWithPhongModel();
};

// The variant value of an object of one of the nine content classes (a deep
// copy, keys included), tried in the variant's order; the unwrap failure
// for any other object and for nil.
[[nodiscard]] TarvoCore::Data::MaterialLayerContentVariant
TarvoCoreDataUnwrapMaterialLayerContentVariant(const TarvoCoreObject* object);
