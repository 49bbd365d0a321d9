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
    case Format::RG:
    case Format::RGB:
        return Format::RGB;
    case Format::RGBA:
        return Format::RGBA;
    default:
        return Format::Unspecified;
    }
}

} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder
