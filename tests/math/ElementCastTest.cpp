/*
 * Pins the results of two conversions between the element types of a vector, covering signed and
 * unsigned integers of 8 to 64 bits and four floating types. normalisedCast reads an integer as a
 * fraction of its type's range and rescales it, whereas staticCast keeps the number, wrapping
 * between integers and clamping from floating point. Single values go through one-lane vectors in
 * nc and sc, on which the tables of pairs and the loops over type combinations are built. Tables
 * of known values come first, then round trips over 8 and 16 bit values, then vectors with several
 * lanes.
 */
#include "TarvoCore/math/ElementCast.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <tuple>
#include <string_view>
#include <utility>

namespace {

using namespace TarvoCore::Foundation::Math;
using Vector::normalisedCast;
using Vector::packed_vec;
using Vector::staticCast;

using Int8 = std::int8_t;
using Int16 = std::int16_t;
using Int32 = std::int32_t;
using Int64 = std::int64_t;
using UInt8 = std::uint8_t;
using UInt16 = std::uint16_t;
using UInt32 = std::uint32_t;
using UInt64 = std::uint64_t;
using LDouble = long double;

// To is named by the caller and From is deduced, so the type of the argument selects the
// conversion under test.
template <typename To, typename From>
To nc(From x) {
    return normalisedCast<To>(packed_vec<From, 1>{{x}})[0];
}

template <typename To, typename From>
To sc(From x) {
    return staticCast<To>(packed_vec<From, 1>{{x}})[0];
}

template <typename T>
constexpr std::string_view nameOf() {
    // Any type without a branch is reported as LDouble, so a type added to the lists below needs a
    // branch here as well.
    if constexpr (std::is_same_v<T, std::int8_t>) return "Int8";
    else if constexpr (std::is_same_v<T, std::int16_t>) return "Int16";
    else if constexpr (std::is_same_v<T, std::int32_t>) return "Int32";
    else if constexpr (std::is_same_v<T, std::int64_t>) return "Int64";
    else if constexpr (std::is_same_v<T, std::uint8_t>) return "UInt8";
    else if constexpr (std::is_same_v<T, std::uint16_t>) return "UInt16";
    else if constexpr (std::is_same_v<T, std::uint32_t>) return "UInt32";
    else if constexpr (std::is_same_v<T, std::uint64_t>) return "UInt64";
    else if constexpr (std::is_same_v<T, Half>) return "Half";
    else if constexpr (std::is_same_v<T, float>) return "Float";
    else if constexpr (std::is_same_v<T, double>) return "Double";
    else return "LDouble";
}

// An 8-bit integer sent to a stream would appear as a character, so messages show it as a long
// double. The checks compare the original values, so rounding here cannot change a result.
template <typename T>
long double printable(T x) {
    return static_cast<long double>(x);
}

// Each (input, expected) pair of one source and target type.
template <typename To, typename From>
void expectNormalised(std::initializer_list<std::pair<From, To>> cases) {
    for (auto const& [in, expected] : cases) {
        To const got = nc<To>(in);
        EXPECT_EQ(got, expected) << nameOf<From>() << " -> " << nameOf<To>() << " of "
                                 << printable(in) << " gave " << printable(got);
    }
}

template <typename To, typename From>
void expectStatic(std::initializer_list<std::pair<From, To>> cases) {
    for (auto const& [in, expected] : cases) {
        To const got = sc<To>(in);
        EXPECT_EQ(got, expected) << nameOf<From>() << " -> " << nameOf<To>() << " of "
                                 << printable(in) << " gave " << printable(got);
    }
}

using Integers = std::tuple<Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32, UInt64>;
using Floatings = std::tuple<Half, float, double, LDouble>;

// Calls f once per tuple element, in order, with a value-initialised object that only carries its
// type. The callers' lambdas take that type as a template parameter and can nest a second loop
// inside the first.
template <typename Tuple, typename F>
void forEachType(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::tuple_element_t<I, Tuple>{}), ...);
    }(std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// ---------------------------------------------------------------- normalised, integers

TEST(ElementCast, NormalisedIntegerWideningKnownValues) {
    // Negative values scale by 256, so −128 meets −32768. Positive ones scale by 32767/127 with
    // the fraction dropped: 64 gives 16512.5 and becomes 16512.
    expectNormalised<Int16, Int8>({{-128, -32768}, {-1, -256}, {0, 0}, {1, 258}, {64, 16512}, {127, 32767}});
    // The byte is repeated, which equals multiplying by 257, so 0xAB becomes 0xABAB.
    expectNormalised<UInt16, UInt8>({{1, 257}, {128, 32896}, {255, 65535}, {0xAB, 0xABAB}});
    // Here 255 ends at 32766, one below the maximum, and 128 follows that scale: 128 · 32766 / 255
    // = 16447.2, cut to 16447.
    expectNormalised<Int16, UInt8>({{1, 128}, {128, 16447}, {255, 32766}});
    // An unsigned target has no room below zero, so negative input becomes 0.
    expectNormalised<UInt8, Int8>({{-5, 0}, {1, 2}, {64, 128}, {127, 255}});
    expectNormalised<Int64, UInt8>({{255, 9223372036854775806}});
    expectNormalised<Int64, UInt16>({{65535, 9223372036854775806}});
    expectNormalised<Int64, UInt32>({{4294967295u, 9223372036854775806}});
    // All eight bytes of the result are 1.
    expectNormalised<UInt64, UInt8>({{1, 72340172838076673u}});
    expectNormalised<UInt32, UInt16>({{1, 65537u}});
}

TEST(ElementCast, NormalisedIntegerNarrowingKeepsTheTopBits) {
    // The low 8 bits are shifted out with the sign kept, so −1 stays −1; a division that truncates
    // would give 0.
    expectNormalised<Int8, Int16>({{-32768, -128}, {-1, -1}, {255, 0}, {256, 1}, {32767, 127}});
    // Int16 has 15 value bits and UInt8 has 8, so 7 bits go: 127 becomes 0 and 128 becomes 1.
    expectNormalised<UInt8, Int16>({{-5, 0}, {127, 0}, {128, 1}, {32767, 255}});
    // From 16 value bits to 7, nine are dropped, which puts the first step at 512.
    expectNormalised<Int8, UInt16>({{511, 0}, {512, 1}, {65535, 127}});
    expectNormalised<Int8, UInt8>({{1, 0}, {2, 1}, {255, 127}});
    expectNormalised<UInt8, UInt64>({{0xFF00000000000000u, 255}, {0x00FFFFFFFFFFFFFFu, 0}});
    expectNormalised<Int32, Int64>({{std::numeric_limits<Int64>::min(), std::numeric_limits<Int32>::min()}});
}

TEST(ElementCast, NormalisedWideningMapsEndsToEnds) {
    // Every widening pair maps the source maximum to the target maximum and the
    // minimum to the minimum, except the unsigned sources into Int16 (UInt8)
    // and Int64 (UInt8, UInt16, UInt32), which fall one short.
    forEachType<Integers>([&]<typename From>(From) {
        forEachType<Integers>([&]<typename To>(To) {
            // digits leaves out the sign bit, so Int8 to UInt8 (7 to 8) counts as widening and
            // UInt8 to Int8 does not.
            if constexpr (std::numeric_limits<To>::digits > std::numeric_limits<From>::digits) {
                To expectedMax = std::numeric_limits<To>::max();
                if constexpr (std::is_same_v<To, Int16> && std::is_same_v<From, UInt8>) {
                    expectedMax = 32766;
                }
                // UInt64 never gets here, because its 64 digits exceed the 63 of Int64.
                if constexpr (std::is_same_v<To, Int64> && !std::is_signed_v<From>) {
                    expectedMax = 9223372036854775806;
                }
                EXPECT_EQ(nc<To>(std::numeric_limits<From>::max()), expectedMax)
                    << nameOf<From>() << " -> " << nameOf<To>();
                // For a signed source with an unsigned target, min() is 0, which is also where
                // negative values are clamped.
                To const expectedMin = std::is_signed_v<From> ? std::numeric_limits<To>::min() : To(0);
                EXPECT_EQ(nc<To>(std::numeric_limits<From>::min()), expectedMin)
                    << nameOf<From>() << " -> " << nameOf<To>();
            }
        });
    });
}

// ---------------------------------------------------------------- normalised, floating

TEST(ElementCast, NormalisedIntegerToFloating) {
    // The two signs have different divisors, so that both ends are reached: −1 gives −1/128 and 1
    // gives 1/127.
    expectNormalised<float, Int8>(
        {{-128, -1.0f}, {-64, -0.5f}, {-1, -0.0078125f}, {1, 0.007874015718698502f}, {127, 1.0f}});
    expectNormalised<float, UInt8>({{128, 0.501960813999176f}, {255, 1.0f}, {0, 0.0f}});
    expectNormalised<float, UInt16>({{32768, 0.5000076293945312f}});
    // 128/255 is about 0.50196, and the nearest Half is 1028 · 2^-11 = 0.501953125.
    expectNormalised<Half, UInt8>({{128, Half(0.501953125f)}});
    // 1073741824 / 2147483647 lies just above one half, too close for a float to tell apart.
    expectNormalised<float, Int32>({{2147483647, 1.0f}, {1073741824, 0.5f}, {-2147483648, -1.0f}});
    expectNormalised<double, Int64>({{std::numeric_limits<Int64>::min(), -1.0}, {std::numeric_limits<Int64>::max(), 1.0}});
    expectNormalised<LDouble, UInt64>({{std::numeric_limits<UInt64>::max(), 1.0L}, {0, 0.0L}});
}

TEST(ElementCast, NormalisedFloatingToInteger) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Input is clamped to 0 to 1, scaled by 255 and rounded to nearest: 0.25 gives 63.75 and so
    // 64, while 0.998 gives 254.49 and so 254.
    expectNormalised<UInt8, float>({{-0.1f, 0},
                                    {0.0f, 0},
                                    {0.001f, 0},
                                    {0.25f, 64},
                                    {0.5f, 128},
                                    {0.998f, 254},
                                    {1.0f, 255},
                                    {2.0f, 255},
                                    {inf, 255},
                                    {-inf, 0},
                                    {-0.0f, 0}});
    // Negative input scales by 128 and positive by 127: −0.0039 gives −0.4992 and rounds to 0,
    // while 0.5 gives 63.5 and rounds to 64.
    expectNormalised<Int8, float>(
        {{-2.0f, -128}, {-1.0f, -128}, {-0.5f, -64}, {-0.0039f, 0}, {0.5f, 64}, {1.0f, 127}, {-inf, -128}, {inf, 127}});
    // A float cannot hold 2147483647; the nearest one is 2^31, which overflows Int32. The scaling
    // therefore needs more precision than its source type has.
    expectNormalised<Int32, float>(
        {{-1.0f, -2147483648}, {-0.5f, -1073741824}, {0.5f, 1073741824}, {1.0f, 2147483647}});
    expectNormalised<Int64, float>({{0.5f, 4611686018427387904}});
    expectNormalised<UInt64, float>({{0.5f, 9223372036854775808u}, {1.0f, 18446744073709551615u}});
    expectNormalised<UInt16, Half>({{Half(1.0f), 65535}, {Half(0.5f), 32768}});
    expectNormalised<Int16, double>({{-1.0, -32768}, {1.0, 32767}});
}

