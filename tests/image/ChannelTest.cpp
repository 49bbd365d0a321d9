/*
 * Pins the numbers, texts, byte sizes and channel counts of the three channel enumerations. Each
 * test casts raw numbers to the enumeration and compares what the lookup functions return, going
 * past the last enumerator to reach their fallback. Inserting or reordering an enumerator
 * therefore fails here.
 */
#include "TarvoCore/image/Channel.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace
{
    using namespace TarvoCore::Foundation::Image;

    TEST(ChannelTest, TypeNumberingAndTexts)
    {
        struct Case
        {
            std::uint32_t value;
            std::string_view text;
            std::uint64_t bytes;
        };
        // After the thirteen known types come the first number past them and the largest 32-bit
        // one. Both give "Unknown" and 0 bytes, so a caller that multiplies by the size gets 0.
        // LDouble counts 16 bytes, the space a long double takes on x86-64 Linux, padding
        // included.
        constexpr Case cases[] = {
            {0, "Type::Unspecified", 0}, {1, "Type::Int8", 1},    {2, "Type::Int16", 2},
            {3, "Type::Int32", 4},       {4, "Type::Int64", 8},   {5, "Type::UInt8", 1},
            {6, "Type::UInt16", 2},      {7, "Type::UInt32", 4},  {8, "Type::UInt64", 8},
            {9, "Type::Half", 2},        {10, "Type::Float", 4},  {11, "Type::Double", 8},
            {12, "Type::LDouble", 16},   {13, "Unknown", 0},      {0xFFFFFFFFu, "Unknown", 0},
        };
        for (const auto& c : cases)
        {
            const auto type = static_cast<Channel::Type>(c.value);
            EXPECT_EQ(Channel::toString(type), c.text) << c.value;
            EXPECT_EQ(Channel::bytesOf(type), c.bytes) << c.value;
        }
        // The table ties numbers to texts alone; these two lines tie them to the enumerators'
        // names.
        EXPECT_EQ(static_cast<std::uint32_t>(Channel::Type::UInt8), 5u);
        EXPECT_EQ(static_cast<std::uint32_t>(Channel::Type::LDouble), 12u);
        static_assert(sizeof(Channel::Type) == 4);
    }

    TEST(ChannelTest, FormatNumberingCountsAndTexts)
    {
        struct Case
        {
            std::uint32_t value;
            std::string_view text;
            Channel::Count count;
        };
        // Unspecified and unknown formats both count 0 channels, so only the text tells them
        // apart. DS counts depth and stencil as two.
        constexpr Case cases[] = {
            {0, "Format::Unspecified", 0}, {1, "Format::A", 1},   {2, "Format::Y", 1},
            {3, "Format::YA", 2},          {4, "Format::R", 1},   {5, "Format::RG", 2},
            {6, "Format::RGB", 3},         {7, "Format::RGBA", 4}, {8, "Format::D", 1},
            {9, "Format::DS", 2},          {10, "Format::S", 1},  {11, "Unknown", 0},
        };
        for (const auto& c : cases)
        {
            const auto format = static_cast<Channel::Format>(c.value);
            EXPECT_EQ(Channel::toString(format), c.text) << c.value;
            EXPECT_EQ(Channel::countOf(format), c.count) << c.value;
        }
        static_assert(sizeof(Channel::Format) == 4);
    }

    TEST(ChannelTest, EncodingNumberingAndTexts)
    {
        struct Case
        {
            std::uint32_t value;
            std::string_view text;
        };
        // 5 is the first number past the enumerators and 9 lies further out, so the fallback is
        // not tied to one value.
        constexpr Case cases[] = {
            {0, "Encoding::Unspecified"}, {1, "Encoding::Literal"}, {2, "Encoding::Normalised"},
            {3, "Encoding::Packed"},      {4, "Encoding::Compressed"}, {5, "Unknown"},
            {9, "Unknown"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(Channel::toString(static_cast<Channel::Encoding>(c.value)), c.text) << c.value;
        static_assert(sizeof(Channel::Encoding) == 4);
    }
} // namespace
