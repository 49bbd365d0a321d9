/*
 * Provides the class name lookup for error texts and the cache of client objects. Single objects
 * and lists are kept in separate maps, so one address can hold an entry in each.
 */
#include "TarvoCore/api/TarvoCoreObject.hpp"

#include <utility>

TarvoCoreObject::~TarvoCoreObject() = default;

std::string_view TarvoCoreClassName(const TarvoCoreObject* object) noexcept
{
    return object != nullptr ? object->className() : std::string_view("(null)");
}

std::shared_ptr<TarvoCoreObject> TarvoCoreCache::object(const void* address) const
{
    const auto found = objects_.find(address);
    return found != objects_.end() ? found->second : nullptr;
}

void TarvoCoreCache::setObject(const void* address, std::shared_ptr<TarvoCoreObject> object)
{
    objects_.insert_or_assign(address, std::move(object));
}

// The pointer stays valid when other entries are added, but setting a list for the same address
// changes what it points to.
const TarvoCoreCache::ObjectList* TarvoCoreCache::list(const void* address) const
{
    const auto found = lists_.find(address);
    return found != lists_.end() ? &found->second : nullptr;
}

void TarvoCoreCache::setList(const void* address, ObjectList list)
{
    lists_.insert_or_assign(address, std::move(list));
}
