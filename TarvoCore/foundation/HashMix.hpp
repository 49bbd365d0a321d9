#pragma once
// The 64-bit finaliser mix of hash tables keyed by 64-bit values.
//
//   std::size_t home = Foundation::Hash::mix64(key) & mask;
//
// Each step is a bijection of 64-bit values, so distinct inputs give distinct
// outputs, and every input bit reaches every output bit: small or sequential
// keys spread over a table's slots. Never fails, allocates nothing.

#include <cstdint>

namespace TarvoCore::Foundation::Hash {

[[nodiscard]] constexpr std::uint64_t mix64(std::uint64_t value) noexcept {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDULL;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ULL;
    value ^= value >> 33;
    return value;
}

} // namespace TarvoCore::Foundation::Hash
