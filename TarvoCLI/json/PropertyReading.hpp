#pragma once
// Reading one property of a client object by its key-value name for the
// encoders: a name the object's class does not offer reads as nothing, and
// a getter that fails is a value of another kind than the table gives,
// reported under the class and property the caller names.
//
//   TarvoCoreValue name = readPropertyValue(*layer, "name", "TarvoCoreDataPageLayer", "name");

#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <string>
#include <string_view>

namespace TarvoCLI::JSON {

// Failure contract: throws EncodeError::unexpectedValue(errorClass,
// errorProperty) when the getter throws; nothing else.
[[nodiscard]] TarvoCoreValue readPropertyValue(TarvoCoreObject& object, std::string_view name,
                                               const std::string& errorClass, const std::string& errorProperty);

} // namespace TarvoCLI::JSON
