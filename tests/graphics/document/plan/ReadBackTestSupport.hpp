// Float RGBA textures filled with one texel, for the read-back tests.
#pragma once

#include "TarvoCore/gpu/DefaultBackend.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace TarvoCore::Tests::ReadBack {

using Backend = Foundation::GPU::DefaultBackend;
using Texel = std::array<float, 4>;

// Makes a 2D texture with one mipmap level and one sample, and writes the same texel everywhere. A
// failed upload is recorded as a test failure but does not stop the caller, which gets the texture
// either way. Width and height must fit in a signed 32-bit integer.
[[nodiscard]] inline Backend::Texture filled(Backend::Device const& device, std::uint32_t width, std::uint32_t height,
                                             Texel texel) {
    namespace GPU = Foundation::GPU;
    namespace Channel = Foundation::Image::Channel;
    GPU::Common::TextureDescriptor d;
    d.label = "Layer";
    d.textureType = GPU::Common::TextureType::TwoDimensional;
    d.pixelFormat = {Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised};
    d.size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1};
    d.arrayLength = 1;
    d.mipmapLevelCount = 1;
    d.sampleCount = 1;
    d.usage = {GPU::Common::TextureUsage::ShaderRead};
    Backend::Texture texture = device.makeTexture(d);
    // The width is widened before the multiplication, so the product is not cut to 32 bits where
    // size_t is larger.
    std::vector<Texel> const texels(std::size_t{width} * height, texel);
    EXPECT_TRUE(texture.replaceRegion({{0, 0, 0}, {width, height, 1}}, 0, 0, texels.data(), 0, 0));
    return texture;
}

} // namespace TarvoCore::Tests::ReadBack
