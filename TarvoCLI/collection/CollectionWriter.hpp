#pragma once
// The text of a .tarvocollection file: the fixed header lines, then the
// items, each level indented two blanks further, one LF after every line.
//
//   std::string bytes = CollectionWriter::data(file);   // UTF-8, no byte-order mark
//
// The writer never fails and never writes a file itself.

#include "TarvoCLI/collection/CollectionFile.hpp"

#include <string>
#include <string_view>

namespace TarvoCLI::Collection::CollectionWriter {

[[nodiscard]] std::string text(const CollectionFile& file);
[[nodiscard]] std::string data(const CollectionFile& file);

// The five XML entities in place of & " ' > <, the ampersand first.
[[nodiscard]] std::string escaped(std::string_view text);
// The text without white space and line breaks (Unicode's) at either end.
[[nodiscard]] std::string trimmed(std::string_view text);

} // namespace TarvoCLI::Collection::CollectionWriter
