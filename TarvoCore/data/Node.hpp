#pragma once
// The identity of model nodes: every node (record, list, alternative of a
// closed set) holds its own Hash::Key as its first member, `key`.
//
//   Hash::Key k = Data::keyOf(layer);          // a record or a list
//   Hash::Key c = Data::keyOf(layer.content);  // a variant: its active alternative's key
//   Data::setKey(constant, Hash::MakeKey());   // the same for writing
//
//   const Data::PageLayer& d = Data::defaultInstance<Data::PageLayer>();  // compare against defaults
//
// ColorVariant's alternatives hold no key; keyOf is not defined for it.

#include "TarvoCore/foundation/HashKey.hpp"

#include <concepts>
#include <variant>

namespace TarvoCore::Data {

namespace Hash = TarvoCore::Foundation::Hash;

// A record or list that holds its own identity key.
template <typename T>
concept KeyedNode = requires(const T& node) {
    { node.key } -> std::convertible_to<Hash::Key>;
};

namespace Detail {
template <typename T>
struct IsKeyedVariant : std::false_type {};
template <typename... A>
struct IsKeyedVariant<std::variant<A...>> : std::bool_constant<(KeyedNode<A> && ...)> {};
} // namespace Detail

// A closed set whose every alternative is a keyed node.
template <typename T>
concept KeyedVariant = Detail::IsKeyedVariant<T>::value;

template <KeyedNode T>
[[nodiscard]] constexpr Hash::Key keyOf(const T& node) noexcept {
    return node.key;
}

template <KeyedVariant T>
[[nodiscard]] constexpr Hash::Key keyOf(const T& node) noexcept {
    return std::visit([](const auto& alternative) { return alternative.key; }, node);
}

template <KeyedNode T>
constexpr void setKey(T& node, Hash::Key key) noexcept {
    node.key = key;
}

template <KeyedVariant T>
constexpr void setKey(T& node, Hash::Key key) noexcept {
    std::visit([key](auto& alternative) { alternative.key = key; }, node);
}

// One default-constructed instance of T, made on first use (thread-safe) and
// destroyed at exit: the reference the file form compares members against.
template <typename T>
[[nodiscard]] const T& defaultInstance() {
    static const T instance;
    return instance;
}

} // namespace TarvoCore::Data
