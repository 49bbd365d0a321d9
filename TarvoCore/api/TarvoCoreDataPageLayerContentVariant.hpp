#pragma once
// The content of a page layer: one of 17 kinds (three groups, three guides,
// two includes, three lights, six shapes), viewed live.
//
//   auto content = TarvoCoreDataPageLayerContentVariant::contentWithStarShape();
//   auto star = std::dynamic_pointer_cast<TarvoCoreDataPageStarShape>(content->object());
//   star->points()->setObject(TarvoCoreDataExpressionValue::initWithValue(7));   // writes into the content
//   content->setObject(TarvoCoreDataPageTextShape::init());   // now a text shape: a new `object`
//   layer->content()->setObject(TarvoCoreDataPageGroup::init());
//
// A new content holds a plain group under a new key; each factory holds a
// copy of a new object of its kind, that object's key included. The key of
// a content is the key of the kind it holds. `object` gives the same object
// while the kind stays; a same-kind `setObject` overwrites it in place, a
// change of kind gives a new one (the old one then throws
// std::bad_variant_access on every access).
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): `setObject`,
// `initWithObject` and TarvoCoreDataUnwrapPageLayerContentVariant throw the
// unwrap failure naming TarvoCoreDataUnwrapPageLayerContentVariant for any
// object that is not of a content kind's class (a page, another content,
// nil), before anything changes.

#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/api/TarvoCoreDataPageFreeShape.hpp"
#include "TarvoCore/api/TarvoCoreDataPageGroup.hpp"
#include "TarvoCore/api/TarvoCoreDataPageInclude.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLight.hpp"
#include "TarvoCore/api/TarvoCoreDataPageShape.hpp"
#include "TarvoCore/data/PageLayerContent.hpp"

class TarvoCoreDataPageLayerContentVariant final
    : public TarvoCoreDataVariantWrapper<TarvoCoreDataPageLayerContentVariant, TarvoCore::Data::PageLayerContentVariant,
                                         TarvoCoreDataPageGroup,
                                         TarvoCoreDataPageMaskGroup,
                                         TarvoCoreDataPageVectorGroup,
                                         TarvoCoreDataPageLineGuide,
                                         TarvoCoreDataPageRectangleGuide,
                                         TarvoCoreDataPageGridGuide,
                                         TarvoCoreDataPageTarvoInclude,
                                         TarvoCoreDataPageImageInclude,
                                         TarvoCoreDataPageDistantLight,
                                         TarvoCoreDataPagePointLight,
                                         TarvoCoreDataPageIrradianceLight,
                                         TarvoCoreDataPageRectangleShape,
                                         TarvoCoreDataPageSuperellipseShape,
                                         TarvoCoreDataPagePolygonShape,
                                         TarvoCoreDataPageStarShape,
                                         TarvoCoreDataPageTextShape,
                                         TarvoCoreDataPagePathShape> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageLayerContentVariant";
    static constexpr const char* kUnwrapFunction = "TarvoCore::Data::PageLayerContentVariant "
                                                   "TarvoCoreDataUnwrapPageLayerContentVariant("
                                                   "id<TarvoCoreDataObjectProtocol>  _Nonnull __strong)";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A content holding a new default object of the kind, under its own new key.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithGroup();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithMaskGroup();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithVectorGroup();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithLineGuide();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithRectangleGuide();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithGridGuide();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithTarvoInclude();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithImageInclude();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithPointLight();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithDistantLight();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithIrradianceLight();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithRectangleShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithSuperellipseShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithPolygonShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithStarShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithTextShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> contentWithPathShape();

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithGroup();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithMaskGroup();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithVectorGroup();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithLineGuide();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithRectangleGuide();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithGridGuide();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithTarvoInclude();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithImageInclude();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithPointLight();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithDistantLight();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithIrradianceLight();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithRectangleShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithSuperellipseShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithPolygonShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithStarShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithTextShape();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayerContentVariant> initWithPathShape();
};

// The content value of an object of one of the 17 kinds' classes (a copy,
// keys included); the unwrap failure for any other object and for nil.
[[nodiscard]] TarvoCore::Data::PageLayerContentVariant
TarvoCoreDataUnwrapPageLayerContentVariant(const TarvoCoreObject* object);
