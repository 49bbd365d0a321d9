/*
 * Reads the members common to all constant kinds by visiting the variant, and extracts the
 * equation text of a definition by trimming it and dropping its marker.
 */
#include "TarvoCore/data/ConstantAccess.hpp"

#include <variant>

namespace TarvoCore::Graphics::Document {

std::string constantName(const Data::ConstantVariant& constant) {
    return std::visit([](const auto& kind) { return kind.name; }, constant);
}

const std::optional<Data::ConstantSource>& constantSource(const Data::ConstantVariant& constant) {
    // The explicit return type matters: without it the lambda would return a copy and the returned
    // reference would dangle.
    return std::visit([](const auto& kind) -> const std::optional<Data::ConstantSource>& { return kind.source; },
                      constant);
}

std::optional<Data::ConstantSource>& constantSource(Data::ConstantVariant& constant) {
    return std::visit([](auto& kind) -> std::optional<Data::ConstantSource>& { return kind.source; }, constant);
}

const Hash::Key& constantKey(const Data::ConstantVariant& constant) {
    return std::visit([](const auto& kind) -> const Hash::Key& { return kind.key; }, constant);
}

Hash::Key& constantKey(Data::ConstantVariant& constant) {
    return std::visit([](auto& kind) -> Hash::Key& { return kind.key; }, constant);
}

namespace Detail {

std::string_view trimmedDefinition(std::string_view text) noexcept {
    // Text of whitespace only is emptied here, so the second loop does not run.
    while (!text.empty() && isDefinitionSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isDefinitionSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string equationOf(std::string_view definition) {
    std::string_view text = trimmedDefinition(definition);
    // Only one marker is removed: " := := x " gives ":= x", and ":=" alone gives an empty string.
    if (text.size() >= 2 && text.starts_with(":=")) {
        text = trimmedDefinition(text.substr(2));
    }
    return std::string(text);
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