TEST(ElementCast, NormalisedFloatingToFloatingIsThePlainConversion) {
    // Between floating types nothing is clamped, so values outside −1 to 1 pass through.
    expectNormalised<double, float>({{2.5f, 2.5}, {-7.0f, -7.0}});
    expectNormalised<float, LDouble>({{1e10L, 1e10f}});
    // One rounding from double to binary16: 1 + 2^-11 + 2^-40 lies above the
    // half-way point and goes up; rounding through float first would tie to 1.
    expectNormalised<Half, double>({{1.0 + 0x1p-11 + 0x1p-40, Half(1.0f + 0x1p-10f)}});
    // The 2^-60 term needs a long double with at least 60 fraction bits; at the precision of a
    // double it would be rounded away and leave a tie.
    expectNormalised<Half, LDouble>({{1.0L + 0x1p-11L + 0x1p-60L, Half(1.0f + 0x1p-10f)}});
}

TEST(ElementCast, NaNBecomesZeroInIntegerTargets) {
    forEachType<Floatings>([&]<typename From>(From) {
        From const nan = static_cast<From>(std::numeric_limits<float>::quiet_NaN());
        forEachType<Integers>([&]<typename To>(To) {
            // In C++ converting a NaN to an integer is undefined, so the 0 has to come from an
            // explicit decision in both casts.
            EXPECT_EQ(nc<To>(nan), To(0)) << nameOf<From>() << " -> " << nameOf<To>();
            EXPECT_EQ(sc<To>(nan), To(0)) << nameOf<From>() << " -> " << nameOf<To>();
        });
    });
}

