/*
 * Gives a layer's transform its typed accessors. Each getter hands member() a pointer to the
 * record field it exposes, and the matching setter hands setMember() the same pointer with the new
 * value and the field's name. properties() then lists those pairs, so a field's name appears in
 * its accessors, its error text and its table row, and the three have to agree.
 */
#include "TarvoCore/api/TarvoCoreDataLayerTransform.hpp"

namespace Data = TarvoCore::Data;

std::shared_ptr<TarvoCoreDataTransformScale> TarvoCoreDataLayerTransform::scale()
{
    return member<TarvoCoreDataTransformScale>(&Data::LayerTransform::scale);
}

void TarvoCoreDataLayerTransform::setScale(const std::shared_ptr<TarvoCoreDataTransformScale>& scale)
{
    // The text is the name an empty handle is refused under, so setScale(nullptr) reports scale.
    setMember(&Data::LayerTransform::scale, scale, "scale");
}

std::shared_ptr<TarvoCoreDataTransformCenterShear> TarvoCoreDataLayerTransform::centerShear()
{
    return member<TarvoCoreDataTransformCenterShear>(&Data::LayerTransform::centerShear);
}

void TarvoCoreDataLayerTransform::setCenterShear(const std::shared_ptr<TarvoCoreDataTransformCenterShear>& centerShear)
{
    setMember(&Data::LayerTransform::centerShear, centerShear, "centerShear");
}

std::shared_ptr<TarvoCoreDataTransformCenterRotate> TarvoCoreDataLayerTransform::centerRotate()
{
    return member<TarvoCoreDataTransformCenterRotate>(&Data::LayerTransform::centerRotate);
}

void TarvoCoreDataLayerTransform::setCenterRotate(const std::shared_ptr<TarvoCoreDataTransformCenterRotate>& centerRotate)
{
    setMember(&Data::LayerTransform::centerRotate, centerRotate, "centerRotate");
}

std::shared_ptr<TarvoCoreDataTransformTranslate> TarvoCoreDataLayerTransform::translate()
{
    return member<TarvoCoreDataTransformTranslate>(&Data::LayerTransform::translate);
}

void TarvoCoreDataLayerTransform::setTranslate(const std::shared_ptr<TarvoCoreDataTransformTranslate>& translate)
{
    setMember(&Data::LayerTransform::translate, translate, "translate");
}

const TarvoCorePropertyTable& TarvoCoreDataLayerTransform::properties()
{
    using C = TarvoCoreDataLayerTransform;
    // Built on the first call and shared by later ones: a function-local static is initialised
    // once, even with concurrent callers, and lives on after the return, so handing out a
    // reference is sound.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::scale, &C::setScale>("scale"),
        TarvoCoreProperty::make<&C::centerShear, &C::setCenterShear>("centerShear"),
        TarvoCoreProperty::make<&C::centerRotate, &C::setCenterRotate>("centerRotate"),
        TarvoCoreProperty::make<&C::translate, &C::setTranslate>("translate"),
    });
    return table;
}
