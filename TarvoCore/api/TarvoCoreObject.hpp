#pragma once
// The base of every client class and the per-object cache of the client
// objects it has handed out.
//
//   std::shared_ptr<TarvoCoreDataPage> page = document->pageAtIndex(0);
//   page->className();                          // "TarvoCoreDataPage"
//   TarvoCoreCache& cache = page->cache();      // made on first use
//   cache.object(&element.building);            // the client object cached there, or null
//   page->valueForKey("name");  page->setValueForKey("Board", "name");   // TarvoCoreProperty.hpp
//
// Client objects are always held by std::shared_ptr; a null pointer stands
// for nil. The cache keys are addresses inside the object's core element:
// a member, a list or a variant's storage. Entries are replaced, never
// removed one by one; every cached child shares ownership of the memory it
// points into, so a cached address cannot be reused while its entry lives.
//
// Not synchronised: a client object and the objects reached from it are used
// from one thread at a time. Failure contract: only std::bad_alloc.

#include "TarvoCore/api/TarvoCoreTypes.hpp"

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class TarvoCorePropertyTable;
class TarvoCoreValue;

class TarvoCoreObject {
public:
    TarvoCoreObject() noexcept = default;
    TarvoCoreObject(const TarvoCoreObject&) = delete;
    TarvoCoreObject& operator=(const TarvoCoreObject&) = delete;
    virtual ~TarvoCoreObject();

    // The client class's name, as error texts print it.
    [[nodiscard]] virtual std::string_view className() const noexcept = 0;

    // The properties offered by name; null for a class that offers none.
    [[nodiscard]] virtual const TarvoCorePropertyTable* propertyTable() const noexcept { return nullptr; }

    // Access by name (TarvoCoreProperty.hpp, which defines them).
    [[nodiscard]] TarvoCoreValue valueForKey(std::string_view name);
    void setValueForKey(const TarvoCoreValue& value, std::string_view name);
};

// The class name of an object, "(null)" for nil.
[[nodiscard]] std::string_view TarvoCoreClassName(const TarvoCoreObject* object) noexcept;

// An array of client objects (NSArray stand-in).
template <typename T>
using TarvoCoreArray = std::vector<std::shared_ptr<T>>;

class TarvoCoreCache {
public:
    using ObjectList = std::vector<std::shared_ptr<TarvoCoreObject>>;

    TarvoCoreCache() noexcept = default;

    // The object stored under the address, or null (also when a list is
    // stored there).
    [[nodiscard]] std::shared_ptr<TarvoCoreObject> object(const void* address) const;
    void setObject(const void* address, std::shared_ptr<TarvoCoreObject> object);

    // The list stored under the address, or null.
    [[nodiscard]] const ObjectList* list(const void* address) const;
    void setList(const void* address, ObjectList list);

    [[nodiscard]] std::size_t size() const noexcept { return objects_.size() + lists_.size(); }

private:
    std::unordered_map<const void*, std::shared_ptr<TarvoCoreObject>> objects_{};
    std::unordered_map<const void*, ObjectList> lists_{};
};

// The `cache` member of action and data classes: made on first use.
class TarvoCoreCacheHolder {
public:
    [[nodiscard]] TarvoCoreCache& cache() {
        if (!cache_) {
            cache_ = std::make_unique<TarvoCoreCache>();
        }
        return *cache_;
    }
    [[nodiscard]] bool hasCache() const noexcept { return static_cast<bool>(cache_); }

private:
    std::unique_ptr<TarvoCoreCache> cache_{};
};
