/*
 * Wraps a record with one name, converting between the client string and the stored one, and
 * unwraps target objects given to list setters.
 */
#include "TarvoCore/api/TarvoCoreDataLayerTarget.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

std::shared_ptr<TarvoCore::Data::LayerTarget> TarvoCoreDataUnwrapLayerTargetListItem(const TarvoCoreObject* object)
{
    // The long literal is plain text handed to the helper, so renaming this function does not
    // change it.
    return TarvoCoreUnwrapListItem<TarvoCoreDataLayerTarget>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapLayerTargetListItem(id  _Nonnull __strong)", object);
}

TarvoCoreString TarvoCoreDataLayerTarget::name() const
{
    return TarvoCoreToNSString(impl()->name);
}

void TarvoCoreDataLayerTarget::setName(const TarvoCoreString& name)
{
    impl()->name = TarvoCoreToString(name);
}

const TarvoCorePropertyTable& TarvoCoreDataLayerTarget::properties()
{
    using C = TarvoCoreDataLayerTarget;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::name, &C::setName>("name"),
    });
    return table;
}
