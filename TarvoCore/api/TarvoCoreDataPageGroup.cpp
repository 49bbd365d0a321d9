/*
 * Backs the plain, mask and vector groups, of which only the vector group has a property here, an
 * optional material reference held as a key.
 */
#include "TarvoCore/api/TarvoCoreDataPageGroup.hpp"

const TarvoCorePropertyTable& TarvoCoreDataPageGroup::properties()
{
    // The list is empty because a plain group has no properties to reach by name; its class still
    // supplies a table like the others.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataPageGroup>({});
    return table;
}

const TarvoCorePropertyTable& TarvoCoreDataPageMaskGroup::properties()
{
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataPageMaskGroup>({});
    return table;
}

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataPageVectorGroup::materialKey() const
{
    return TarvoCoreReferenceKey(impl()->materialKey);
}

void TarvoCoreDataPageVectorGroup::setMaterialKey(const std::shared_ptr<TarvoCoreDataKey>& key)
{
    // Stores just the key, so the group neither holds the material nor notices when it goes away.
    impl()->materialKey = TarvoCoreKeyValue(key);
}

const TarvoCorePropertyTable& TarvoCoreDataPageVectorGroup::properties()
{
    using C = TarvoCoreDataPageVectorGroup;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::materialKey, &C::setMaterialKey>("materialKey"),
    });
    return table;
}
