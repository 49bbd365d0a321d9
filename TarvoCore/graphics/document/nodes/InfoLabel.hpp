// Labels of GPU debug groups: a label with an optional piece of information.
//
//   Utility::infoLabel("Draw Material", "Logo")   // "Draw Material (Logo)"
//   Utility::infoLabel("Draw Material", "")       // "Draw Material"
//
// Fails only for exhausted memory.
#pragma once

#include <string>
#include <string_view>

namespace TarvoCore::Graphics::Utility {

[[nodiscard]] std::string infoLabel(std::string_view label, std::string_view info);

} // namespace TarvoCore::Graphics::Utility
