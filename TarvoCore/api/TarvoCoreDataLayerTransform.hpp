#pragma once
// The transform attribute of a page or material layer: its scale, centre
// shear, centre rotation and translation, each a transform record of
// expressions, viewed live.
//
//   auto transform = layer->transform();                    // the same object on every read
//   transform->translate()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(16));
//   transform->setScale(other->transform()->scale());       // copies the record, key included
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); the setters refuse
// an empty handle with std::invalid_argument naming the member.

#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/api/TarvoCoreDataTransform.hpp"
#include "TarvoCore/data/LayerTransform.hpp"

class TarvoCoreDataLayerTransform final
    : public TarvoCoreDataWrapper<TarvoCoreDataLayerTransform, TarvoCore::Data::LayerTransform> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataLayerTransform";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataTransformScale> scale();
    void setScale(const std::shared_ptr<TarvoCoreDataTransformScale>& scale);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataTransformCenterShear> centerShear();
    void setCenterShear(const std::shared_ptr<TarvoCoreDataTransformCenterShear>& centerShear);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataTransformCenterRotate> centerRotate();
    void setCenterRotate(const std::shared_ptr<TarvoCoreDataTransformCenterRotate>& centerRotate);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataTransformTranslate> translate();
    void setTranslate(const std::shared_ptr<TarvoCoreDataTransformTranslate>& translate);
};
