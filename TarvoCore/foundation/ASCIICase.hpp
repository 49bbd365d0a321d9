#pragma once
// Letter case of ASCII texts, independent of the locale: for protocol and
// file keywords (header names, URI schemes, enumeration names).
//
//   using namespace TarvoCore::Foundation;
//   String::lowerASCII('Q');                          // 'q'
//   String::equalIgnoringASCIICase("Gzip", "gzip");   // true
//   String::equalIgnoringASCIICase("\xC3\x89", "\xC3\xA9"); // false: only A to Z fold
//
// Bytes outside A to Z are compared as they are.

#include <cstddef>
#include <string_view>

namespace TarvoCore::Foundation::String {

[[nodiscard]] constexpr char lowerASCII(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] constexpr bool equalIgnoringASCIICase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerASCII(a[i]) != lowerASCII(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace TarvoCore::Foundation::String
