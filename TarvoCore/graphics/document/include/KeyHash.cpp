/*
 * Mixes 64-bit words into a running hash and turns doubles into such words.
 */
#include "TarvoCore/graphics/document/include/KeyHash.hpp"

#include <bit>
#include <cstddef>

#include <boost/container_hash/hash.hpp>

namespace TarvoCore::Graphics::Document::Detail {

static_assert(sizeof(std::size_t) == sizeof(std::uint64_t), "the include keys hash with the 64-bit mixer");

std::uint64_t combineHash(std::uint64_t seed, std::uint64_t value) noexcept {
    std::size_t combined = seed;
    boost::hash_combine(combined, value);
    return combined;
}

std::uint64_t hashWordOf(double value) noexcept {
    // The two zeros compare equal but differ in the sign bit, and equal keys must hash equally.
    return value == 0.0 ? 0 : std::bit_cast<std::uint64_t>(value);
}

} // namespace TarvoCore::Graphics::Document::Detail
