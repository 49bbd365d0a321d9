/*
 * Pins the mapping between channel types, C++ element types and variant alternatives, partly at
 * compile time and partly at run time. Type values 1 to 12 and channel counts 1 to 4 give 48
 * alternatives, ordered by type first and then by count. The run-time tests take an index apart
 * again and dispatch from a type value to a callback.
 */
#include "TarvoCore/image/ElementTypes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace
{
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    using Channel::Type;

    static_assert(std::is_same_v<Channel::Element<Type::Int8>, std::int8_t>);
    static_assert(std::is_same_v<Channel::Element<Type::UInt64>, std::uint64_t>);
    static_assert(std::is_same_v<Channel::Element<Type::Half>, _Float16>);
    static_assert(std::is_same_v<Channel::Element<Type::LDouble>, long double>);
    static_assert(Channel::typeOf<float> == Type::Float);
    static_assert(Channel::typeOf<const std::uint16_t> == Type::UInt16);
    static_assert(Channel::typeOf<bool> == Type::Unspecified);
    // The index is (type - 1) * 4 + (count - 1): UInt8 has type value 5, so four channels give 4 *
    // 4 + 3 = 19.
    static_assert(Channel::alternativeIndex<std::int8_t, 1> == 0);
    static_assert(Channel::alternativeIndex<std::uint8_t, 4> == 19);
    static_assert(Channel::alternativeIndex<float, 4> == 39);
    static_assert(Channel::alternativeIndex<long double, 4> == 47);

    TEST(ElementTypesTest, AlternativeIndexDecomposes)
    {
        struct Case
        {
            std::size_t index;
            Type type;
            Channel::Count count;
        };
        // Index 48 is one past the last alternative and must give Unspecified and 0 instead of
        // wrapping round.
        const Case cases[] = {{0, Type::Int8, 1},    {19, Type::UInt8, 4},  {33, Type::Half, 2},
                              {39, Type::Float, 4},  {46, Type::LDouble, 3}, {47, Type::LDouble, 4},
                              {48, Type::Unspecified, 0}};
        for (const auto& c : cases)
        {
            EXPECT_EQ(Channel::typeOfAlternative(c.index), c.type) << c.index;
            EXPECT_EQ(Channel::countOfAlternative(c.index), c.count) << c.index;
        }
    }

    TEST(ElementTypesTest, ForElementTypeCallsWithTheMatchingType)
    {
        // Sizes in order of type value; the final 16 needs a platform where long double takes 16
        // bytes.
        const std::size_t sizes[] = {1, 2, 4, 8, 1, 2, 4, 8, 2, 4, 8, 16};
        for (std::uint32_t value = 1; value <= 12; ++value)
        {
            Type seen = Type::Unspecified;
            std::size_t size = 0;
            EXPECT_TRUE(Channel::forElementType(static_cast<Type>(value), [&]<typename T>(std::type_identity<T>) {
                seen = Channel::typeOf<T>;
                size = sizeof(T);
            }));
            EXPECT_EQ(static_cast<std::uint32_t>(seen), value);
            EXPECT_EQ(size, sizes[value - 1]) << value;
        }
        // The counter shows that a false result also means the callback was not run.
        int calls = 0;
        EXPECT_FALSE(Channel::forElementType(Type::Unspecified, [&](auto) { ++calls; }));
        EXPECT_FALSE(Channel::forElementType(static_cast<Type>(13), [&](auto) { ++calls; }));
        EXPECT_EQ(calls, 0);
    }
} // namespace
