#pragma once
// The shared routines of the client classes: making client objects for core
// values, members and list items, taking them apart again, and delivering
// results of other threads to completion callbacks.
//
//   auto page = TarvoCoreWrapValue<TarvoCoreDataPage>(Data::Page{});     // sole owner of a new page
//   auto building = TarvoCoreWrapAliasWithCache<TarvoCoreDataLayerBuilding>(cache(), impl(), &impl()->building);
//   auto layers = TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataPageLayer>(cache(), list);
//   TarvoCoreShallowCopyAndUnwrapElementsWithCache(cache(), objects, list, &unwrapPageLayerListItem);
//   TarvoCoreAwaitWithCompletion(std::move(future), conversion, completion);   // returns at once
//
// A member object aliases its owner's element (it keeps the owner alive);
// a list item object shares the item itself. Reading a member or an
// unchanged list again gives the same objects; a list setter shares the
// given objects' elements (nothing is copied) and gives the list a new key.
//
// Failure contract: the unwrap routines throw Debug::Exception (level
// "critical", the routine's name as the function, line -1) with the message
// "Failed to unwrap object, because the type %@ is not supported." and the
// object's class name in place of %@, before anything is changed; `impl` of
// an object without a core object throws std::runtime_error "Implementation
// pointer was null.".

#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"
#include "TarvoCore/foundation/HashKey.hpp"

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Detail {

// Throws the runtime error of an empty core pointer.
[[noreturn]] void throwNullImplementation();

// Throws the unwrap failure for the object, naming the routine.
[[noreturn]] void throwUnwrapFailure(const char* function, const TarvoCoreObject* object);

// Throws std::invalid_argument "The <name> argument is required.".
[[noreturn]] void throwArgumentRequired(std::string_view name);

} // namespace Detail

// The handle itself; std::invalid_argument "The <name> argument is
// required." when it is empty.
template <typename T>
const std::shared_ptr<T>& TarvoCoreRequired(const std::shared_ptr<T>& object, std::string_view name)
{
    if (!object) {
        Detail::throwArgumentRequired(name);
    }
    return object;
}

// A new client object that solely owns a new core object made from the value.
template <typename Client, typename Value>
[[nodiscard]] std::shared_ptr<Client> TarvoCoreWrapValue(Value&& value)
{
    using Element = typename Client::ImplType;
    return Client::initWithImpl(std::make_shared<Element>(std::forward<Value>(value)));
}

// The client object of a member or element: the cached one when it is of the
// class, else a new one stored under the element's address.
template <typename Client>
[[nodiscard]] std::shared_ptr<Client> TarvoCoreWrapWithCache(TarvoCoreCache& cache,
                                                            const std::shared_ptr<typename Client::ImplType>& element)
{
    const void* address = element.get();
    if (auto cached = std::dynamic_pointer_cast<Client>(cache.object(address))) {
        return cached;
    }
    auto made = Client::initWithImpl(element);
    if (made) {
        cache.setObject(address, made);
    }
    return made;
}

// As above for a member inside an owner: the object shares the owner's
// ownership and points at the member.
template <typename Client, typename Owner>
[[nodiscard]] std::shared_ptr<Client> TarvoCoreWrapAliasWithCache(TarvoCoreCache& cache,
                                                                 const std::shared_ptr<Owner>& owner,
                                                                 typename Client::ImplType* member)
{
    return TarvoCoreWrapWithCache<Client>(cache, std::shared_ptr<typename Client::ImplType>(owner, member));
}

// The objects of a list: the cached array while it still holds the list's
// items in order, else new objects, one per item, sharing the items.
template <typename Client>
[[nodiscard]] TarvoCoreArray<Client>
TarvoCoreShallowCopyAndWrapElementsWithCache(TarvoCoreCache& cache,
                                             TarvoCore::Data::Array<TarvoCore::Foundation::Memory::ClonePtr<
                                                 typename Client::ImplType>>& list)
{
    const void* address = &list;
    if (const TarvoCoreCache::ObjectList* cached = cache.list(address); cached && cached->size() == list.size()) {
        TarvoCoreArray<Client> objects;
        objects.reserve(cached->size());
        bool same = true;
        for (std::size_t i = 0; i < cached->size() && same; ++i) {
            auto object = std::dynamic_pointer_cast<Client>((*cached)[i]);
            same = object && object->rawImpl().get() == list[i].get();
            objects.push_back(std::move(object));
        }
        if (same) {
            return objects;
        }
    }
    TarvoCoreArray<Client> objects;
    objects.reserve(list.size());
    TarvoCoreCache::ObjectList stored;
    stored.reserve(list.size());
    for (const auto& item : list) {
        auto object = Client::initWithImpl(item.shared());
        stored.push_back(object);
        objects.push_back(std::move(object));
    }
    cache.setList(address, std::move(stored));
    return objects;
}

// A new list (fresh key) of the objects' elements, shared with the objects.
// The unwrap routine checks each object's class and gives its element.
template <typename Element, typename Object, typename Unwrap>
[[nodiscard]] TarvoCore::Data::Array<TarvoCore::Foundation::Memory::ClonePtr<Element>>
TarvoCoreShallowCopyAndUnwrapElements(const TarvoCoreArray<Object>& objects, Unwrap unwrap)
{
    TarvoCore::Data::Array<TarvoCore::Foundation::Memory::ClonePtr<Element>> list(
        TarvoCore::Foundation::Hash::MakeKey());
    list.reserve(objects.size());
    for (const auto& object : objects) {
        list.push_back(TarvoCore::Foundation::Memory::ClonePtr<Element>(unwrap(object.get())));
    }
    return list;
}

// The list setter: the list takes the new list's key and items, and the given
// objects are cached as its array.
template <typename Element, typename Object, typename Unwrap>
void TarvoCoreShallowCopyAndUnwrapElementsWithCache(
    TarvoCoreCache& cache, const TarvoCoreArray<Object>& objects,
    TarvoCore::Data::Array<TarvoCore::Foundation::Memory::ClonePtr<Element>>& list, Unwrap unwrap)
{
    auto replacement = TarvoCoreShallowCopyAndUnwrapElements<Element>(objects, unwrap);
    list = std::move(replacement);
    TarvoCoreCache::ObjectList stored(objects.begin(), objects.end());
    cache.setList(&list, std::move(stored));
}

// The object's core object, or null for nil.
template <typename Client>
[[nodiscard]] auto TarvoCoreUnwrap(const std::shared_ptr<Client>& object) -> decltype(object->impl())
{
    if (!object) {
        return {};
    }
    return object->impl();
}

// Delivers a core result of another thread: a task on the global queue of
// user-initiated priority waits for the future, converts the value and calls
// the completion once on that worker thread. A future that holds an error
// never calls the completion. Returns at once.
template <typename T, typename Conversion, typename Completion>
void TarvoCoreAwaitWithCompletion(std::future<T> future, Conversion conversion, Completion completion)
{
    namespace Concurrency = TarvoCore::Foundation::Concurrency;
    auto shared = std::make_shared<std::future<T>>(std::move(future));
    // The task's own future is dropped: a failure stays in it, unseen.
    (void)Concurrency::Async([shared, conversion = std::move(conversion), completion = std::move(completion)]() {
        T value = Concurrency::await(*shared);
        if constexpr (std::is_constructible_v<bool, const Completion&>) {
            if (!completion) {
                return;
            }
        }
        completion(conversion(std::move(value)));
    });
}
