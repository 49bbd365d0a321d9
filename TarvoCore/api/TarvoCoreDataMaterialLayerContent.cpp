/*
 * Turns objects of the nine content classes into values of the content variant and supplies a
 * factory pair for each kind. Every factory makes a default object and passes it to
 * initWithObject(), which copies its element, key included, into a new variant.
 */
#include "TarvoCore/api/TarvoCoreDataMaterialLayerContent.hpp"

namespace Data = TarvoCore::Data;

using Content = TarvoCoreDataMaterialLayerContentVariant;

Data::MaterialLayerContentVariant TarvoCoreDataUnwrapMaterialLayerContentVariant(const TarvoCoreObject* object)
{
    // Position in this list is the index emplaced in the variant: a blur filter is the sixth
    // class, so it lands at index 5. The wrapper's static_assert checks its own class list, not
    // this one, so both must keep the same order.
    return TarvoCoreUnwrapVariant<Data::MaterialLayerContentVariant, TarvoCoreDataMaterialColorGenerator,
                                  TarvoCoreDataMaterialGradientGenerator, TarvoCoreDataMaterialImageGenerator,
                                  TarvoCoreDataMaterialColorAdjustFilter, TarvoCoreDataMaterialColorMixerFilter,
                                  TarvoCoreDataMaterialBlurFilter, TarvoCoreDataMaterialGradientMapFilter,
                                  TarvoCoreDataMaterialLambertModel, TarvoCoreDataMaterialPhongModel>(
        Content::kUnwrapFunction, object);
}

// KIND is pasted into the method names and the class name, so it must be the exact class suffix.
// The temporary object is dropped after its element is copied.
#define TARVO_CORE_CONTENT_KIND(KIND)                                                                                  \
    std::shared_ptr<Content> Content::contentWith##KIND()                                                              \
    {                                                                                                                  \
        return initWith##KIND();                                                                                       \
    }                                                                                                                  \
    std::shared_ptr<Content> Content::initWith##KIND()                                                                 \
    {                                                                                                                  \
        return initWithObject(TarvoCoreDataMaterial##KIND::init());                                                    \
    }

TARVO_CORE_CONTENT_KIND(ColorGenerator)
TARVO_CORE_CONTENT_KIND(GradientGenerator)
TARVO_CORE_CONTENT_KIND(ImageGenerator)
TARVO_CORE_CONTENT_KIND(ColorAdjustFilter)
TARVO_CORE_CONTENT_KIND(ColorMixerFilter)
TARVO_CORE_CONTENT_KIND(BlurFilter)
TARVO_CORE_CONTENT_KIND(GradientMapFilter)
TARVO_CORE_CONTENT_KIND(LambertModel)
TARVO_CORE_CONTENT_KIND(PhongModel)

#undef TARVO_CORE_CONTENT_KIND

const TarvoCorePropertyTable& Content::properties()
{
    // No rows are listed here; the active kind is reached through object() and setObject().
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<Content>({});
    return table;
}
