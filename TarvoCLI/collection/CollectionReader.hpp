#pragma once
// Reads a .tarvocollection file into its items. The file is untrusted: no
// document type is taken (a DOCTYPE is refused before any of it is read, so
// no entity is declared, expanded or fetched), nothing goes to the network,
// and files above byteLimit are refused unread.
//
//   auto file = CollectionReader::read("/work/Icons.tarvocollection");
//   if (!file) report(file.error().description);   // "The file is not a Tarvo collection"
//
// Element names are compared as written (no namespace processing); elements
// and attributes of other names are ignored.

#include "TarvoCLI/collection/CollectionFile.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string_view>

namespace TarvoCLI::Collection::CollectionReader {

inline constexpr std::size_t byteLimit = std::size_t(64) << 20;

// The system's text of a failed read, or parse's error.
[[nodiscard]] std::expected<CollectionFile, CollectionReadError> read(const std::filesystem::path& file);
[[nodiscard]] std::expected<CollectionFile, CollectionReadError> parse(std::string_view bytes);

// The reading of an expanded flag: after blanks, a sign and zeros, one of
// Y y T t 1-9 is true; anything else false.
[[nodiscard]] bool flagValue(std::string_view text);

} // namespace TarvoCLI::Collection::CollectionReader
