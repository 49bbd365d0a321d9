// The per-element conversions behind ElementCast.hpp, with the explicit
// instances for one source type at a time. Included only by the
// ElementCastFrom*.cpp files, which each compile a share of the 144 pairs.
#pragma once

#include "TarvoCore/math/ElementCast.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TarvoCore::Foundation::Math::Vector::CastKernels {

template <typename T>
inline constexpr bool isInteger = std::is_integral_v<T>;

// This trait is also true for float and double, so the kernels ask it only after a branch has
// established that the type is an integer.
template <typename T>
inline constexpr bool isSigned = std::is_signed_v<T>;

// Value bits b of an integer type (7 for Int8, 8 for UInt8, …).
template <typename T>
inline constexpr int valueBits = std::numeric_limits<T>::digits;

// The floating counterpart of an element type.
template <typename T>
struct CounterpartOf {
    using type = T; // float, double, long double
};
// Half computes in float because its largest finite value, 65504, is below UInt16's maximum of
// 65535.
template <>
struct CounterpartOf<Half> {
    using type = float;
};
// The significand must hold every value bit: float's 24 bits cover 16-bit integers and double's 53
// bits cover 32-bit ones. The 64-bit integers need long double for the same reason.
template <typename T>
    requires std::is_integral_v<T>
struct CounterpartOf<T> {
    using type = std::conditional_t<sizeof(T) <= 2, float, std::conditional_t<sizeof(T) == 4, double, long double>>;
};

template <typename T>
using Counterpart = typename CounterpartOf<T>::type;

// The wider of the two counterparts: the type every step is rounded to.
template <typename A, typename B>
using Working = std::conditional_t<(sizeof(Counterpart<A>) >= sizeof(Counterpart<B>)), Counterpart<A>, Counterpart<B>>;

// M = 2^b − 1 in W (exact: W always has room for it).
template <typename T, typename W>
inline constexpr W largest = static_cast<W>(std::numeric_limits<T>::max());

// 2^e in W.
template <typename W>
constexpr W power2(int e) {
    // Repeated doubling or halving keeps the result exact while it stays in W's range, and it
    // works in constant expressions: power2<float>(-7) is 0.0078125.
    W v = W(1);
    for (; e > 0; --e) {
        v = v * W(2);
    }
    for (; e < 0; ++e) {
        v = v / W(2);
    }
    return v;
}

template <typename To, typename From>
[[nodiscard]] inline To normalised(From x) noexcept {
    // Equal types return before any clamp or scaling, so a float of 2.5 or an Int8 of -128 comes
    // back unchanged.
    if constexpr (std::is_same_v<To, From>) {
        return x;
    } else if constexpr (isInteger<From> && isInteger<To>) {
        constexpr int bf = valueBits<From>;
        constexpr int bt = valueBits<To>;
        // This must come before the shift below: Int16 -1 to UInt8 would otherwise give -1 >> 7 =
        // -1, which wraps to 255.
        if constexpr (isSigned<From> && !isSigned<To>) {
            if (x < 0) {
                return To(0);
            }
        }
        // Value bits decide here, not byte sizes. UInt8 to Int8 drops one bit, so 255 >> 1 = 127,
        // whereas Int8 to UInt8 goes from 7 to 8 bits and takes the widening branch.
        if constexpr (bt <= bf) {
            // Keep the top value bits (>> of a negative value is arithmetic).
            return static_cast<To>(x >> (bf - bt));
        } else {
            using W = Working<From, To>;
            // Negative values scale by a power of two instead of the ratio: Int8 -128 to Int16 is
            // -128 · 2^8 = -32768. The shift count is at most 56 (Int8 to Int64), so the factor
            // fits in 64 bits.
            if constexpr (isSigned<From> && isSigned<To>) {
                if (x < 0) {
                    // Exact, and never below To's minimum.
                    return static_cast<To>(static_cast<std::int64_t>(x) * (std::int64_t(1) << (bt - bf)));
                }
            }
            // The ratio is rounded to W once, before x is multiplied. UInt8 to UInt16 has the
            // exact ratio 257, so 128 becomes 32896.
            constexpr W k = largest<To, W> / largest<From, W>;
            W p = static_cast<W>(x) * k;
            // A product rounded up past To's maximum would make the cast undefined, so it is
            // capped first.
            p = std::min(p, largest<To, W>);
            return static_cast<To>(p);
        }
    } else if constexpr (isInteger<From>) {
        // Integer to floating.
        using W = Working<From, To>;
        // The division happens at compile time and each lane only multiplies. The product stays in
        // W, so a narrower target such as Half is rounded to only at the final cast.
        constexpr W k = W(1) / largest<From, W>;
        if constexpr (isSigned<From>) {
            if (x < 0) {
                // The negative side has one more step than the positive side, so it uses 2^-b:
                // Int8 -128 gives exactly -1, where 1/127 would give about -1.008.
                constexpr W scale = power2<W>(-valueBits<From>);
                return static_cast<To>(static_cast<W>(x) * scale);
            }
        }
        return static_cast<To>(static_cast<W>(x) * k);
    } else if constexpr (isInteger<To>) {
        // Floating to integer.
        using W = Working<From, To>;
        W const value = static_cast<W>(x);
        // NaN has to leave here: it fails the test for negative values, std::min would pass it on,
        // and converting it to an integer is undefined.
        if (std::isnan(value)) {
            return To(0);
        }
        if (value < W(0)) {
            if constexpr (!isSigned<To>) {
                return To(0);
            } else {
                // For Int8 the scale is 128: -0.5 becomes -64, then -64.5 after the half step, and
                // the cast truncates that to -64.
                constexpr W scale = power2<W>(valueBits<To>);
                W v = std::max(value, W(-1)) * scale;
                v = v - W(0.5);
                // An input of -1 reaches -128.5 for Int8 after the half step. The limit brings it
                // back to -128, the type's minimum.
                v = std::max(v, -scale);
                return static_cast<To>(v);
            }
        }
        // Clamping before scaling also handles infinity. For UInt8, 0.5 becomes 127.5, then 128
        // after the half step. An input of 1 reaches 255.5, and the second std::min returns it to
        // 255.
        W v = std::min(value, W(1)) * largest<To, W>;
        v = v + W(0.5);
        v = std::min(v, largest<To, W>);
        return static_cast<To>(v);
    } else {
        return static_cast<To>(x);
    }
}

template <typename To, typename From>
[[nodiscard]] inline To plain(From x) noexcept {
    if constexpr (std::is_same_v<To, From>) {
        return x;
    } else if constexpr (isInteger<To> && !isInteger<From>) {
        // Truncation toward zero, saturating; NaN to 0. The bounds are powers
        // of two, exact in every floating type once Half is widened.
        using C = std::conditional_t<std::is_same_v<From, Half>, float, From>;
        C const value = static_cast<C>(x);
        if (std::isnan(value)) {
            return To(0);
        }
        // The bound is one past To's maximum, so the test is >=. For Int8 it is 128: 127.9 passes
        // and truncates to 127, while 128.0 saturates.
        constexpr C top = power2<C>(valueBits<To>);
        if (value >= top) {
            return std::numeric_limits<To>::max();
        }
        if constexpr (isSigned<To>) {
            if (value <= -top) {
                return std::numeric_limits<To>::min();
            }
        } else {
            // Fractions above -1 would truncate to 0 anyway, and lower values saturate to 0, so
            // one test covers both.
            if (value <= C(0)) {
                return To(0);
            }
        }
        // The value now lies strictly between -2^b and 2^b, so its truncation fits in To and the
        // cast is defined.
        return static_cast<To>(value);
    } else {
        // Integer wrap-around, rounding to nearest otherwise.
        return static_cast<To>(x);
    }
}

} // namespace TarvoCore::Foundation::Math::Vector::CastKernels

namespace TarvoCore::Foundation::Math::Vector {

// The two cast bodies live here, not in ElementCast.hpp, so callers that include only that header
// link against the explicit instances made by the macros below. A combination without an instance
// fails at link time.
template <CastElement To, CastElement From, std::size_t N>
    requires(N >= 1 && N <= 4)
packed_vec<To, N> normalisedCast(packed_vec<From, N> const& v) noexcept {
    packed_vec<To, N> r;
    for (std::size_t i = 0; i < N; ++i) {
        r.elements[i] = CastKernels::normalised<To, From>(v.elements[i]);
    }
    return r;
}

template <CastElement To, CastElement From, std::size_t N>
    requires(N >= 1 && N <= 4)
packed_vec<To, N> staticCast(packed_vec<From, N> const& v) noexcept {
    packed_vec<To, N> r;
    for (std::size_t i = 0; i < N; ++i) {
        r.elements[i] = CastKernels::plain<To, From>(v.elements[i]);
    }
    return r;
}

} // namespace TarvoCore::Foundation::Math::Vector

// Explicit instances of both casts from one source type to all twelve targets,
// 1 to 4 lanes.
#define TARVO_ELEMENT_CAST_LANES(To, From, N)                                                                    \
    template packed_vec<To, N> normalisedCast<To, From, N>(packed_vec<From, N> const&) noexcept;              \
    template packed_vec<To, N> staticCast<To, From, N>(packed_vec<From, N> const&) noexcept;
// Expand these macros inside namespace Vector, because packed_vec and both cast names are written
// unqualified.
#define TARVO_ELEMENT_CAST_PAIR(To, From)                                                                        \
    TARVO_ELEMENT_CAST_LANES(To, From, 1)                                                                        \
    TARVO_ELEMENT_CAST_LANES(To, From, 2)                                                                        \
    TARVO_ELEMENT_CAST_LANES(To, From, 3)                                                                        \
    TARVO_ELEMENT_CAST_LANES(To, From, 4)
// One use creates 12 targets · 4 lane counts · 2 casts = 96 instances. A new element type needs a
// line here, a place in CastElement and its own use of this macro as a source.
#define TARVO_ELEMENT_CAST_FROM(From)                                                                            \
    TARVO_ELEMENT_CAST_PAIR(std::int8_t, From)                                                                   \
    TARVO_ELEMENT_CAST_PAIR(std::int16_t, From)                                                                  \
    TARVO_ELEMENT_CAST_PAIR(std::int32_t, From)                                                                  \
    TARVO_ELEMENT_CAST_PAIR(std::int64_t, From)                                                                  \
    TARVO_ELEMENT_CAST_PAIR(std::uint8_t, From)                                                                  \
    TARVO_ELEMENT_CAST_PAIR(std::uint16_t, From)                                                                 \
    TARVO_ELEMENT_CAST_PAIR(std::uint32_t, From)                                                                 \
    TARVO_ELEMENT_CAST_PAIR(std::uint64_t, From)                                                                 \
    TARVO_ELEMENT_CAST_PAIR(Half, From)                                                                          \
    TARVO_ELEMENT_CAST_PAIR(float, From)                                                                         \
    TARVO_ELEMENT_CAST_PAIR(double, From)                                                                        \
    TARVO_ELEMENT_CAST_PAIR(long double, From)
