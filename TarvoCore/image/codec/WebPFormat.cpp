/*
 * Maps a requested element type or channel layout to the nearest one the WebP writer stores, as
 * pure functions without state.
 */
#include "TarvoCore/image/codec/WebPFormat.hpp"

#include "TarvoCore/image/codec/StorableTypes.hpp"

namespace TarvoCore::Foundation::FileFormat::WebP::Encoder {

using Image::Channel::Format;
using Image::Channel::Type;

Type NearestType(Type type) noexcept {
    return FileFormat::Detail::nearestEightBitType(type);
}

Format NearestFormat(Format format) noexcept {
    // Layouts are listed one by one, so a new enumerator gives Unspecified until it gets a case.
    switch (format) {
    case Format::A:
    case Format::YA:
    case Format::RGBA:
        return Format::RGBA;
    case Format::Y:
    case Format::R:
    case Format::RG:
    case Format::RGB:
    case Format::D:
    case Format::DS:
    case Format::S:
        return Format::RGB;
    default:
        return Format::Unspecified;
    }
}

} // namespace TarvoCore::Foundation::FileFormat::WebP::Encoder
