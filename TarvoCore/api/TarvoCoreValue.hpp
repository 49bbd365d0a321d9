#pragma once
// The value of a property read or written by name: one alternative per kind
// of client value.
//
//   TarvoCoreValue name = layer->valueForKey("name");          // std::string "Logo"
//   layer->setValueForKey(true, "hidden");
//   layer->setValueForKey(TarvoCoreValue{}, "name");           // nothing: a nil text
//   TarvoCoreValueKindOf(name) == TarvoCoreValueKind::text;
//   TarvoCoreValueIsEqual(a, b);      // keys by value, colours by content, objects by identity
//
// Alternatives, in the order of TarvoCoreValueKind: nothing (nil), a truth
// value, an integer (enumerations too: their raw values), a number, text,
// bytes, a URL, a size, a vector, a version, a key (key references and
// foreign keys), a colour, an object, a list of objects.
//
// A value is plain data; the objects, keys and colours in it are shared
// handles.

#include "TarvoCore/api/TarvoCoreColor.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

enum class TarvoCoreValueKind : std::uint8_t {
    none,
    boolean,
    integer,
    number,
    text,
    bytes,
    url,
    size,
    vector,
    version,
    key,
    color,
    object,
    list,
};

using TarvoCoreValueBase =
    std::variant<std::monostate, bool, NSInteger, double, std::string, TarvoCoreData, TarvoCoreURL, TarvoCoreSize,
                 TarvoCoreDataVector, TarvoCoreDataVersion, std::shared_ptr<TarvoCoreDataKey>, TarvoCoreColor,
                 std::shared_ptr<TarvoCoreObject>, TarvoCoreArray<TarvoCoreObject>>;

class TarvoCoreValue : public TarvoCoreValueBase {
public:
    TarvoCoreValue() noexcept = default;
    TarvoCoreValue(std::monostate) noexcept {}
    TarvoCoreValue(bool value) noexcept : TarvoCoreValueBase(std::in_place_type<bool>, value) {}
    template <typename Integer>
        requires((std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) || std::is_enum_v<Integer>)
    TarvoCoreValue(Integer value) noexcept
        : TarvoCoreValueBase(std::in_place_type<NSInteger>, static_cast<NSInteger>(value))
    {
    }
    TarvoCoreValue(double value) noexcept : TarvoCoreValueBase(std::in_place_type<double>, value) {}
    TarvoCoreValue(std::string text) noexcept : TarvoCoreValueBase(std::in_place_type<std::string>, std::move(text)) {}
    TarvoCoreValue(const char* text) : TarvoCoreValueBase(std::in_place_type<std::string>, text) {}
    // A nil text is nothing.
    TarvoCoreValue(const TarvoCoreString& text);
    TarvoCoreValue(TarvoCoreData bytes) noexcept : TarvoCoreValueBase(std::in_place_type<TarvoCoreData>, std::move(bytes)) {}
    TarvoCoreValue(TarvoCoreURL url) noexcept : TarvoCoreValueBase(std::in_place_type<TarvoCoreURL>, std::move(url)) {}
    TarvoCoreValue(const TarvoCoreSize& size) noexcept : TarvoCoreValueBase(std::in_place_type<TarvoCoreSize>, size) {}
    TarvoCoreValue(const TarvoCoreDataVector& vector) noexcept
        : TarvoCoreValueBase(std::in_place_type<TarvoCoreDataVector>, vector)
    {
    }
    TarvoCoreValue(const TarvoCoreDataVersion& version) noexcept
        : TarvoCoreValueBase(std::in_place_type<TarvoCoreDataVersion>, version)
    {
    }
    TarvoCoreValue(std::shared_ptr<TarvoCoreDataKey> key) noexcept
        : TarvoCoreValueBase(std::in_place_type<std::shared_ptr<TarvoCoreDataKey>>, std::move(key))
    {
    }
    TarvoCoreValue(TarvoCoreColor color) noexcept : TarvoCoreValueBase(std::in_place_type<TarvoCoreColor>, std::move(color)) {}
    // Any client object but a key, and lists of client objects.
    template <typename Object>
        requires(std::is_base_of_v<TarvoCoreObject, Object> && !std::is_same_v<Object, TarvoCoreDataKey>)
    TarvoCoreValue(std::shared_ptr<Object> object) noexcept
        : TarvoCoreValueBase(std::in_place_type<std::shared_ptr<TarvoCoreObject>>, std::move(object))
    {
    }
    template <typename Object>
        requires(std::is_base_of_v<TarvoCoreObject, Object>)
    TarvoCoreValue(const TarvoCoreArray<Object>& objects)
        : TarvoCoreValueBase(std::in_place_type<TarvoCoreArray<TarvoCoreObject>>, objects.begin(), objects.end())
    {
    }

    [[nodiscard]] const TarvoCoreValueBase& base() const noexcept { return *this; }
};

[[nodiscard]] inline TarvoCoreValueKind TarvoCoreValueKindOf(const TarvoCoreValue& value) noexcept
{
    return static_cast<TarvoCoreValueKind>(value.index());
}

// How messages name a kind: "text", "a number", "a list of objects".
[[nodiscard]] std::string_view TarvoCoreValueKindName(TarvoCoreValueKind kind) noexcept;

// How messages name a value: its kind's name, or for an object "a" and its
// class name.
[[nodiscard]] std::string TarvoCoreValueDescription(const TarvoCoreValue& value);

// Equal values: of one kind, with keys equal by value, colours by content,
// objects the same objects, lists the same objects in order, the rest by
// value.
[[nodiscard]] bool TarvoCoreValueIsEqual(const TarvoCoreValue& a, const TarvoCoreValue& b) noexcept;

// A property name that the object's class does not have.
class TarvoCoreUnknownKey : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};
