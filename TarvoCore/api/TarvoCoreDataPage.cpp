/*
 * Gives live access to one page element: the name is converted on the way in and out, building and
 * clipping go through the frame's member and setMember, and the layers are wrapped through the
 * wrapper's cache. The property table offers the same accessors by name, so keyed access and
 * direct calls take one path.
 */
#include "TarvoCore/api/TarvoCoreDataPage.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

std::shared_ptr<TarvoCore::Data::Page> TarvoCoreDataUnwrapPageListItem(const TarvoCoreObject* object)
{
    // The text names this function, so that a failed unwrap tells which conversion refused the
    // object.
    return TarvoCoreUnwrapListItem<TarvoCoreDataPage>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapPageListItem(id  _Nonnull __strong)", object);
}

TarvoCoreString TarvoCoreDataPage::name() const
{
    return TarvoCoreToNSString(impl()->name);
}

void TarvoCoreDataPage::setName(const TarvoCoreString& name)
{
    impl()->name = TarvoCoreToString(name);
}

std::shared_ptr<TarvoCoreDataLayerBuilding> TarvoCoreDataPage::building()
{
    return member<TarvoCoreDataLayerBuilding>(&TarvoCore::Data::Page::building);
}

void TarvoCoreDataPage::setBuilding(const std::shared_ptr<TarvoCoreDataLayerBuilding>& building)
{
    setMember(&TarvoCore::Data::Page::building, building, "building");
}

std::shared_ptr<TarvoCoreDataLayerClipping> TarvoCoreDataPage::clipping()
{
    return member<TarvoCoreDataLayerClipping>(&TarvoCore::Data::Page::clipping);
}

void TarvoCoreDataPage::setClipping(const std::shared_ptr<TarvoCoreDataLayerClipping>& clipping)
{
    setMember(&TarvoCore::Data::Page::clipping, clipping, "clipping");
}

TarvoCoreArray<TarvoCoreDataPageLayer> TarvoCoreDataPage::layers()
{
    const auto element = impl();
    // The array is a copy but its layers stand for the page's own elements: editing a returned
    // layer changes the page, while adding to the array changes nothing until it goes back through
    // setLayers.
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataPageLayer>(cache(), element->layerList);
}

const TarvoCorePropertyTable& TarvoCoreDataPage::properties()
{
    using C = TarvoCoreDataPage;
    // Built on the first call and kept; the language makes that initialisation thread-safe. A
    // template has no single address, so setLayers is named for plain TarvoCoreObject, and the
    // class of each item is checked at run time while unwrapping.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::name, &C::setName>("name"),
        TarvoCoreProperty::make<&C::building, &C::setBuilding>("building"),
        TarvoCoreProperty::make<&C::clipping, &C::setClipping>("clipping"),
        TarvoCoreProperty::make<&C::layers, &C::template setLayers<TarvoCoreObject>>("layers"),
    });
    return table;
}
