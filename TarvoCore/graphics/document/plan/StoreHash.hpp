// The hashing of the plan caches' keys: a key's 64-bit value as the seed,
// then each further field combined in order by the 64-bit hash-combine step
// (seed = mix(seed + 0x9e3779b9 + value)); a double by its bit pattern after
// adding 0.0, so that −0 hashes like 0; an enumeration by its value.
//
//   std::uint64_t h = Plan::Detail::hashCombine(key.value, Plan::Detail::hashOf(scale));
//
// Pure; never throws.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace TarvoCore::Graphics::Document::Plan::Detail {

// The 64-bit mixing function of the combine step.
[[nodiscard]] constexpr std::uint64_t hashMix(std::uint64_t x) noexcept {
    constexpr std::uint64_t m = 0xe9846af9b1a615dULL;
    x ^= x >> 32;
    x *= m;
    x ^= x >> 32;
    x *= m;
    x ^= x >> 28;
    return x;
}

[[nodiscard]] constexpr std::uint64_t hashCombine(std::uint64_t seed, std::uint64_t value) noexcept {
    return hashMix(seed + 0x9e3779b9ULL + value);
}

[[nodiscard]] inline std::uint64_t hashOf(double value) noexcept { return std::bit_cast<std::uint64_t>(value + 0.0); }

template <typename E>
    requires std::is_enum_v<E>
[[nodiscard]] constexpr std::uint64_t hashOf(E value) noexcept {
    return static_cast<std::uint64_t>(static_cast<std::underlying_type_t<E>>(value));
}

} // namespace TarvoCore::Graphics::Document::Plan::Detail
