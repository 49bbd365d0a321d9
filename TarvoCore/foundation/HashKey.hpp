#pragma once
// 64-bit identity keys of document nodes, lists and run-time objects.
//
//   using namespace TarvoCore::Foundation;
//   Hash::Key fresh = Hash::MakeKey();                 // unique within the process
//   Hash::Key named = Hash::MakeKey("Layer 1");        // keyed hash of the bytes
//   std::string text = Hash::SerialiseKey(fresh);      // "1F3A..." (0 is "")
//   Hash::Key back = Hash::UnserialiseKey(text);       // == fresh
//   std::unordered_set<Hash::Key> seen{fresh};         // hashed by its own value
//
// Keys are SipHash-2-4 values (libsodium's crypto_shorthash) under a 16-byte
// seed drawn at random once per process, so keys of different runs differ.
// Every function here may be called from any thread and never fails.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace TarvoCore::Foundation::Hash {

// One unsigned 64-bit value; 0 means "no key". Keys are compared, never ordered.
struct Key {
    std::uint64_t value = 0;

    constexpr Key() noexcept = default;
    constexpr explicit Key(std::uint64_t v) noexcept : value(v) {}

    [[nodiscard]] friend constexpr bool operator==(Key a, Key b) noexcept = default;
};

// A new key, unique within the process: the keyed hash of a value of a
// process-wide counter (8 bytes, little-endian), which each thread takes in
// blocks of 256 values, so every value is hashed once.
[[nodiscard]] Key MakeKey() noexcept;

// The keyed hash of exactly these bytes.
[[nodiscard]] Key MakeKey(std::span<const std::byte> bytes) noexcept;

// The keyed hash of the text's bytes (no terminating NUL). Equal to MakeKey of
// the same bytes as a span.
[[nodiscard]] Key MakeKey(std::string_view text) noexcept;

// The key a key text stands for: 1 to 16 ASCII hexadecimal digits (either
// letter case) give the number they spell; the empty text gives 0; any other
// text gives MakeKey(text).
[[nodiscard]] Key UnserialiseKey(std::string_view text) noexcept;

// The text form of a key: upper-case hexadecimal without leading zeros; the
// key 0 is the empty text. UnserialiseKey reads it back to the same key.
[[nodiscard]] std::string SerialiseKey(Key key);

namespace Detail {

// Initialises libsodium and draws N random bytes. Used once, with N = 16, to
// make the process's key seed.
template <std::size_t N>
[[nodiscard]] std::array<unsigned char, N> makeSeed() noexcept;

// SipHash-2-4 of the bytes under the given 16-byte seed, the 8 result bytes
// read as a little-endian integer. Exposed so the hash can be checked against
// published values.
[[nodiscard]] std::uint64_t keyedHash(std::span<const unsigned char, 16> seed,
                                      std::span<const std::byte> bytes) noexcept;

// keyedHash of the 8 little-endian bytes of a value, by the shorter path
// fresh keys take (the same result).
[[nodiscard]] std::uint64_t keyedHashOfValue(std::span<const unsigned char, 16> seed, std::uint64_t value) noexcept;

// Makes the process's seed these bytes instead of random ones: for fuzz
// programs, where the same input must run the same code. Takes effect only
// before the first key is made (false once the seed exists).
bool fixSeed(const std::array<unsigned char, 16>& seed) noexcept;

} // namespace Detail

} // namespace TarvoCore::Foundation::Hash

template <>
struct std::hash<TarvoCore::Foundation::Hash::Key> {
    [[nodiscard]] std::size_t operator()(TarvoCore::Foundation::Hash::Key key) const noexcept {
        return static_cast<std::size_t>(key.value);
    }
};
