#pragma once
// Shared by the tests that look at what the canvas drew: texels of a 2-D
// texture, copied out on a queue of their own once the GPU has done
// everything committed before, as doubles.

#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include <array>
#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

namespace TarvoTest::Graphics {

// The texels of the region of `width` x `height` at (x, y) of a slice,
// row after row, as `Color{r, g, b, a}`.
template <typename Color = std::array<double, 4>>
[[nodiscard]] std::vector<Color> texelsIn(const TarvoCore::Foundation::GPU::DefaultBackend::Device& device,
                                          const TarvoCore::Foundation::GPU::DefaultBackend::Texture& texture,
                                          std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t slice = 0)
{
    namespace Common = TarvoCore::Foundation::GPU::Common;
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    Common::TextureDescriptor d;
    d.textureType = Common::TextureType::TwoDimensional;
    d.pixelFormat = Software::toEnum(texture.pixelFormat());
    d.size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1};
    d.arrayLength = 1;
    d.mipmapLevelCount = 1;
    d.sampleCount = 1;
    d.resourceOptions = Common::ResourceOptions::ManagedStorage;
    d.usage = {Common::TextureUsage::ShaderRead};
    const Backend::Texture copy = device.makeTexture(d);
    const Backend::CommandQueue queue = device.makeCommandQueue({"Read Back", 16});
    const Backend::CommandBuffer buffer = queue.makeCommandBuffer({"Read Back", true, 0});
    const Backend::BlitCommandEncoder blit = buffer.makeBlitCommandEncoder();
    blit.copyTexture(texture, {x, y, 0}, {width, height, 1}, slice, 0, copy, {0, 0, 0}, 0, 0);
    blit.endEncoding();
    buffer.commit();
    buffer.waitUntilCompleted();
    const auto image = Processing::ChannelFormatTransform(
        Processing::Detail::ChannelTypeTransform(copy.makeImageStorage(), Channel::Type::Double), Channel::Format::RGBA);
    std::vector<Color> texels;
    std::visit(
        [&](const auto& storage) {
            using Storage = std::decay_t<decltype(storage)>;
            if constexpr (Storage::channels == 4 && std::is_same_v<typename Storage::value_type, double>) {
                for (std::uint32_t row = 0; row < height; ++row) {
                    for (std::uint32_t column = 0; column < width; ++column) {
                        const auto& p = storage.data[storage.indexOf(column, row)];
                        texels.push_back(Color{p[0], p[1], p[2], p[3]});
                    }
                }
            }
        },
        image.base());
    return texels;
}

// Every texel of the texture, row after row.
template <typename Color = std::array<double, 4>>
[[nodiscard]] std::vector<Color> texelsOf(const TarvoCore::Foundation::GPU::DefaultBackend::Device& device,
                                          const TarvoCore::Foundation::GPU::DefaultBackend::Texture& texture)
{
    const auto size = texture.size();
    return texelsIn<Color>(device, texture, 0, 0, static_cast<std::uint32_t>(size[0]),
                           static_cast<std::uint32_t>(size[1]));
}

// The texel at (x, y); -1s where it could not be read as RGBA.
template <typename Color = std::array<double, 4>>
[[nodiscard]] Color texelAt(const TarvoCore::Foundation::GPU::DefaultBackend::Device& device,
                            const TarvoCore::Foundation::GPU::DefaultBackend::Texture& texture, std::uint32_t x,
                            std::uint32_t y)
{
    const std::vector<Color> texels = texelsIn<Color>(device, texture, x, y, 1, 1);
    return texels.empty() ? Color{-1.0, -1.0, -1.0, -1.0} : texels.front();
}

} // namespace TarvoTest::Graphics
