#pragma once

// The kit's stop for programming errors: a misuse that no caller may recover
// from (a violated range, an unknown enumeration value, an index outside a
// collection) writes its text and a line break to standard error and aborts.

#include <string_view>

namespace Quenda {

[[noreturn]] void fatalError(std::string_view text) noexcept;

} // namespace Quenda
