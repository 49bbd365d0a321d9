/*
 * Maps any requested element type, channel layout or sampling index to one the JPEG writer can
 * store, using stateless lookups that the encoder's validators and its setup step share.
 */
#include "TarvoCore/image/codec/JPEGFormat.hpp"

#include "TarvoCore/image/codec/StorableTypes.hpp"

#include <iterator>

namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder {

using Image::Channel::Format;
using Image::Channel::Type;

Type NearestType(Type type) noexcept {
    return FileFormat::Detail::nearestEightBitType(type);
}

Format NearestFormat(Format format) noexcept {
    switch (format) {
    case Format::A:
    case Format::Y:
    case Format::YA:
    case Format::D:
    case Format::S:
        return Format::Y;
    case Format::R:
    case Format::RG:
    case Format::RGB:
    case Format::RGBA:
    case Format::DS:
        return Format::RGB;
    default:
        return Format::Unspecified;
    }
}

SamplingFactors LumaSampling(std::uint32_t sampling) noexcept {
    constexpr SamplingFactors table[] = {{1, 1}, {2, 1}, {2, 2}, {4, 1}, {4, 2}};
    // The bound check makes every index usable: 3 gives {4, 1}, while 5, one past the table, falls
    // back to {2, 2}.
    return sampling < std::size(table) ? table[sampling] : SamplingFactors{2, 2};
}

} // namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder
