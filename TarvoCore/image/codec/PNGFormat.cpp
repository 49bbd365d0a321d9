/*
 * Pure mappings, none of which throws, that reduce a requested element type, channel layout or
 * compression setting to one that PNG or zlib accepts.
 */
#include "TarvoCore/image/codec/PNGFormat.hpp"

#include "TarvoCore/image/codec/StorableTypes.hpp"

namespace TarvoCore::Foundation::FileFormat::PNG::Encoder {

using Image::Channel::Format;
using Image::Channel::Type;

Type NearestType(Type type) noexcept {
    return FileFormat::Detail::nearestEightOrSixteenBitType(type);
}

Format NearestFormat(Format format) noexcept {
    switch (format) {
    case Format::A:
    case Format::Y:
    case Format::D:
    case Format::S:
        return Format::Y;
    case Format::YA:
    case Format::DS:
        return Format::YA;
    case Format::R:
    // R and RG widen to RGB, not to Y and YA, although those would match their channel counts.
    case Format::RG:
    case Format::RGB:
        return Format::RGB;
    case Format::RGBA:
        return Format::RGBA;
    default:
        return Format::Unspecified;
    }
}

int ZlibLevel(std::int32_t compressionLevel) noexcept {
    if (compressionLevel == 0)
        return 0;
    // Values sit one above zlib's levels, so 0 and 1 both give level 0, and 10 gives 9.
    if (compressionLevel >= 1 && compressionLevel <= 10)
        return compressionLevel - 1;
    if (compressionLevel == static_cast<std::int32_t>(CompressionLevel::Speed))
        return 1;
    if (compressionLevel == static_cast<std::int32_t>(CompressionLevel::Best))
        return 9;
    // Negative values end here too, along with Default.
    return -1;
}

int ZlibStrategy(std::int32_t compressionStrategy) noexcept {
    // zlib's deflateInit2 refuses strategies outside 0 to 4.
    return compressionStrategy >= 1 && compressionStrategy <= 4 ? compressionStrategy : 0;
}

} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder
