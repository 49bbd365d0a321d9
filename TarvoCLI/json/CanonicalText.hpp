#pragma once
// Texts compared as Unicode under canonical equivalence: a precomposed
// letter equals its decomposed form. Keys of JSON objects and JSON strings
// compare this way; ASCII texts take a byte-wise fast path (their composed
// form is themselves).
//
//   canonicallyEqual("\xC3\xA9", "e\xCC\x81");   // true: é and e + U+0301
//   canonicalHash("a") == canonicalHash("a");     // equal texts hash alike
//   canonicalForm("e\xCC\x81");                   // "\xC3\xA9" (NFC)
//   canonicallyLess("a", "b");                     // code point order of the NFC forms
//
// Ill-formed UTF-8 is taken as ICU takes it (each ill-formed sequence as
// U+FFFD); nothing here throws but std::bad_alloc.

#include <cstddef>
#include <string>
#include <string_view>

namespace TarvoCLI::JSON {

[[nodiscard]] bool isASCII(std::string_view text) noexcept;

// The composed (NFC) form of the text; an ASCII text unchanged.
[[nodiscard]] std::string canonicalForm(std::string_view text);

[[nodiscard]] std::size_t canonicalHash(std::string_view text);
[[nodiscard]] bool canonicallyEqual(std::string_view a, std::string_view b);
// Ascending by the Unicode scalar values of the composed forms (for UTF-8,
// byte order of the composed forms).
[[nodiscard]] bool canonicallyLess(std::string_view a, std::string_view b);

} // namespace TarvoCLI::JSON
