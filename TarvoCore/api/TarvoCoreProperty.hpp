#pragma once
// Access to client objects by property name: one table per class lists each
// property with its kind and its typed getter and setter, and drives
// `valueForKey` and `setValueForKey` of every object of the class.
//
//   const TarvoCorePropertyTable& TarvoCoreDataPageLayer::properties()
//   {
//       using C = TarvoCoreDataPageLayer;
//       static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
//           TarvoCoreProperty::make<&C::name, &C::setName>("name"),
//           TarvoCoreProperty::make<&C::isHidden, &C::setHidden>("hidden"),
//           TarvoCoreProperty::make<&C::layers, &C::template setLayers<TarvoCoreObject>>("layers"),
//       });
//       return table;
//   }
//
// The kind of a property follows from its getter's type: bool a truth value,
// NSInteger and NSUInteger (enumerations) an integer, double a number,
// TarvoCoreString text, TarvoCoreData bytes, TarvoCoreURL a URL, the plain
// records their kinds, a key, a colour, a client object or a list of them.
// Texts, URLs, keys, colours and optional numbers may be nothing, and so
// may member objects marked `optional()`; a list given nothing becomes
// empty. A required member given nothing is refused by its setter. A number property takes integers too.
// A property without a setter is read-only: writing its current value back
// changes nothing, any other value is refused. Data classes offer "key"
// first, and variant classes "object" after it, without listing them.
//
// Failure contract of the access by name: an unknown name throws
// TarvoCoreUnknownKey "<class> has no property <name>"; a value of another
// kind (or an object of another class) throws std::invalid_argument
// "<class>.<name> takes <kind>, not <kind of the value>"; writing a read-only
// property throws std::invalid_argument "<class>.<name> is read-only".
// Nothing changes in these cases; the typed setter's own failures pass
// through. Tables are built once and never change: any thread may read them.

#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

class TarvoCoreDataObjectProtocol;

// The client class name a type declares (`kClassName`), else "".
template <typename Object>
[[nodiscard]] constexpr std::string_view TarvoCoreClientClassName() noexcept
{
    if constexpr (requires { Object::kClassName; }) {
        return Object::kClassName;
    } else {
        return {};
    }
}

// Conversion of one client type to and from TarvoCoreValue.
template <typename T>
struct TarvoCoreValueTraits;

template <>
struct TarvoCoreValueTraits<bool> {
    static constexpr TarvoCoreValueKind kind = TarvoCoreValueKind::boolean;
    static constexpr bool nullable = false;
    [[nodiscard]] static TarvoCoreValue to(bool value) noexcept { return value; }
    [[nodiscard]] static std::optional<bool> from(const TarvoCoreValue& value) noexcept
    {
        if (const auto* flag = std::get_if<bool>(&value)) {
            return *flag;
        }
        return std::nullopt;
    }
};

template <typename Integer>
    requires(std::is_same_v<Integer, NSInteger> || std::is_same_v<Integer, NSUInteger>)
struct TarvoCoreValueTraits<Integer> {
    static constexpr TarvoCoreValueKind kind = TarvoCoreValueKind::integer;
    static constexpr bool nullable = false;
    [[nodiscard]] static TarvoCoreValue to(Integer value) noexcept { return static_cast<NSInteger>(value); }
    [[nodiscard]] static std::optional<Integer> from(const TarvoCoreValue& value) noexcept
    {
        if (const auto* integer = std::get_if<NSInteger>(&value)) {
            return static_cast<Integer>(*integer);
        }
        return std::nullopt;
    }
};

template <>
struct TarvoCoreValueTraits<double> {
    static constexpr TarvoCoreValueKind kind = TarvoCoreValueKind::number;
    static constexpr bool nullable = false;
    [[nodiscard]] static TarvoCoreValue to(double value) noexcept { return value; }
    [[nodiscard]] static std::optional<double> from(const TarvoCoreValue& value) noexcept
    {
        if (const auto* number = std::get_if<double>(&value)) {
            return *number;
        }
        if (const auto* integer = std::get_if<NSInteger>(&value)) {
            return static_cast<double>(*integer);
        }
        return std::nullopt;
    }
};

