#pragma once

#include <string>

namespace TarvoSupport {

// The message catalogue of the program's texts.
inline constexpr char kTextDomain[] = "tarvo";

// The translation of the key in the "tarvo" catalogue for the current locale
// (the main bundle's share/locale, then the system's); the key itself when
// there is none.
[[nodiscard]] std::string localizedString(const char* key);

} // namespace TarvoSupport
