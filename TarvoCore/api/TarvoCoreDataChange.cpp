#include "TarvoCore/api/TarvoCoreDataChange.hpp"

#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <variant>

namespace Support = TarvoCore::Graphics::Interaction::Support;

namespace {

// A new object owning a copy of the carried element, or null.
template <typename Client, typename Element>
[[nodiscard]] std::shared_ptr<Client> detachedCopy(const std::optional<Element>& element)
{
    return element ? TarvoCoreWrapValue<Client>(*element) : nullptr;
}

[[nodiscard]] NSUInteger lastIndex(const Support::IndexPath& path) noexcept
{
    return path.empty() ? 0 : static_cast<NSUInteger>(path.back());
}

template <typename Record, typename Change>
void fillCommon(Record& record, const Change& change)
{
    record.setAction(static_cast<NSUInteger>(change.action));
    record.setKey(TarvoCoreDataKey::initWithImpl(change.key));
}

template <typename Record, typename Change>
void fillLayer(Record& record, const Change& change)
{
    fillCommon(record, change);
    record.setParentKey(change.parentKey.value != 0 ? TarvoCoreDataKey::initWithImpl(change.parentKey) : nullptr);
    record.setIndex(lastIndex(change.index));
}

struct LayerChangeVisitor {
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> operator()(const Support::ImageChange& change) const
    {
        auto record = TarvoCoreDataImageChange::init();
        record->setImageVariant(detachedCopy<TarvoCoreDataImageVariant>(change.image));
        record->setIndex(change.index);
        fillCommon(*record, change);
        return record;
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> operator()(const Support::MaterialChange& change) const
    {
        auto record = TarvoCoreDataMaterialChange::init();
        record->setMaterial(detachedCopy<TarvoCoreDataMaterial>(change.material));
        record->setIndex(change.index);
        fillCommon(*record, change);
        return record;
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> operator()(const Support::MaterialLayerChange& change) const
    {
        auto record = TarvoCoreDataMaterialLayerChange::init();
        record->setLayer(detachedCopy<TarvoCoreDataMaterialLayer>(change.layer));
        fillLayer(*record, change);
        return record;
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> operator()(const Support::PageChange& change) const
    {
        auto record = TarvoCoreDataPageChange::init();
        record->setPage(detachedCopy<TarvoCoreDataPage>(change.page));
        record->setIndex(change.index);
        fillCommon(*record, change);
        return record;
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> operator()(const Support::PageLayerChange& change) const
    {
        auto record = TarvoCoreDataPageLayerChange::init();
        record->setLayer(detachedCopy<TarvoCoreDataPageLayer>(change.layer));
        fillLayer(*record, change);
        return record;
    }
};

} // namespace

TarvoCoreArray<TarvoCoreObject> TarvoCoreToLayerChangeArray(const Support::ChangeList& changes)
{
    TarvoCoreArray<TarvoCoreObject> records;
    records.reserve(changes.size());
    for (const Support::ChangeVariant& change : changes) {
        records.push_back(std::visit(LayerChangeVisitor{}, change));
    }
    return records;
}
