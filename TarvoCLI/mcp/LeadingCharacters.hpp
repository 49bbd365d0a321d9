#pragma once
// The first characters of a UTF-8 text, a character being one a reader
// sees: an extended grapheme cluster (a letter with its combining marks,
// an emoji sequence, a flag), so the cut never falls inside one.
//
//   leadingCharacters("Cafe\u0301 au lait", 4);   // "Café" with its combining accent
//
// Failure contract: nothing throws but std::bad_alloc; text that is not
// valid UTF-8 is cut by the replacement characters ICU reads for it, at a
// byte boundary of the original.

#include <cstddef>
#include <string>
#include <string_view>

namespace TarvoCLI::MCP {

[[nodiscard]] std::string leadingCharacters(std::string_view text, std::size_t count);

} // namespace TarvoCLI::MCP
