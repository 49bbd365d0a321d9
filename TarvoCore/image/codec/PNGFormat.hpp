#pragma once
// What a PNG file can store: the element types and channel layouts the PNG
// writer keeps, and the nearest storable one for every other request, so
// callers can predict what the writer stores.
//
//   using namespace TarvoCore::Foundation;
//   FileFormat::PNG::Encoder::NearestType(Image::Channel::Type::Float);    // UInt16
//   FileFormat::PNG::Encoder::NearestFormat(Image::Channel::Format::DS);   // YA
//
// The writer's compression settings map onto zlib's: CompressionLevel 1 to 10
// are zlib levels 0 to 9, Speed is 1, Best 9, Default and every value past
// Best zlib's own default (-1); strategies 1 to 4 are kept, others give 0.
//
// Failure contract: pure; Unspecified and values outside the enumeration
// give Unspecified.

#include "TarvoCore/image/Channel.hpp"

#include <cstdint>

namespace TarvoCore::Foundation::FileFormat::PNG::Encoder {

enum class CompressionLevel : std::int32_t {
    None = 0,
    Level0 = 1,
    Level1 = 2,
    Level2 = 3,
    Level3 = 4,
    Level4 = 5,
    Level5 = 6,
    Level6 = 7,
    Level7 = 8,
    Level8 = 9,
    Level9 = 10,
    Speed = 11,
    Default = 12,
    Best = 13,
};

// The zlib level of a CompressionLevel value (-1: zlib's default).
[[nodiscard]] int ZlibLevel(std::int32_t compressionLevel) noexcept;
// The zlib strategy: 1 filtered, 2 Huffman only, 3 run-length, 4 fixed; every
// other value 0, the default strategy.
[[nodiscard]] int ZlibStrategy(std::int32_t compressionStrategy) noexcept;

// Int8 and UInt8 give UInt8, every other type UInt16.
[[nodiscard]] Image::Channel::Type NearestType(Image::Channel::Type type) noexcept;
// A, Y, D, S give Y; YA, DS give YA; R, RG, RGB give RGB; RGBA stays.
[[nodiscard]] Image::Channel::Format NearestFormat(Image::Channel::Format format) noexcept;

} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder
