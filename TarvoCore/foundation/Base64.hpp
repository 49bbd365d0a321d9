#pragma once
// Base64 (RFC 4648 alphabet, "=" padding) tables and codec.
//
//   using namespace TarvoCore::Foundation;
//   std::string text = Codec::base64Encode(bytes);        // "TWFu" for "Man"
//   std::vector<std::byte> data;
//   if (!Codec::base64Decode(text, data)) { /* data holds the groups before the bad one */ }
//   std::uint32_t v = Codec::Detail::base64DecodeTable['='];  // 0xFFFD
//
// The tables are constant-initialised: they are in place before any static
// initialiser of any unit runs, and never change.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Foundation::Codec {

namespace Detail {

// Entries of the decode table that are not six-bit values.
inline constexpr std::uint32_t base64Padding = 0xFFFD; // "="
inline constexpr std::uint32_t base64Space = 0xFFFE;   // white space, skipped
inline constexpr std::uint32_t base64Invalid = 0xFFFF; // any other byte

// "A"-"Z", "a"-"z", "0"-"9", "+", "/".
extern const std::array<char, 64> base64EncodeTable;

// Indexed by byte value: 0 to 63 for the alphabet, base64Padding for "=",
// base64Space for the C locale's white space (blank, tab, line feed,
// vertical tab, form feed, carriage return), base64Invalid for the rest.
extern const std::array<std::uint32_t, 256> base64DecodeTable;

} // namespace Detail

// The Base64 text of the bytes, with padding and without line breaks:
// 4 * ((n + 2) / 3) characters for n bytes.
[[nodiscard]] std::string base64Encode(std::span<const std::byte> bytes);

// Decodes the text into the bytes (replacing them). White space anywhere is
// skipped; the rest is read in groups of four. Returns false when the text
// ends inside a group, when one of a group's first two characters is not an
// alphabet character, when the third or fourth is neither an alphabet
// character nor "=", when the third is "=" and the fourth is not, or when
// anything but white space follows a group that ends in "=". On failure the
// bytes of the groups before the failing one are kept.
[[nodiscard]] bool base64Decode(std::string_view text, std::vector<std::byte>& bytes);

} // namespace TarvoCore::Foundation::Codec
