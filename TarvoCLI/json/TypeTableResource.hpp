#pragma once
// The bytes of "TypeTable.json" as the build compiled them into the program.

#include <string_view>

namespace TarvoCLI::JSON::Detail {

[[nodiscard]] std::string_view typeTableText() noexcept;

} // namespace TarvoCLI::JSON::Detail