template <>
struct TarvoCoreValueTraits<std::optional<double>> {
    static constexpr TarvoCoreValueKind kind = TarvoCoreValueKind::number;
    static constexpr bool nullable = true;
    [[nodiscard]] static TarvoCoreValue to(const std::optional<double>& value) noexcept
    {
        return value ? TarvoCoreValue(*value) : TarvoCoreValue();
    }
    [[nodiscard]] static std::optional<std::optional<double>> from(const TarvoCoreValue& value) noexcept
    {
        if (std::holds_alternative<std::monostate>(value)) {
            return std::optional<double>();
        }
        if (auto number = TarvoCoreValueTraits<double>::from(value)) {
            return std::optional<double>(*number);
        }
        return std::nullopt;
    }
};

template <>
struct TarvoCoreValueTraits<std::optional<NSUInteger>> {
    static constexpr TarvoCoreValueKind kind = TarvoCoreValueKind::integer;
    static constexpr bool nullable = true;
    [[nodiscard]] static TarvoCoreValue to(const std::optional<NSUInteger>& value) noexcept
    {
        return value ? TarvoCoreValue(*value) : TarvoCoreValue();
    }
    [[nodiscard]] static std::optional<std::optional<NSUInteger>> from(const TarvoCoreValue& value) noexcept
    {
        if (std::holds_alternative<std::monostate>(value)) {
            return std::optional<NSUInteger>();
        }
        if (const auto* integer = std::get_if<NSInteger>(&value)) {
            return std::optional<NSUInteger>(static_cast<NSUInteger>(*integer));
        }
        return std::nullopt;
    }
};

template <>
struct TarvoCoreValueTraits<TarvoCoreString> {
    static constexpr TarvoCoreValueKind kind = TarvoCoreValueKind::text;
    static constexpr bool nullable = true;
    [[nodiscard]] static TarvoCoreValue to(const TarvoCoreString& value) { return value; }
    [[nodiscard]] static std::optional<TarvoCoreString> from(const TarvoCoreValue& value)
    {
        if (std::holds_alternative<std::monostate>(value)) {
            return TarvoCoreString();
        }
        if (const auto* text = std::get_if<std::string>(&value)) {
            return TarvoCoreString(*text);
        }
        return std::nullopt;
    }
};

// Plain values that cross as they are; `Nil` tells whether nothing stands
// for their default (URLs, keys, colours).
template <typename T, TarvoCoreValueKind Kind, bool Nil>
struct TarvoCorePlainValueTraits {
    static constexpr TarvoCoreValueKind kind = Kind;
    static constexpr bool nullable = Nil;
    [[nodiscard]] static TarvoCoreValue to(const T& value)
    {
        if constexpr (Nil) {
            if (!value) {
                return {};
            }
        }
        return value;
    }
    [[nodiscard]] static std::optional<T> from(const TarvoCoreValue& value)
    {
        if constexpr (Nil) {
            if (std::holds_alternative<std::monostate>(value)) {
                return T{};
            }
        }
        if (const auto* plain = std::get_if<T>(&value)) {
            return *plain;
        }
        return std::nullopt;
    }
};

template <>
struct TarvoCoreValueTraits<TarvoCoreData> : TarvoCorePlainValueTraits<TarvoCoreData, TarvoCoreValueKind::bytes, false> {};
template <>
struct TarvoCoreValueTraits<TarvoCoreURL> : TarvoCorePlainValueTraits<TarvoCoreURL, TarvoCoreValueKind::url, true> {};
template <>
struct TarvoCoreValueTraits<TarvoCoreSize> : TarvoCorePlainValueTraits<TarvoCoreSize, TarvoCoreValueKind::size, false> {};
template <>
struct TarvoCoreValueTraits<TarvoCoreDataVector>
    : TarvoCorePlainValueTraits<TarvoCoreDataVector, TarvoCoreValueKind::vector, false> {};
template <>
struct TarvoCoreValueTraits<TarvoCoreDataVersion>
    : TarvoCorePlainValueTraits<TarvoCoreDataVersion, TarvoCoreValueKind::version, false> {};
