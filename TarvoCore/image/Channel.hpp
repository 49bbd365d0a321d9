#pragma once

// The three enumerations that describe the pixels of an image: the element
// type of each value, the channel layout and how the values are to be read.
// This header is deliberately light (no other project header, no templates)
// so that colour management, codecs and the GPU layer can include it freely.

#include <cstdint>
#include <string_view>

namespace TarvoCore::Foundation::Image::Channel
{
    /// The element type of one channel value. The numbering is stable: it is
    /// part of the storage variant's alternative index (4 x (type - 1) + N - 1)
    /// and crosses the client interface.
    enum class Type : std::uint32_t
    {
        Unspecified = 0,
        Int8 = 1,
        Int16 = 2,
        Int32 = 3,
        Int64 = 4,
        UInt8 = 5,
        UInt16 = 6,
        UInt32 = 7,
        UInt64 = 8,
        Half = 9,
        Float = 10,
        Double = 11,
        LDouble = 12,
    };

    /// The channel layout of a pixel, channels listed in memory order.
    enum class Format : std::uint32_t
    {
        Unspecified = 0,
        A = 1,    ///< alpha
        Y = 2,    ///< luminance
        YA = 3,   ///< luminance, alpha
        R = 4,    ///< red
        RG = 5,   ///< red, green
        RGB = 6,  ///< red, green, blue
        RGBA = 7, ///< red, green, blue, alpha
        D = 8,    ///< one channel
        DS = 9,   ///< two channels
        S = 10,   ///< one channel
    };

    /// How the stored values are to be read. The storage never interprets it.
    enum class Encoding : std::uint32_t
    {
        Unspecified = 0,
        Literal = 1,    ///< plain numbers
        Normalised = 2, ///< integers stand for fractions of their type's range
        Packed = 3,     ///< several channels in bit fields of one value
        Compressed = 4,
    };

    /// A number of channels per pixel; storages exist for 1 to 4.
    using Count = std::uint64_t;

    /// Number of channels of a format: 0 for Unspecified and unknown values.
    [[nodiscard]] constexpr Count countOf(Format format) noexcept
    {
        switch (format)
        {
        case Format::A:
        case Format::Y:
        case Format::R:
        case Format::D:
        case Format::S:
            return 1;
        case Format::YA:
        case Format::RG:
        case Format::DS:
            return 2;
        case Format::RGB:
            return 3;
        case Format::RGBA:
            return 4;
        case Format::Unspecified:
            break;
        }
        return 0;
    }

    /// Bytes of one value of the type: 0 for Unspecified and unknown values.
    /// LDouble is the x87 extended format held in 16 bytes.
    [[nodiscard]] constexpr std::uint64_t bytesOf(Type type) noexcept
    {
        switch (type)
        {
        case Type::Int8:
        case Type::UInt8:
            return 1;
        case Type::Int16:
        case Type::UInt16:
        case Type::Half:
            return 2;
        case Type::Int32:
        case Type::UInt32:
        case Type::Float:
            return 4;
        case Type::Int64:
        case Type::UInt64:
        case Type::Double:
            return 8;
        case Type::LDouble:
            return 16;
        case Type::Unspecified:
            break;
        }
        return 0;
    }

    /// Debug text: "Type::Int8" and so on; "Unknown" outside 0 to 12.
    [[nodiscard]] constexpr std::string_view toString(Type type) noexcept
    {
        constexpr std::string_view texts[] = {
            "Type::Unspecified", "Type::Int8",   "Type::Int16",  "Type::Int32", "Type::Int64",
            "Type::UInt8",       "Type::UInt16", "Type::UInt32", "Type::UInt64", "Type::Half",
            "Type::Float",       "Type::Double", "Type::LDouble"};
        const auto value = static_cast<std::uint32_t>(type);
        return value < std::size(texts) ? texts[value] : std::string_view("Unknown");
    }

    /// Debug text: "Format::Unspecified", "Format::A" and so on; "Unknown" above 10.
    [[nodiscard]] constexpr std::string_view toString(Format format) noexcept
    {
        constexpr std::string_view texts[] = {
            "Format::Unspecified", "Format::A",    "Format::Y", "Format::YA",
            "Format::R",           "Format::RG",   "Format::RGB", "Format::RGBA",
            "Format::D",           "Format::DS",   "Format::S"};
        const auto value = static_cast<std::uint32_t>(format);
        return value < std::size(texts) ? texts[value] : std::string_view("Unknown");
    }

    /// Debug text: "Encoding::Unspecified" to "Encoding::Compressed"; "Unknown" above 4.
    [[nodiscard]] constexpr std::string_view toString(Encoding encoding) noexcept
    {
        constexpr std::string_view texts[] = {"Encoding::Unspecified", "Encoding::Literal",
                                              "Encoding::Normalised", "Encoding::Packed",
                                              "Encoding::Compressed"};
        const auto value = static_cast<std::uint32_t>(encoding);
        return value < std::size(texts) ? texts[value] : std::string_view("Unknown");
    }
} // namespace TarvoCore::Foundation::Image::Channel