// ---------------------------------------------------------------- round trips

template <typename I, typename F>
void expectEveryValueSurvives() {
    for (long v = std::numeric_limits<I>::min(); v <= std::numeric_limits<I>::max(); ++v) {
        I const x = static_cast<I>(v);
        F const f = nc<F>(x);
        I const back = nc<I>(f);
        // ASSERT stops at the first lost value, which avoids thousands of messages for one broken
        // conversion.
        ASSERT_EQ(back, x) << nameOf<I>() << " through " << nameOf<F>() << ": " << v;
    }
}

TEST(ElementCast, EveryEightBitValueSurvivesEveryFloatingType) {
    expectEveryValueSurvives<Int8, Half>();
    expectEveryValueSurvives<Int8, float>();
    expectEveryValueSurvives<Int8, double>();
    expectEveryValueSurvives<Int8, LDouble>();
    expectEveryValueSurvives<UInt8, Half>();
    expectEveryValueSurvives<UInt8, float>();
    expectEveryValueSurvives<UInt8, double>();
    expectEveryValueSurvives<UInt8, LDouble>();
}

TEST(ElementCast, EverySixteenBitValueSurvivesFloatDoubleAndLongDouble) {
    expectEveryValueSurvives<Int16, float>();
    expectEveryValueSurvives<Int16, double>();
    expectEveryValueSurvives<Int16, LDouble>();
    expectEveryValueSurvives<UInt16, float>();
    expectEveryValueSurvives<UInt16, double>();
    expectEveryValueSurvives<UInt16, LDouble>();
}

