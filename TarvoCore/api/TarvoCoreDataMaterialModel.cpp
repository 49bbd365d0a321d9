/*
 * Builds the property tables of the two lighting models once, on first call; both pass an empty
 * list, adding no rows of their own.
 */
#include "TarvoCore/api/TarvoCoreDataMaterialModel.hpp"

const TarvoCorePropertyTable& TarvoCoreDataMaterialLambertModel::properties()
{
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataMaterialLambertModel>({});
    return table;
}

const TarvoCorePropertyTable& TarvoCoreDataMaterialPhongModel::properties()
{
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataMaterialPhongModel>({});
    return table;
}
