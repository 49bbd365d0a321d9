#pragma once
// The alternatives of a closed set by name, for readers that meet a kind by
// its type name ("Data.PageStarShape" in files, "PageStarShape" in JSON).
//
//   Data::PageLayerContentVariant content;
//   auto index = Data::alternativeIndexOf<Data::PageLayerContentVariant>("pagestarshape");  // 14
//   Data::emplaceAlternative(content, *index);              // a default PageStarShape
//   Data::alternativeName<Data::MaterialLayerContentVariant>(5)   // "MaterialBlurFilter"
//
// Names are the alternatives' own type names (Describe::typeName), compared
// at equal length ignoring ASCII letter case; the first match wins. Only for
// variants whose alternatives all have member lists.

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Enumerations.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace TarvoCore::Data {

namespace Detail {
template <typename V>
struct DescribedVariant : std::false_type {};
template <typename... A>
struct DescribedVariant<std::variant<A...>> : std::bool_constant<(Describe::Described<A> && ...)> {};
} // namespace Detail

template <typename V>
concept DescribedVariant = Detail::DescribedVariant<V>::value;

// The type name of alternative `index`; empty beyond the last one.
template <DescribedVariant V>
[[nodiscard]] constexpr std::string_view alternativeName(std::size_t index) noexcept {
    return [index]<std::size_t... I>(std::index_sequence<I...>) {
        std::string_view name;
        ((index == I ? (void)(name = Describe::typeName<std::variant_alternative_t<I, V>>()) : void()), ...);
        return name;
    }(std::make_index_sequence<std::variant_size_v<V>>{});
}

// The index of the alternative whose type name equals `name` ignoring case.
template <DescribedVariant V>
[[nodiscard]] constexpr std::optional<std::size_t> alternativeIndexOf(std::string_view name) noexcept {
    for (std::size_t i = 0; i < std::variant_size_v<V>; ++i) {
        if (Enum::Detail::equalIgnoringCase(alternativeName<V>(i), name)) {
            return i;
        }
    }
    return std::nullopt;
}

// Replaces the held alternative by a default-constructed alternative
// `index` (fresh keys); returns false and changes nothing beyond the range.
template <typename V>
bool emplaceAlternative(V& variant, std::size_t index) {
    if (index >= std::variant_size_v<V>) {
        return false;
    }
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((index == I ? (void)variant.template emplace<I>() : void()), ...);
    }(std::make_index_sequence<std::variant_size_v<V>>{});
    return true;
}

} // namespace TarvoCore::Data
