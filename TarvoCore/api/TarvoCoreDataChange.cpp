/*
 * Turns a core change list into client records. std::visit picks the overload for each change's
 * kind, the overload names the record class and the member that holds the element, and recordOf
 * fills in the rest. The output keeps the order and length of the input.
 */
#include "TarvoCore/api/TarvoCoreDataChange.hpp"

#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <variant>

namespace Support = TarvoCore::Graphics::Interaction::Support;

namespace {

// A new object owning a copy of the carried element, or null.
template <typename Client, typename Element>
[[nodiscard]] std::shared_ptr<Client> detachedCopy(const std::optional<Element>& element)
{
    // A change without an element still yields a record; only its element object is null, while
    // key and action are set.
    return element ? TarvoCoreWrapValue<Client>(*element) : nullptr;
}

[[nodiscard]] NSUInteger lastIndex(const Support::IndexPath& path) noexcept
{
    // A path of 2, 0, 5 gives 5. An empty path gives 0, the same as a path ending in 0, so the
    // index alone cannot tell them apart.
    return path.empty() ? 0 : static_cast<NSUInteger>(path.back());
}

// A record of the change: a detached copy of the carried element, the key,
// the action, and the index (a position in a list, or for layers the last
// index of the path and the parent key).
template <typename Record, typename Change, typename Element>
[[nodiscard]] std::shared_ptr<TarvoCoreObject> recordOf(const Change& change, const std::optional<Element> Change::*element)
{
    auto record = Record::init();
    record->setElement(detachedCopy<typename Record::ElementClass>(change.*element));
    record->setKey(TarvoCoreDataKey::initWithImpl(change.key));
    record->setAction(static_cast<NSUInteger>(change.action));
    // Decided at compile time by whether the change type has a parentKey. The branch not taken is
    // never instantiated, which matters because image, material and page records have no
    // setParentKey.
    if constexpr (requires { change.parentKey; }) {
        record->setIndex(lastIndex(change.index));
        // A parent key value of 0 stands for no parent and becomes null, so clients test the
        // pointer and not the number.
        record->setParentKey(change.parentKey.value != 0 ? TarvoCoreDataKey::initWithImpl(change.parentKey) : nullptr);
    } else {
        record->setIndex(change.index);
    }
    return record;
}

// std::visit requires a call for every alternative and one common return type, hence the base
// class pointer. A new kind of change needs its own overload before this compiles.
struct LayerChangeVisitor {
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> operator()(const Support::ImageChange& change) const
    {
        return recordOf<TarvoCoreDataImageChange>(change, &Support::ImageChange::image);
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> operator()(const Support::MaterialChange& change) const
    {
        return recordOf<TarvoCoreDataMaterialChange>(change, &Support::MaterialChange::material);
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> operator()(const Support::MaterialLayerChange& change) const
    {
        return recordOf<TarvoCoreDataMaterialLayerChange>(change, &Support::MaterialLayerChange::layer);
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> operator()(const Support::PageChange& change) const
    {
        return recordOf<TarvoCoreDataPageChange>(change, &Support::PageChange::page);
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> operator()(const Support::PageLayerChange& change) const
    {
        return recordOf<TarvoCoreDataPageLayerChange>(change, &Support::PageLayerChange::layer);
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
