/*
 * Builds a texture whose pixels live in a linear buffer: the descriptor is checked first, then a
 * row pitch is worked out, a buffer of pitch times height is made, and the texture is laid over it
 * from offset 0. The pitch helper reports failure as 0, which the texture builder turns into an
 * empty result. Refusals for size, type or overflow come before the device is asked to allocate.
 */
#include "TarvoCore/graphics/document/nodes/BufferTexture.hpp"

#include "TarvoCore/gpu/common/BufferDescriptor.hpp"

#include <limits>

namespace TarvoCore::Graphics::Utility {

namespace Common = Foundation::GPU::Common;
namespace Channel = Foundation::Image::Channel;

namespace Detail {

std::uint64_t bytesPerPixel(Common::PixelFormat const& format) noexcept {
    return Channel::bytesOf(format.type) * Channel::countOf(format.format);
}

std::uint64_t linearRowBytes(std::uint64_t width, Common::PixelFormat const& format, std::uint64_t alignment) noexcept {
    std::uint64_t const pixel = bytesPerPixel(format);
    // Dividing the maximum finds an overflow before the product can wrap. A pixel of 0 bytes skips
    // the division, gives 0 bytes below and so also ends as 0.
    if (pixel != 0 && width > std::numeric_limits<std::uint64_t>::max() / pixel) {
        return 0;
    }
    std::uint64_t const bytes = width * pixel;
    std::uint64_t const step = alignment == 0 ? 1 : alignment;
    std::uint64_t const remainder = bytes % step;
    if (remainder == 0) {
        return bytes;
    }
    if (bytes > std::numeric_limits<std::uint64_t>::max() - (step - remainder)) {
        return 0;
    }
    // With 100 pixels of 4 bytes and an alignment of 256, bytes is 400 and the remainder 144, so
    // 112 are added and the pitch is 512.
    return bytes + (step - remainder);
}

} // namespace Detail

template <typename Backend>
std::optional<typename Backend::Texture> makeBufferTexture(typename Backend::Device const& device,
                                                           Common::TextureDescriptor const& descriptor) {
    auto const [width, height, depth] = descriptor.size;
    if (width <= 0 || height <= 0 || depth != 1 || descriptor.textureType == Common::TextureType::Cube ||
        descriptor.textureType == Common::TextureType::CubeArray || descriptor.mipmapLevelCount >= 2) {
        return std::nullopt;
    }
    std::uint64_t const limit = device.limits().maximumTexture2DSize;
    if (static_cast<std::uint64_t>(width) > limit || static_cast<std::uint64_t>(height) > limit) {
        return std::nullopt;
    }
    std::uint64_t const alignment = device.minimumLinearTextureAlignment(descriptor.pixelFormat);
    std::uint64_t const rowBytes =
        Detail::linearRowBytes(static_cast<std::uint64_t>(width), descriptor.pixelFormat, alignment);
    // The height is known to be positive here, so the division is defined and the buffer size
    // below cannot wrap.
    if (rowBytes == 0 || rowBytes > std::numeric_limits<std::uint64_t>::max() / static_cast<std::uint64_t>(height)) {
        return std::nullopt;
    }
    Common::BufferDescriptor bufferDescriptor;
    bufferDescriptor.resourceOptions = descriptor.resourceOptions;
    typename Backend::Buffer const buffer =
        device.makeBuffer(rowBytes * static_cast<std::uint64_t>(height), bufferDescriptor);
    if (!buffer) {
        return std::nullopt;
    }
    Common::TextureDescriptor planar = descriptor;
    planar.size = {width, height, 1};
    typename Backend::Texture texture = device.makeTexture(buffer, planar, 0, rowBytes);
    if (!texture) {
        return std::nullopt;
    }
    return texture;
}

// The template's body is in this source file, so another backend needs an instantiation here too.
template std::optional<Foundation::GPU::DefaultBackend::Texture>
makeBufferTexture<Foundation::GPU::DefaultBackend>(Foundation::GPU::DefaultBackend::Device const&,
                                                   Common::TextureDescriptor const&);

} // namespace TarvoCore::Graphics::Utility
