#pragma once
// Texts that the JSON view of documents and the server's instructions share.

#include <string_view>

namespace TarvoCLI::JSON {

// A colour given as a document constant: "constant:" and the constant's name.
inline constexpr std::string_view constantColorPrefix = "constant:";
// A string that starts with it is an equation that the document keeps.
inline constexpr std::string_view equationPrefix = ":=";
// The member that holds the Base64 text of bytes.
inline constexpr std::string_view base64MemberName = "base64";

} // namespace TarvoCLI::JSON
