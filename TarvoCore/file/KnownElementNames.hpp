#pragma once
// The element names that the readers of the document file ask for: member
// names of every record reachable from a document or a snippet, the item
// names of their lists and the names the family formats use of their own.
// Each name has a small number; names are compared without regard to ASCII
// letter case, so "pageList" and "PAGELIST" have the same number.
//
//   const std::uint16_t page = KnownElementNames::find("page");      // a number
//   KnownElementNames::find("unheardOf") == KnownElementNames::unknown;
//
// An element whose name is not among them is never read: the reader skips it
// (its text still counts for the content of the elements around it).
//
// Failure contract: none. The table is made once, on first use, safely
// across threads (memory exhausted while making it ends the process).

#include <cstdint>
#include <string_view>

namespace TarvoCore::Action::File::Tarvo::KnownElementNames {

inline constexpr std::uint16_t unknown = 0xFFFF;

// The number of the name, or `unknown`.
[[nodiscard]] std::uint16_t find(std::string_view name) noexcept;

// How many names are known (numbers run from 0 to count() - 1).
[[nodiscard]] std::uint16_t count() noexcept;

} // namespace TarvoCore::Action::File::Tarvo::KnownElementNames
