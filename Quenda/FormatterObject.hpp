#pragma once

// The object values that the kit's text-field formatters exchange with
// their fields: none, a text or a number.

#include <string>
#include <variant>

namespace Quenda {

using FormatterObject = std::variant<std::monostate, std::string, double>;

} // namespace Quenda
