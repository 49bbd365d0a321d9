/*
 * Passes reads and writes of the export settings straight to the wrapped record that impl()
 * returns, converting keys and strings on the way. The property table pairs each getter with its
 * setter under a name.
 */
#include "TarvoCore/api/TarvoCoreDataLayerBuilding.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

bool TarvoCoreDataLayerBuilding::isDisabled() const
{
    return impl()->disabled;
}

void TarvoCoreDataLayerBuilding::setDisabled(bool disabled)
{
    impl()->disabled = disabled;
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataLayerBuilding::buildGroupKey() const
{
    return TarvoCoreReferenceKey(impl()->buildGroupKey);
}

void TarvoCoreDataLayerBuilding::setBuildGroupKey(const std::shared_ptr<TarvoCoreDataKey>& key)
{
    // A null key is stored as 0, which buildGroupKey() reads back as null, so passing null clears
    // the group.
    impl()->buildGroupKey = TarvoCoreKeyValue(key);
}

TarvoCoreString TarvoCoreDataLayerBuilding::fileName() const
{
    return TarvoCoreToNSString(impl()->fileName);
}

void TarvoCoreDataLayerBuilding::setFileName(const TarvoCoreString& fileName)
{
    impl()->fileName = TarvoCoreToString(fileName);
}

const TarvoCorePropertyTable& TarvoCoreDataLayerBuilding::properties()
{
    using C = TarvoCoreDataLayerBuilding;
    // Built on the first call and shared by later ones.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::isDisabled, &C::setDisabled>("disabled"),
        TarvoCoreProperty::make<&C::buildGroupKey, &C::setBuildGroupKey>("buildGroupKey"),
        TarvoCoreProperty::make<&C::fileName, &C::setFileName>("fileName"),
    });
    return table;
}
