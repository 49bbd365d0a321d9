#pragma once

// The pixel format of a texture: the same (element type, channel format,
// encoding) triple that describes an image storage, so a texture's format and
// an image's format compare directly. Only the triples of the backend's
// pixel-format table make textures; every other triple converts to "invalid".

#include "TarvoCore/image/Channel.hpp"

namespace TarvoCore::Foundation::GPU::Common
{
    struct PixelFormat
    {
        Image::Channel::Type type = Image::Channel::Type::Unspecified;
        Image::Channel::Format format = Image::Channel::Format::Unspecified;
        Image::Channel::Encoding encoding = Image::Channel::Encoding::Unspecified;

        [[nodiscard]] friend constexpr bool operator==(const PixelFormat&, const PixelFormat&) noexcept = default;
    };
} // namespace TarvoCore::Foundation::GPU::Common
