/*
 * Converts kinds and roles to and from their JSON texts, and searches the properties of a type and
 * the cases of an enumeration. The conversions take a text's position in its table as the
 * enumerator's value. The searches run front to back and stop at the first match; pointers they
 * return lead into the record and hold until it is changed or destroyed.
 */
#include "TarvoCLI/json/TypeEntry.hpp"

#include <array>
#include <cstddef>

namespace TarvoCLI::JSON {

namespace {

// The order must be that of PropertyKind: integer is the third enumerator with value 2, and
// kindTexts[2] is "integer". A kind inserted there without a text at the same place here would
// shift the texts after it.
constexpr std::array<std::string_view, 23> kindTexts{
    "bool",       "number",     "integer",    "string",       "url",        "data",
    "text",       "size",       "vector",     "version",      "cgColor",    "color",
    "expression", "path",       "keyReference", "foreignKey", "enum",       "object",
    "objectArray", "variant",   "variantArray", "payload",    "payloadArray",
};

constexpr std::array<std::string_view, 4> roleTexts{"object", "variant", "scalar", "excluded"};

} // namespace

std::string_view propertyKindText(PropertyKind kind) noexcept {
    const auto index = static_cast<std::size_t>(kind);
    // A value outside the enumeration gives an empty text instead of a read past the array.
    return index < kindTexts.size() ? kindTexts[index] : std::string_view{};
}

std::optional<PropertyKind> propertyKindNamed(std::string_view text) noexcept {
    for (std::size_t i = 0; i < kindTexts.size(); ++i) {
        if (kindTexts[i] == text) {
            return static_cast<PropertyKind>(i);
        }
    }
    return std::nullopt;
}

std::string_view roleText(TypeEntry::Role role) noexcept {
    const auto index = static_cast<std::size_t>(role);
    return index < roleTexts.size() ? roleTexts[index] : std::string_view{};
}

std::optional<TypeEntry::Role> roleNamed(std::string_view text) noexcept {
    for (std::size_t i = 0; i < roleTexts.size(); ++i) {
        if (roleTexts[i] == text) {
            return static_cast<TypeEntry::Role>(i);
        }
    }
    return std::nullopt;
}

const PropertyEntry* TypeEntry::property(std::string_view memberName) const noexcept {
    for (const PropertyEntry& entry : properties) {
        if (entry.name == memberName) {
            return &entry;
        }
    }
    return nullptr;
}

std::optional<std::int64_t> EnumEntry::valueNamed(std::string_view caseName) const noexcept {
    for (const Case& c : cases) {
        if (c.name == caseName) {
            return c.value;
        }
    }
    return std::nullopt;
}

const std::string* EnumEntry::nameForValue(std::int64_t rawValue) const noexcept {
    for (const Case& c : cases) {
        if (c.value == rawValue) {
            return &c.name;
        }
    }
    return nullptr;
}

} // namespace TarvoCLI::JSON
