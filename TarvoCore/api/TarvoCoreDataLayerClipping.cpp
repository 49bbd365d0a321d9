#include "TarvoCore/api/TarvoCoreDataLayerClipping.hpp"

NSUInteger TarvoCoreDataLayerClipping::type() const
{
    return TarvoCoreFromEnum(impl()->type);
}

void TarvoCoreDataLayerClipping::setType(NSUInteger type)
{
    impl()->type = TarvoCoreToEnum<TarvoCore::Enum::LayerClipping>(type);
}

const TarvoCorePropertyTable& TarvoCoreDataLayerClipping::properties()
{
    using C = TarvoCoreDataLayerClipping;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::type, &C::setType>("type"),
    });
    return table;
}
