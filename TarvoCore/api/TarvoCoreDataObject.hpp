#pragma once
// The frame of every data class: a live view of one element of the document
// model (or of one variant of elements), with the cache of the child objects
// it has handed out.
//
//   auto building = TarvoCoreDataLayerBuilding::init();          // a new detached element
//   auto shared = TarvoCoreDataLayerBuilding::initWithImpl(ptr); // shares *ptr, copies nothing
//   auto copy = building->copy();          // deep copy, every key kept, empty cache
//   building->key();  building->setKey(TarvoCoreDataKey::uniqueKey());  building->hash();
//
// `impl` of an object made with an empty pointer throws std::runtime_error
// "Implementation pointer was null.", and so does every accessor. Data
// objects are equal only to themselves; their hash comes from their key.
//
// Not synchronised: one thread at a time per object and document.

#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <memory>
#include <type_traits>
#include <variant>

// The protocol every data class adopts.
class TarvoCoreDataObjectProtocol : public TarvoCoreObject {
public:
    [[nodiscard]] virtual std::shared_ptr<TarvoCoreDataKey> key() = 0;
    virtual void setKey(const std::shared_ptr<TarvoCoreDataKey>& key) = 0;
    [[nodiscard]] virtual NSUInteger hash() = 0;
};

// The key of an element, or of a variant's active alternative (0 for an
// alternative without a key). A variant without an alternative throws
// std::bad_variant_access.
template <typename Element>
[[nodiscard]] TarvoCore::Foundation::Hash::Key TarvoCoreKeyForImpl(const Element& element)
{
    if constexpr (requires { std::variant_size<Element>::value; }) {
        return std::visit(
            [](const auto& alternative) {
                if constexpr (requires { alternative.key; }) {
                    return alternative.key;
                } else {
                    return TarvoCore::Foundation::Hash::Key{};
                }
            },
            element);
    } else {
        return element.key;
    }
}

template <typename Element>
void TarvoCoreSetKeyForImpl(Element& element, TarvoCore::Foundation::Hash::Key key)
{
    if constexpr (requires { std::variant_size<Element>::value; }) {
        std::visit(
            [key](auto& alternative) {
                if constexpr (requires { alternative.key; }) {
                    alternative.key = key;
                }
            },
            element);
    } else {
        element.key = key;
    }
}

template <typename Derived, typename Element>
class TarvoCoreDataWrapper : public TarvoCoreDataObjectProtocol, public TarvoCoreCacheHolder {
public:
    using ImplType = Element;

    // The state at allocation: no element, no cache.
    TarvoCoreDataWrapper() noexcept = default;

    // A new object with a new default element (fresh keys).
    [[nodiscard]] static std::shared_ptr<Derived> init()
    {
        return Derived::initWithImpl(std::make_shared<Element>());
    }

    // A new object sharing the element; an empty pointer is kept as it is.
    [[nodiscard]] static std::shared_ptr<Derived> initWithImpl(const std::shared_ptr<Element>& impl)
    {
        auto object = std::make_shared<Derived>();
        object->impl_ = impl;
        return object;
    }

    [[nodiscard]] std::shared_ptr<Element> impl() const
    {
        if (!impl_) {
            Detail::throwNullImplementation();
        }
        return impl_;
    }
    // The stored pointer, possibly empty; never throws.
    [[nodiscard]] const std::shared_ptr<Element>& rawImpl() const noexcept { return impl_; }

    // A deep copy of the element, keys included, in a new object of this class.
    [[nodiscard]] std::shared_ptr<Derived> copy() const
    {
        return Derived::initWithImpl(std::make_shared<Element>(*impl()));
    }

    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> key() override
    {
        return TarvoCoreDataKey::initWithImpl(TarvoCoreKeyForImpl(*impl()));
    }
    void setKey(const std::shared_ptr<TarvoCoreDataKey>& key) override
    {
        TarvoCoreSetKeyForImpl(*impl(), TarvoCoreKeyValue(key));
    }
    [[nodiscard]] NSUInteger hash() override
    {
        return std::hash<TarvoCore::Foundation::Hash::Key>{}(TarvoCoreKeyForImpl(*impl()));
    }

protected:
    // Member getters: the cached live object of a member of this element.
    template <typename Client>
    [[nodiscard]] std::shared_ptr<Client> member(typename Client::ImplType Element::*field)
    {
        const std::shared_ptr<Element> element = impl();
        return TarvoCoreWrapAliasWithCache<Client>(cache(), element, &((*element).*field));
    }

    // Member setters: copy-assign the given object's element into the member.
    template <typename Client>
    void setMember(typename Client::ImplType Element::*field, const std::shared_ptr<Client>& value)
    {
        const std::shared_ptr<Element> element = impl();
        const auto source = TarvoCoreUnwrap(value);
        if (!source) {
            Detail::throwUnwrapFailure(__PRETTY_FUNCTION__, nullptr);
        }
        (*element).*field = *source;
    }

private:
    std::shared_ptr<Element> impl_{};
};

// The element of a list item object of the class; throws the unwrap failure
// naming `function` for an object of any other class and for nil.
template <typename Client>
[[nodiscard]] std::shared_ptr<typename Client::ImplType> TarvoCoreUnwrapListItem(const char* function,
                                                                                const TarvoCoreObject* object)
{
    const auto* client = dynamic_cast<const Client*>(object);
    if (client == nullptr) {
        Detail::throwUnwrapFailure(function, object);
    }
    return client->impl();
}
