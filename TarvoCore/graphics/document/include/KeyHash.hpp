#pragma once
// The hash combination of the include tables' composite keys: Boost's
// 64-bit hash_combine, seeded with the first word.
//
//   std::uint64_t seed = first;
//   seed = Detail::combineHash(seed, second);   // mix(seed + 0x9e3779b9 + second)
//
// Doubles enter as their bit patterns, with -0.0 entering as +0.0. Never fails.

#include <cstdint>

namespace TarvoCore::Graphics::Document::Detail {

[[nodiscard]] std::uint64_t combineHash(std::uint64_t seed, std::uint64_t value) noexcept;

// The bit pattern of the value, 0 for both zeros.
[[nodiscard]] std::uint64_t hashWordOf(double value) noexcept;

} // namespace TarvoCore::Graphics::Document::Detail
