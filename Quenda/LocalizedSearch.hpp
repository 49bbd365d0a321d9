#pragma once

// The localized standard search of the kit's formatters: the first
// occurrence of a pattern in a text, ignoring letter case and diacritics by
// the collation rules of a locale (ICU, primary strength).
//
//   auto split = Quenda::splitAtFirst("Ab$c", "$");   // {"Ab", "c"}
//   Quenda::splitAtFirst("Émile", "e");               // {"", "mile"}
//
// Texts are UTF-8; ill-formed sequences read as U+FFFD. An empty pattern is
// never found. Fails only for exhausted memory.

#include <optional>
#include <string>
#include <string_view>

namespace Quenda {

struct SearchSplit {
    std::string before; // the text before the occurrence
    std::string after;  // the text after it
};

// The default locale is the process's ICU default; a POSIX locale searches
// by the root rules.
[[nodiscard]] std::optional<SearchSplit> splitAtFirst(std::string_view text, std::string_view pattern,
                                                      char const* locale = nullptr);

} // namespace Quenda