template <>
struct TarvoCoreValueTraits<std::shared_ptr<TarvoCoreDataKey>>
    : TarvoCorePlainValueTraits<std::shared_ptr<TarvoCoreDataKey>, TarvoCoreValueKind::key, true> {};
template <>
struct TarvoCoreValueTraits<TarvoCoreColor> : TarvoCorePlainValueTraits<TarvoCoreColor, TarvoCoreValueKind::color, true> {};

// Client objects: nothing is the empty pointer (the setter decides whether
// it takes one); an object of another class is of the wrong kind.
template <typename Object>
    requires(std::is_base_of_v<TarvoCoreObject, Object> && !std::is_same_v<Object, TarvoCoreDataKey>)
struct TarvoCoreValueTraits<std::shared_ptr<Object>> {
    static constexpr TarvoCoreValueKind kind = TarvoCoreValueKind::object;
    // Members are required unless the table marks them `optional()`.
    static constexpr bool nullable = false;
    [[nodiscard]] static TarvoCoreValue to(const std::shared_ptr<Object>& value)
    {
        if (!value) {
            return {};
        }
        return value;
    }
    [[nodiscard]] static std::optional<std::shared_ptr<Object>> from(const TarvoCoreValue& value)
    {
        if (std::holds_alternative<std::monostate>(value)) {
            return std::shared_ptr<Object>();
        }
        const auto* object = std::get_if<std::shared_ptr<TarvoCoreObject>>(&value);
        if (object == nullptr) {
            return std::nullopt;
        }
        if (!*object) {
            return std::shared_ptr<Object>();
        }
        auto cast = std::dynamic_pointer_cast<Object>(*object);
        if (!cast) {
            return std::nullopt;
        }
        return cast;
    }
};

// Lists of client objects: read as the list; nothing writes an empty list.
// The element classes are checked by the typed setter's unwrap routine.
template <typename Object>
    requires(std::is_base_of_v<TarvoCoreObject, Object>)
struct TarvoCoreValueTraits<TarvoCoreArray<Object>> {
    static constexpr TarvoCoreValueKind kind = TarvoCoreValueKind::list;
    static constexpr bool nullable = false;
    [[nodiscard]] static TarvoCoreValue to(const TarvoCoreArray<Object>& value) { return value; }
    [[nodiscard]] static std::optional<TarvoCoreArray<Object>> from(const TarvoCoreValue& value)
    {
        if (std::holds_alternative<std::monostate>(value)) {
            return TarvoCoreArray<Object>();
        }
        const auto* list = std::get_if<TarvoCoreArray<TarvoCoreObject>>(&value);
        if (list == nullptr) {
            return std::nullopt;
        }
        if constexpr (std::is_same_v<Object, TarvoCoreObject>) {
            return *list;
        } else {
            TarvoCoreArray<Object> objects;
            objects.reserve(list->size());
            for (const auto& item : *list) {
                auto cast = std::dynamic_pointer_cast<Object>(item);
                if (item && !cast) {
                    return std::nullopt;
                }
                objects.push_back(std::move(cast));
            }
            return objects;
        }
    }
};

namespace Detail {

template <typename Method>
struct TarvoCoreMethodTraits;

#define TARVO_CORE_METHOD_TRAITS(QUALIFIERS)                                                                           \
    template <typename Result, typename Class, typename... Arguments>                                                  \
    struct TarvoCoreMethodTraits<Result (Class::*)(Arguments...) QUALIFIERS> {                                          \
        using ClassType = Class;                                                                                       \
        using ResultType = std::remove_cvref_t<Result>;                                                                \
        using ArgumentTypes = std::tuple<std::remove_cvref_t<Arguments>...>;                                           \
    };
TARVO_CORE_METHOD_TRAITS()
TARVO_CORE_METHOD_TRAITS(const)
TARVO_CORE_METHOD_TRAITS(noexcept)
TARVO_CORE_METHOD_TRAITS(const noexcept)
#undef TARVO_CORE_METHOD_TRAITS

} // namespace Detail