TEST(ElementCast, SixteenBitValuesDoNotAllSurviveHalf) {
    int lost = 0;
    for (long v = 0; v <= 65535; ++v) {
        // The comparison binds tighter than +=, so each changed value adds one. Half has only 1024
        // values from 0.5 up to 1, far fewer than the UInt16 values mapped there, so losses are
        // certain.
        lost += nc<UInt16>(nc<Half>(static_cast<UInt16>(v))) != v;
    }
    EXPECT_GT(lost, 0);
}

TEST(ElementCast, WideningThenNarrowingReturnsTheStart) {
    expectEveryValueSurvives<Int8, Int16>();
    expectEveryValueSurvives<Int8, Int32>();
    expectEveryValueSurvives<UInt8, UInt16>();
    expectEveryValueSurvives<UInt8, UInt32>();
    // This pair survives even though its maximum falls one short: 255 becomes 32766, and dropping
    // 7 bits gives 255 again.
    expectEveryValueSurvives<UInt8, Int16>();
    expectEveryValueSurvives<Int16, Int32>();
    expectEveryValueSurvives<UInt16, UInt32>();
    expectEveryValueSurvives<UInt16, Int32>();
}

// ---------------------------------------------------------------- static

TEST(ElementCast, StaticKnownValues) {
    // Between integers the value wraps modulo the target's size: 200 − 256 = −56 and 300 − 256 =
    // 44.
    expectStatic<UInt16, Int8>({{-1, 65535}});
    expectStatic<Int8, UInt8>({{200, -56}});
    expectStatic<UInt8, Int16>({{300, 44}});
    // The fraction is cut toward zero, so −2.7 gives −2 and not −3.
    expectStatic<Int8, float>({{2.7f, 2}, {-2.7f, -2}});
    expectStatic<Int64, UInt64>({{18446744073709551615u, -1}});
    expectStatic<UInt8, Int64>({{-1, 255}, {256 + 7, 7}});
    expectStatic<float, UInt64>({{18446744073709551615u, 18446744073709551616.0f}});
    expectStatic<double, Int32>({{-2147483648, -2147483648.0}});
    expectStatic<Half, UInt8>({{255, Half(255.0f)}});
    expectStatic<float, double>({{0.1, 0.1f}});
}

