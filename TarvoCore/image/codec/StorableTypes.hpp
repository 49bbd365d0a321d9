#pragma once
// The element types the codecs store: 8 bits only (JPEG, WebP), or 8 bits
// for 8-bit requests and 16 bits for every wider one (PNG, TGA). Unspecified
// and values outside the enumeration give Unspecified.

#include "TarvoCore/image/Channel.hpp"

namespace TarvoCore::Foundation::FileFormat::Detail {

[[nodiscard]] constexpr bool isChannelType(Image::Channel::Type type) noexcept {
    const auto value = static_cast<std::uint32_t>(type);
    return value >= 1 && value <= 12;
}

[[nodiscard]] constexpr Image::Channel::Type nearestEightBitType(Image::Channel::Type type) noexcept {
    return isChannelType(type) ? Image::Channel::Type::UInt8 : Image::Channel::Type::Unspecified;
}

[[nodiscard]] constexpr Image::Channel::Type nearestEightOrSixteenBitType(Image::Channel::Type type) noexcept {
    using Image::Channel::Type;
    if (!isChannelType(type)) {
        return Type::Unspecified;
    }
    return type == Type::Int8 || type == Type::UInt8 ? Type::UInt8 : Type::UInt16;
}

} // namespace TarvoCore::Foundation::FileFormat::Detail
