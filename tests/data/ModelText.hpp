/*
 * Turns a model value into short text that tests compare with expected strings. modelText chooses
 * a branch at compile time from the value's type; for a described record it goes through
 * membersText, which calls modelText again for each member, so nested records unfold by
 * themselves. Leaf values print as numbers, words or counts. makeAlternative is the companion for
 * variants: it builds the alternative at a given index, so that a table can walk the kinds.
 */
#pragma once
// A compact text of a model record's members and their values, for tables
// of expected defaults: "points=5 incircleRadius=0.618034 endAngle=360".
//
// Expressions print their literal value (an equation as `=text`), vectors as
// (x, y, z), literal colours as rgba(...) with "@" and the profile name when
// it is not ExtendedSRGB, colour names as name(...), enumerations by their
// file name, key references as 0 or "key", URIs as "unset" or their text,
// lists as [n], nested records in braces.

#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/data/NodeKeys.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/geometry/GeometryPath.hpp"

#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace TarvoTest {

// Joins the pieces (GCC 12 warns wrongly about chains of string operator+).
inline std::string concat(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

inline std::string numberText(double value) {
    char buffer[64];
    // Ten significant digits with trailing zeros dropped: 1.0 gives "1" and a third gives
    // "0.3333333333". A float widened to double can show its rounding, so 0.1f gives
    // "0.1000000015".
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// Declared ahead because membersText calls it before its definition. Argument lookup would not
// find it for a double or a type from the TarvoCore namespaces, as neither leads to this one.
template <typename T>
std::string modelText(const T& value);

// Strings are kept out because they too have a size and arithmetic elements, and would print as a
// row of character codes.
template <typename T>
concept ArithmeticSequence = !std::is_convertible_v<const T&, const std::string&> && requires(const T& value) {
    { value.size() } -> std::convertible_to<std::size_t>;
    requires std::is_arithmetic_v<std::remove_cvref_t<decltype(value[0])>>;
};

template <typename T>
std::string membersText(const T& record) {
    std::string text;
    TarvoCore::Data::Describe::forEachMember(record, [&](std::string_view name, const auto& member) {
        // True from the second member on, so the separator stands between members and a record
        // without members gives an empty text.
        if (!text.empty()) {
            text += ' ';
        }
        text += name;
        text += '=';
        text += modelText(member);
    });
    return text;
}

template <typename T>
std::string modelText(const T& value) {
    using namespace TarvoCore;
    using namespace TarvoCore::Data;
    // Branch order matters from here on. This type and ColorVariant are variants themselves and
    // have to be caught before the general variant branch, which would print a type name and
    // braces.
    if constexpr (std::is_same_v<T, ExpressionVariant>) {
        if (const auto* v = std::get_if<ExpressionValue>(&value)) {
            return numberText(v->value);
        }
        std::string text = "=";
        text += std::get<ExpressionEquation>(value).equation;
        return text;
    } else if constexpr (std::is_same_v<T, ExpressionVector>) {
        std::string text = "(";
        text += modelText(value.x);
        text += ", ";
        text += modelText(value.y);
        text += ", ";
        text += modelText(value.z);
        text += ")";
        return text;
    } else if constexpr (std::is_same_v<T, Color>) {
        std::string text = "rgba(";
        for (std::size_t i = 0; i < 4; ++i) {
            text += i ? ", " : "";
            text += numberText(value.components[i]);
        }
        text += ")";
        // The suffix is the fixed word "other", so two colours in different profiles outside the
        // default print alike.
        if (!(value.profile == Foundation::Colorimetry::Profile::ExtendedSRGB())) {
            text += "@other";
        }
        if (!value.format.empty()) {
            text += "/";
            text += value.format;
        }
        return text;
    } else if constexpr (std::is_same_v<T, ColorVariant>) {
        if (const auto* c = std::get_if<Color>(&value)) {
            return modelText(*c);
        }
        std::string text = "name(";
        text += std::get<Name>(value);
        text += ")";
        return text;
    } else if constexpr (Enum::ModelEnumeration<T>) {
        return std::string(Enum::toName(value));
    } else if constexpr (std::is_same_v<T, Foundation::Hash::Key>) {
        // A set key prints as a fixed word, so expected texts need not know its value; two
        // different keys cannot be told apart here.
        return value == Foundation::Hash::Key{} ? "0" : "key";
    } else if constexpr (std::is_same_v<T, Foundation::Locator::URI>) {
        return value.empty() ? "unset" : value.string();
    } else if constexpr (requires { T::count; value.elements; }) {
        std::string text = "(";
        for (std::size_t i = 0; i < T::count; ++i) {
            text += i ? ", " : "";
            text += numberText(static_cast<double>(value[i]));
        }
        text += ")";
        return text;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Has to come before the arithmetic branch, since bool counts as arithmetic and true would
        // print as 1.
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, Buffer>) {
        std::string text = "bytes(";
        text += std::to_string(value.size());
        text += ")";
        return text;
    } else if constexpr (ArithmeticSequence<T>) {
        std::string text = "(";
        for (std::size_t i = 0; i < value.size(); ++i) {
            text += i ? ", " : "";
            text += numberText(static_cast<double>(value[i]));
        }
        text += ")";
        return text;
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Integers go through double and ten digits as well, so 12345678901 prints as
        // "1.23456789e+10".
        return numberText(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, const std::string&>) {
        std::string text = "\"";
        text += static_cast<const std::string&>(value);
        text += "\"";
        return text;
    } else if constexpr (Detail::IsArray<T>::value) {
        // Only the length is printed, so a difference inside the elements does not show; a test
        // that cares must look at them itself.
        std::string text = "[";
        text += std::to_string(value.size());
        text += "]";
        return text;
    } else if constexpr (Detail::IsOptional<T>::value) {
        return value ? modelText(*value) : "none";
    } else if constexpr (std::is_same_v<T, GeometryPath>) {
        std::string text = "path(";
        text += std::to_string(value.subpaths.size());
        text += ")";
        return text;
    } else if constexpr (Detail::IsVariant<T>::value) {
        return std::visit(
            [](const auto& alternative) -> std::string {
                using A = std::remove_cvref_t<decltype(alternative)>;
                // A variant names the alternative it holds, which tells apart kinds with the same
                // members, such as the Lambert and Phong models. The name printed here lacks the
                // "Data." prefix of the file type name.
                std::string text(Describe::typeName<A>());
                text += "{";
                text += membersText(alternative);
                text += "}";
                return text;
            },
            value);
    } else if constexpr (Describe::Described<T>) {
        // No type name here, as the record's type is already fixed by the member or the call that
        // led to it.
        std::string text = "{";
        text += membersText(value);
        text += "}";
        return text;
    } else {
        // The condition depends on T, so it fails only when this branch is compiled for a type
        // that no branch above accepts. A described record that gains such a member therefore
        // stops the build until a branch is added.
        static_assert(sizeof(T) == 0, "no text for this member type");
        return {};
    }
}

// The variant holding its default alternative `index` (nothing held, that is
// the first alternative, when the index is out of range), for tables that
// walk every kind:
//   makeAlternative<ConstantVariant>(2, std::make_index_sequence<6>{})
template <typename V, std::size_t... I>
V makeAlternative(std::size_t index, std::index_sequence<I...>) {
    V value;
    ((index == I ? (void)value.template emplace<I>() : void()), ...);
    return value;
}

} // namespace TarvoTest