TEST(ElementCast, StaticFloatingToIntegerSaturates) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The Int64 maximum itself becomes 2^63 when converted to double, so a bound check must
    // already reject 2^63. The next double below is 2^63 − 1024, which still converts exactly.
    expectStatic<Int64, double>({{0x1p63, std::numeric_limits<Int64>::max()},
                                 {0x1p63 - 1024.0, 9223372036854774784},
                                 {-0x1p63, std::numeric_limits<Int64>::min()},
                                 {-1e300, std::numeric_limits<Int64>::min()},
                                 {inf, std::numeric_limits<Int64>::max()},
                                 {-inf, std::numeric_limits<Int64>::min()}});
    expectStatic<UInt64, LDouble>({{0x1p64L, 18446744073709551615u},
                                   {0x1p64L - 1.0L, 18446744073709551615u},
                                   {-0.5L, 0},
                                   {-5.0L, 0}});
    // 255.9 and −0.9 reach their results by truncation alone; 300.7 and −300 need the clamp.
    expectStatic<UInt8, float>({{300.7f, 255}, {255.9f, 255}, {-0.9f, 0}, {-300.0f, 0}});
    expectStatic<Int8, float>({{127.9f, 127}, {128.0f, 127}, {-128.9f, -128}, {-129.0f, -128}});
    expectStatic<Int16, Half>({{Half(65504.0f), 32767}, {Half(-65504.0f), -32768}, {Half(-2.5f), -2}});
    // The largest finite Half is 65504, so only infinity can exceed the range of UInt32.
    expectStatic<UInt32, Half>({{Half(std::numeric_limits<float>::infinity()), 4294967295u}});
}

// ---------------------------------------------------------------- lanes

TEST(ElementCast, LanesAreConvertedOnTheirOwn) {
    packed_vec<UInt8, 4> const rgba{{255, 128, 0, 1}};
    EXPECT_EQ(normalisedCast<UInt16>(rgba), (packed_vec<UInt16, 4>{{65535, 32896, 0, 257}}));
    EXPECT_EQ(staticCast<Int16>(rgba), (packed_vec<Int16, 4>{{255, 128, 0, 1}}));
    packed_vec<float, 3> const rgb{{-1.0f, 0.5f, 2.0f}};
    EXPECT_EQ(normalisedCast<Int8>(rgb), (packed_vec<Int8, 3>{{-128, 64, 127}}));
    // The NaN in the second lane must not disturb the first, where 0.25 gives 63.75 and rounds to
    // 64.
    packed_vec<double, 2> const ya{{0.25, std::numeric_limits<double>::quiet_NaN()}};
    EXPECT_EQ(normalisedCast<UInt8>(ya), (packed_vec<UInt8, 2>{{64, 0}}));
    // Converting to the same type leaves the value alone.
    EXPECT_EQ(normalisedCast<UInt8>(packed_vec<UInt8, 1>{{9}}), (packed_vec<UInt8, 1>{{9}}));
}

TEST(ElementCast, AlignedFormsMatchTheirPackedTwins) {
    // The source is a vec but the result compares equal to a packed_vec, and the lanes follow the
    // same scaling as single values: 0.25 · 127 = 31.75 gives 32.
    Vector::vec<float, 4> const f{{-1.0f, -0.5f, 0.25f, 1.0f}};
    EXPECT_EQ(normalisedCast<Int8>(f), (packed_vec<Int8, 4>{{-128, -64, 32, 127}}));
    EXPECT_EQ(normalisedCast<Int16>(f), (packed_vec<Int16, 4>{{-32768, -16384, 8192, 32767}}));
    Vector::vec<double, 4> const d{{-1.0, -0.5, 0.5, 1.0}};
    EXPECT_EQ(normalisedCast<Int32>(d), (packed_vec<Int32, 4>{{-2147483648, -1073741824, 1073741824, 2147483647}}));
}

} // namespace