struct TarvoCoreProperty {
    std::string_view name;
    TarvoCoreValueKind kind = TarvoCoreValueKind::none;
    // The class of the object, or of the list's objects ("" when any class).
    std::string_view className;
    // Reading may give nothing.
    bool nullable = false;
    TarvoCoreValue (*get)(TarvoCoreObject&) = nullptr;
    // False when the value is of another kind (nothing changed); null for a
    // read-only property.
    bool (*set)(TarvoCoreObject&, const TarvoCoreValue&) = nullptr;

    [[nodiscard]] bool isReadonly() const noexcept { return set == nullptr; }

    // The same property for a member object that may be absent: it reads
    // nothing when absent and takes nothing to remove it.
    [[nodiscard]] TarvoCoreProperty optional() const noexcept
    {
        TarvoCoreProperty property = *this;
        property.nullable = true;
        return property;
    }

    // The property of a typed getter and, unless it is read-only, setter.
    template <auto Getter, auto Setter = nullptr>
    [[nodiscard]] static TarvoCoreProperty make(std::string_view name)
    {
        using GetterTraits = Detail::TarvoCoreMethodTraits<decltype(Getter)>;
        using Client = typename GetterTraits::ClassType;
        using Value = typename GetterTraits::ResultType;
        using Traits = TarvoCoreValueTraits<Value>;
        TarvoCoreProperty property;
        property.name = name;
        property.kind = Traits::kind;
        property.className = elementClassName<Value>();
        property.nullable = Traits::nullable;
        property.get = [](TarvoCoreObject& object) -> TarvoCoreValue {
            return Traits::to((static_cast<Client&>(object).*Getter)());
        };
        if constexpr (!std::is_null_pointer_v<decltype(Setter)>) {
            using SetterTraits = Detail::TarvoCoreMethodTraits<decltype(Setter)>;
            using SetterClient = typename SetterTraits::ClassType;
            using Argument = std::tuple_element_t<0, typename SetterTraits::ArgumentTypes>;
            property.set = [](TarvoCoreObject& object, const TarvoCoreValue& value) -> bool {
                auto argument = TarvoCoreValueTraits<Argument>::from(value);
                if (!argument) {
                    return false;
                }
                (static_cast<SetterClient&>(object).*Setter)(std::move(*argument));
                return true;
            };
        }
        return property;
    }

private:
    template <typename Value>
    [[nodiscard]] static constexpr std::string_view elementClassName() noexcept
    {
        if constexpr (requires { typename Value::element_type; }) {
            return TarvoCoreClientClassName<typename Value::element_type>();
        } else if constexpr (requires { typename Value::value_type::element_type; }) {
            return TarvoCoreClientClassName<typename Value::value_type::element_type>();
        } else {
            return {};
        }
    }
};

class TarvoCorePropertyTable {
public:
    TarvoCorePropertyTable(std::string_view className, std::vector<TarvoCoreProperty> properties);

    [[nodiscard]] std::string_view className() const noexcept { return className_; }
    // In the order of the class's table.
    [[nodiscard]] std::span<const TarvoCoreProperty> properties() const noexcept { return properties_; }
    // The property of that name, or null.
    [[nodiscard]] const TarvoCoreProperty* find(std::string_view name) const noexcept;

private:
    std::string_view className_;
    std::vector<TarvoCoreProperty> properties_;
};

// The table of a class: "key" first for data classes, then "object" for
// variant classes, then the listed properties in order.
template <typename Client>
[[nodiscard]] TarvoCorePropertyTable TarvoCoreMakePropertyTable(const std::vector<TarvoCoreProperty>& listed)
{
    std::vector<TarvoCoreProperty> properties;
    properties.reserve(listed.size() + 2);
    if constexpr (std::is_base_of_v<TarvoCoreDataObjectProtocol, Client>) {
        properties.push_back(TarvoCoreProperty::make<&Client::key, &Client::setKey>("key"));
    }
    if constexpr (requires { &Client::object; &Client::setObject; }) {
        properties.push_back(TarvoCoreProperty::make<&Client::object, &Client::setObject>("object"));
    }
    properties.insert(properties.end(), listed.begin(), listed.end());
    return TarvoCorePropertyTable(TarvoCoreClientClassName<Client>(), std::move(properties));
}
