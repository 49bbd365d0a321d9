#pragma once
// The number and string texts of the JSON writer.
//
//   numberText(3.0);        // "3"       whole numbers below 1e15 as integers
//   numberText(-0.0);       // "-0.0"
//   numberText(0.1);        // "0.1"     otherwise the shortest round trip
//   numberText(1e15);       // "1e+15"
//   quotedText("a\tb");     // "\"a\\tb\""
//   quotedText("\x08");     // "\"\\u0008\""   other controls as lower-case \u escapes
//
// Non-ASCII text, U+007F, the slash and the line and paragraph separators
// are copied unchanged; each ill-formed UTF-8 sequence (its maximal
// subpart) becomes U+FFFD. Non-finite numbers, which no producer stores,
// are written "null".

#include <string>
#include <string_view>

namespace TarvoCLI::JSON {

[[nodiscard]] std::string numberText(double value);
void appendNumberText(std::string& output, double value);

[[nodiscard]] std::string quotedText(std::string_view text);
void appendQuotedText(std::string& output, std::string_view text);

} // namespace TarvoCLI::JSON
