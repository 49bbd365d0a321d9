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
