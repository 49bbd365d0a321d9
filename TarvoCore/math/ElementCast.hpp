// Conversions of pixel vectors between the twelve image element types.
//
//   using namespace TarvoCore::Foundation::Math;
//   Vector::packed_vec<std::uint8_t, 4> rgba8{{255, 128, 0, 255}};
//   auto rgba16 = Vector::normalisedCast<std::uint16_t>(rgba8); // fractions of full scale: 65535, 32896, 0, 65535
//   auto rgbaF  = Vector::normalisedCast<float>(rgba8);         // 1.0, 0.50196…, 0.0, 1.0
//   auto plain  = Vector::staticCast<std::int16_t>(rgba8);      // values as they are: 255, 128, 0, 255
//   // Dithering and premultiplication write back from aligned vectors:
//   Vector::normalisedCast<std::int8_t>(Vector::vec<float, 4>{...});
//   Vector::normalisedCast<std::int32_t>(Vector::vec<double, 4>{...});
//
// Element types: std::int8_t … std::int64_t, std::uint8_t … std::uint64_t,
// Half (_Float16), float, double, long double; 1 to 4 lanes. Every ordered
// pair exists (a pair of equal types copies). Each lane is converted on its
// own.
//
// normalisedCast reads a signed integer x as x/2^b when negative and x/M
// otherwise (b value bits, M = 2^b − 1), an unsigned one as x/M, and a floating
// value as itself:
// - integer to integer: narrowing keeps the top value bits (arithmetic shift);
//   widening multiplies by M(To)/M(From) in a floating working type and
//   truncates, so UInt8 255 becomes Int16 32766 (the rounding of the ratio
//   decides the last unit); negative values become 0 in unsigned targets;
// - integer to floating: x·(1/M), or x·2^−b when negative;
// - floating to integer: clamped to [−1, 1] ([0, 1] for unsigned), scaled,
//   rounded to nearest with halves away from zero;
// - floating to floating: the plain conversion, no clamping.
// The working type is the wider of the two types' floating counterparts
// (float for 8- and 16-bit integers and Half, double for 32-bit integers,
// long double for 64-bit integers); every step is rounded to it.
//
// staticCast converts each value directly: integers wrap (two's complement),
// integers to floating round to nearest, floating to integer truncates toward
// zero, floating to floating rounds to nearest.
//
// Defined results where a plain conversion would be undefined (our choice):
// a NaN becomes 0 in any integer target, by either cast; staticCast of a
// floating value whose truncation lies outside the integer target saturates to
// its minimum or maximum (±infinity included).
//
// The conversions are compiled once in the library (ElementCastFrom*.cpp);
// this header only declares them.
#pragma once

#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace TarvoCore::Foundation::Math::Vector {

// One of the twelve element types of image pixels.
template <typename T>
concept CastElement =
    std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t> ||
    std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t> || std::is_same_v<T, Half> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, long double>;

// Normalised conversion of each lane (see above). Never fails.
template <CastElement To, CastElement From, std::size_t N>
    requires(N >= 1 && N <= 4)
[[nodiscard]] packed_vec<To, N> normalisedCast(packed_vec<From, N> const& v) noexcept;

// Plain conversion of each lane (see above). Never fails.
template <CastElement To, CastElement From, std::size_t N>
    requires(N >= 1 && N <= 4)
[[nodiscard]] packed_vec<To, N> staticCast(packed_vec<From, N> const& v) noexcept;

// The aligned forms that premultiplication and dithering write back with:
// Int8 and Int16 from four floats, Int32 from four doubles.
template <typename To, typename From, std::size_t N>
concept AlignedCastPair = N == 4 && ((std::is_same_v<From, float> &&
                                      (std::is_same_v<To, std::int8_t> || std::is_same_v<To, std::int16_t>)) ||
                                     (std::is_same_v<From, double> && std::is_same_v<To, std::int32_t>));

template <typename To, typename From, std::size_t N>
    requires AlignedCastPair<To, From, N>
[[nodiscard]] inline packed_vec<To, N> normalisedCast(vec<From, N> const& v) noexcept {
    return normalisedCast<To, From, N>(pack(v));
}

} // namespace TarvoCore::Foundation::Math::Vector
