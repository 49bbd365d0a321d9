#pragma once
// Small accessors shared by every kind of constant, and the equation part of
// an override definition.
//
//   namespace Document = TarvoCore::Graphics::Document;
//   std::string name = Document::constantName(constant);         // a copy
//   std::optional<Data::ConstantSource>& source = Document::constantSource(constant);
//   Hash::Key& key = Document::constantKey(constant);
//   Document::Detail::equationOf("  :=  w * 2 ");                // "w * 2"
//
// Failure contract: a constant variant without a value makes the accessors
// throw std::bad_variant_access; equationOf fails only by allocation.

#include "TarvoCore/data/Constant.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace TarvoCore::Graphics::Document {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;

[[nodiscard]] std::string constantName(const Data::ConstantVariant& constant);
[[nodiscard]] const std::optional<Data::ConstantSource>& constantSource(const Data::ConstantVariant& constant);
[[nodiscard]] std::optional<Data::ConstantSource>& constantSource(Data::ConstantVariant& constant);
[[nodiscard]] const Hash::Key& constantKey(const Data::ConstantVariant& constant);
[[nodiscard]] Hash::Key& constantKey(Data::ConstantVariant& constant);

namespace Detail {

// Whitespace of definitions: tab, line feed, vertical tab, form feed,
// carriage return and space.
[[nodiscard]] constexpr bool isDefinitionSpace(char c) noexcept {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text without whitespace at either end.
[[nodiscard]] std::string_view trimmedDefinition(std::string_view text) noexcept;

// The equation of a definition: trimmed, then without a leading ":=" and
// the whitespace after it; empty when nothing is left.
[[nodiscard]] std::string equationOf(std::string_view definition);

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
