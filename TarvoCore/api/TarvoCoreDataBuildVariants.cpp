#include "TarvoCore/api/TarvoCoreDataBuildVariants.hpp"

const TarvoCorePropertyTable& TarvoCoreDataBuildExportVariant::properties()
{
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataBuildExportVariant>({});
    return table;
}

const TarvoCorePropertyTable& TarvoCoreDataBuildFormatVariant::properties()
{
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataBuildFormatVariant>({});
    return table;
}
