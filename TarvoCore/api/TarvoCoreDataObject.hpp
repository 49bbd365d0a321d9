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
// Member setters given an empty pointer throw std::invalid_argument "The
// <name> argument is required." before anything changes.
//
// Variant classes (TarvoCoreDataVariantWrapper) hand out the object of the
// active alternative with `object` and take one of any alternative's class
// with `setObject`, which copies its element in:
//
//   auto content = variant->object();          // the same object until the kind changes
//   variant->setObject(other);                 // the unwrap failure for another class
//
// An object handed out by `object` records its alternative: while the
// variant holds another kind, every access through it throws
// std::bad_variant_access.
//
// Not synchronised: one thread at a time per object and document.

#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreProperty.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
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

// The position of a type in a list of types.
template <typename T, typename... List>
[[nodiscard]] consteval std::size_t TarvoCoreIndexOf()
{
    std::size_t index = 0;
    ((std::is_same_v<T, List> ? false : (++index, true)) && ...);
    return index;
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

    [[nodiscard]] std::string_view className() const noexcept override { return Derived::kClassName; }
    [[nodiscard]] const TarvoCorePropertyTable* propertyTable() const noexcept override
    {
        return &Derived::properties();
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
        if (alternative_.holds != nullptr && !alternative_.holds(alternative_.variant, alternative_.index)) {
            throw std::bad_variant_access();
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

    // Member setters: copy-assign the given object's element into the member;
    // an empty pointer is refused, naming the argument.
    template <typename Client>
    void setMember(typename Client::ImplType Element::*field, const std::shared_ptr<Client>& value,
                   std::string_view argument)
    {
        const std::shared_ptr<Element> element = impl();
        if (!value) {
            Detail::throwArgumentRequired(argument);
        }
        const auto source = value->impl();
        if (source.get() != &((*element).*field)) {
            (*element).*field = *source;
        }
    }

private:
    template <typename, typename, typename...>
    friend class TarvoCoreDataVariantWrapper;

    // The variant an object of `object` views, and its alternative then.
    struct Alternative {
        const void* variant = nullptr;
        std::size_t index = 0;
        bool (*holds)(const void*, std::size_t) noexcept = nullptr;
    };

    std::shared_ptr<Element> impl_{};
    Alternative alternative_{};
};

template <typename Variant>
[[nodiscard]] bool TarvoCoreVariantHolds(const void* variant, std::size_t index) noexcept
{
    return static_cast<const Variant*>(variant)->index() == index;
}

// The variant value of an object of one of the alternatives' classes, a deep
// copy of its element (keys kept); the unwrap failure naming `function` for
// any other object and for nil.
template <typename Variant, typename... Clients>
[[nodiscard]] Variant TarvoCoreUnwrapVariant(const char* function, const TarvoCoreObject* object)
{
    std::optional<Variant> result;
    auto attempt = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
        using Client = std::tuple_element_t<I, std::tuple<Clients...>>;
        if (result) {
            return;
        }
        if (const auto* client = dynamic_cast<const Client*>(object)) {
            result.emplace(std::in_place_index<I>, *client->impl());
        }
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (attempt(std::integral_constant<std::size_t, I>{}), ...);
    }(std::index_sequence_for<Clients...>{});
    if (!result) {
        Detail::throwUnwrapFailure(function, object);
    }
    return std::move(*result);
}

// The frame of a variant class: `Clients` are the alternatives' classes, in
// the variant's order. `Derived` names its unwrap routine in
// `kUnwrapFunction`.
template <typename Derived, typename Variant, typename... Clients>
class TarvoCoreDataVariantWrapper : public TarvoCoreDataWrapper<Derived, Variant> {
    static_assert(sizeof...(Clients) == std::variant_size_v<Variant>, "one class per alternative");
    static_assert((std::is_same_v<typename Clients::ImplType,
                                  std::variant_alternative_t<TarvoCoreIndexOf<Clients, Clients...>(), Variant>> &&
                   ...),
                  "the classes of the alternatives, in order");

public:
    // A new variant holding a copy of the object's element, key included;
    // the unwrap failure for an object of no alternative's class.
    [[nodiscard]] static std::shared_ptr<Derived> initWithObject(const std::shared_ptr<TarvoCoreObject>& object)
    {
        auto variant = Derived::init();
        variant->setObject(object);
        return variant;
    }

    // The object of the active alternative: an alias into the variant, the
    // same object on every read until the kind changes.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataObjectProtocol> object()
    {
        const std::shared_ptr<Variant> variant = this->impl();
        if (variant->valueless_by_exception()) {
            throw std::bad_variant_access();
        }
        std::shared_ptr<TarvoCoreDataObjectProtocol> result;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((variant->index() == I ? (void)(result = wrap<I>(variant)) : (void)0), ...);
        }(std::index_sequence_for<Clients...>{});
        return result;
    }

    // Copies the element of an object of any alternative's class into the
    // variant; the unwrap failure, before anything changes, for any other.
    void setObject(const std::shared_ptr<TarvoCoreObject>& object)
    {
        const std::shared_ptr<Variant> variant = this->impl();
        Variant value = TarvoCoreUnwrapVariant<Variant, Clients...>(Derived::kUnwrapFunction, object.get());
        *variant = std::move(value);
    }

private:
    template <std::size_t I>
    [[nodiscard]] std::shared_ptr<TarvoCoreDataObjectProtocol> wrap(const std::shared_ptr<Variant>& variant)
    {
        using Client = std::tuple_element_t<I, std::tuple<Clients...>>;
        auto* alternative = &std::get<I>(*variant);
        TarvoCoreCache& cache = this->cache();
        if (auto cached = std::dynamic_pointer_cast<Client>(cache.object(alternative))) {
            return cached;
        }
        auto made = Client::initWithImpl(std::shared_ptr<typename Client::ImplType>(variant, alternative));
        made->alternative_ = {variant.get(), I, &TarvoCoreVariantHolds<Variant>};
        cache.setObject(alternative, made);
        return made;
    }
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
