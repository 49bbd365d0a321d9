/*
 * Makes the content object of a page layer and turns a wrapped object back into a plain content
 * value. Each contentWith factory forwards to the initWith factory of the same kind, which makes a
 * new default object and hands it to initWithObject, so the two spellings act alike. The unwrap
 * function goes the other way and matches an object against the 17 kind classes.
 */
#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"

using Content = TarvoCoreDataPageLayerContentVariant;

// The classes stand in the same order as in the base-class list in the header, with the distant
// light before the point light, although the factories put the point light first. A new kind has
// to be added here as well as there, or an object of its class ends in the unwrap failure.
TarvoCore::Data::PageLayerContentVariant TarvoCoreDataUnwrapPageLayerContentVariant(const TarvoCoreObject* object)
{
    return TarvoCoreUnwrapVariant<TarvoCore::Data::PageLayerContentVariant, TarvoCoreDataPageGroup, TarvoCoreDataPageMaskGroup, TarvoCoreDataPageVectorGroup, TarvoCoreDataPageLineGuide, TarvoCoreDataPageRectangleGuide, TarvoCoreDataPageGridGuide, TarvoCoreDataPageTarvoInclude, TarvoCoreDataPageImageInclude, TarvoCoreDataPageDistantLight, TarvoCoreDataPagePointLight, TarvoCoreDataPageIrradianceLight, TarvoCoreDataPageRectangleShape, TarvoCoreDataPageSuperellipseShape, TarvoCoreDataPagePolygonShape, TarvoCoreDataPageStarShape, TarvoCoreDataPageTextShape, TarvoCoreDataPagePathShape>(
        Content::kUnwrapFunction, object);
}

// A second name for initWithGroup. The other contentWith factories follow the same pattern, so a
// change to how a kind is built belongs in its initWith function alone.
std::shared_ptr<Content> Content::contentWithGroup()
{
    return initWithGroup();
}

// No handle to the object made here leaves the function, so the held group is edited through
// object() on the result.
std::shared_ptr<Content> Content::initWithGroup()
{
    return initWithObject(TarvoCoreDataPageGroup::init());
}

std::shared_ptr<Content> Content::contentWithMaskGroup()
{
    return initWithMaskGroup();
}

// A mask group is a kind of its own, not a flag on the plain group, so swapping one for the other
// with setObject is a change of kind and ends the use of earlier object() handles.
std::shared_ptr<Content> Content::initWithMaskGroup()
{
    return initWithObject(TarvoCoreDataPageMaskGroup::init());
}

std::shared_ptr<Content> Content::contentWithVectorGroup()
{
    return initWithVectorGroup();
}

std::shared_ptr<Content> Content::initWithVectorGroup()
{
    return initWithObject(TarvoCoreDataPageVectorGroup::init());
}

std::shared_ptr<Content> Content::contentWithLineGuide()
{
    return initWithLineGuide();
}

std::shared_ptr<Content> Content::initWithLineGuide()
{
    return initWithObject(TarvoCoreDataPageLineGuide::init());
}

std::shared_ptr<Content> Content::contentWithRectangleGuide()
{
    return initWithRectangleGuide();
}

std::shared_ptr<Content> Content::initWithRectangleGuide()
{
    return initWithObject(TarvoCoreDataPageRectangleGuide::init());
}

std::shared_ptr<Content> Content::contentWithGridGuide()
{
    return initWithGridGuide();
}

std::shared_ptr<Content> Content::initWithGridGuide()
{
    return initWithObject(TarvoCoreDataPageGridGuide::init());
}

std::shared_ptr<Content> Content::contentWithTarvoInclude()
{
    return initWithTarvoInclude();
}

// Takes no argument, so the include starts with default values and is filled in afterwards through
// object().
std::shared_ptr<Content> Content::initWithTarvoInclude()
{
    return initWithObject(TarvoCoreDataPageTarvoInclude::init());
}

std::shared_ptr<Content> Content::contentWithImageInclude()
{
    return initWithImageInclude();
}

std::shared_ptr<Content> Content::initWithImageInclude()
{
    return initWithObject(TarvoCoreDataPageImageInclude::init());
}

std::shared_ptr<Content> Content::contentWithPointLight()
{
    return initWithPointLight();
}

// The light starts with the defaults of its own init: attenuations of 0, 0 and 1 for the constant,
// linear and quadratic terms.
std::shared_ptr<Content> Content::initWithPointLight()
{
    return initWithObject(TarvoCoreDataPagePointLight::init());
}

std::shared_ptr<Content> Content::contentWithDistantLight()
{
    return initWithDistantLight();
}

std::shared_ptr<Content> Content::initWithDistantLight()
{
    return initWithObject(TarvoCoreDataPageDistantLight::init());
}

std::shared_ptr<Content> Content::contentWithIrradianceLight()
{
    return initWithIrradianceLight();
}

std::shared_ptr<Content> Content::initWithIrradianceLight()
{
    return initWithObject(TarvoCoreDataPageIrradianceLight::init());
}

std::shared_ptr<Content> Content::contentWithRectangleShape()
{
    return initWithRectangleShape();
}

std::shared_ptr<Content> Content::initWithRectangleShape()
{
    return initWithObject(TarvoCoreDataPageRectangleShape::init());
}

std::shared_ptr<Content> Content::contentWithSuperellipseShape()
{
    return initWithSuperellipseShape();
}

std::shared_ptr<Content> Content::initWithSuperellipseShape()
{
    return initWithObject(TarvoCoreDataPageSuperellipseShape::init());
}

std::shared_ptr<Content> Content::contentWithPolygonShape()
{
    return initWithPolygonShape();
}

std::shared_ptr<Content> Content::initWithPolygonShape()
{
    return initWithObject(TarvoCoreDataPagePolygonShape::init());
}

std::shared_ptr<Content> Content::contentWithStarShape()
{
    return initWithStarShape();
}

std::shared_ptr<Content> Content::initWithStarShape()
{
    return initWithObject(TarvoCoreDataPageStarShape::init());
}

std::shared_ptr<Content> Content::contentWithTextShape()
{
    return initWithTextShape();
}

std::shared_ptr<Content> Content::initWithTextShape()
{
    return initWithObject(TarvoCoreDataPageTextShape::init());
}

std::shared_ptr<Content> Content::contentWithPathShape()
{
    return initWithPathShape();
}

std::shared_ptr<Content> Content::initWithPathShape()
{
    return initWithObject(TarvoCoreDataPagePathShape::init());
}

// The empty list adds no row for the held object, which callers reach through object() instead.
const TarvoCorePropertyTable& TarvoCoreDataPageLayerContentVariant::properties()
{
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataPageLayerContentVariant>({});
    return table;
}
