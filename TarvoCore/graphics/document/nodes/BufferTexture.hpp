// Two-dimensional textures whose pixels live in a linear GPU buffer, rows
// aligned as the device asks; the CPU text raster writes straight into them.
//
//   std::optional<Backend::Texture> t = Graphics::Utility::makeBufferTexture<Backend>(device, descriptor);
//   Graphics::Utility::Detail::linearRowBytes(3, rgba8, 256)    // 256
//
// Failure contract: nothing when the width or height is 0, the depth is not
// 1, the type is a cube or cube array, the descriptor asks for 2 or more
// mipmap levels, a side passes the device's two-dimensional limit, or the
// device cannot make the buffer or the texture. Never throws except for
// exhausted memory while copying the label.
#pragma once

#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/gpu/common/PixelFormat.hpp"
#include "TarvoCore/gpu/common/TextureDescriptor.hpp"

#include <cstdint>
#include <optional>

namespace TarvoCore::Graphics::Utility {

namespace Detail {

// Bytes of one pixel of the format: the element type's byte size times the
// channel count of its channel format (0 when either is unspecified).
[[nodiscard]] std::uint64_t bytesPerPixel(Foundation::GPU::Common::PixelFormat const& format) noexcept;

// width × bytes per pixel rounded up to a multiple of the alignment (an
// alignment of 0 counts as 1); 0 when the result does not fit in 64 bits.
[[nodiscard]] std::uint64_t linearRowBytes(std::uint64_t width, Foundation::GPU::Common::PixelFormat const& format,
                                           std::uint64_t alignment) noexcept;

} // namespace Detail

template <typename Backend>
[[nodiscard]] std::optional<typename Backend::Texture>
makeBufferTexture(typename Backend::Device const& device, Foundation::GPU::Common::TextureDescriptor const& descriptor);

extern template std::optional<Foundation::GPU::DefaultBackend::Texture>
makeBufferTexture<Foundation::GPU::DefaultBackend>(Foundation::GPU::DefaultBackend::Device const&,
                                                   Foundation::GPU::Common::TextureDescriptor const&);

} // namespace TarvoCore::Graphics::Utility
