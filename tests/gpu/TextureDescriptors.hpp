/*
 * Builds a backend-neutral descriptor from a few arguments, so a test spells out only the type,
 * size and format, and adds levels, slices or a label where they matter to it.
 */
#pragma once

// Texture descriptors of the GPU tests: one sample, the usage shader read.

#include "TarvoCore/gpu/common/TextureDescriptor.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace TarvoCore::Tests::GPU
{
    // The level count includes the base level, so the default of 1 gives no smaller mipmaps.
    [[nodiscard]] inline Foundation::GPU::Common::TextureDescriptor describeTexture(
        Foundation::GPU::Common::TextureType type, std::array<std::int32_t, 3> size,
        Foundation::GPU::Common::PixelFormat format, std::uint64_t levels = 1, std::uint64_t arrayLength = 1,
        std::string label = "")
    {
        Foundation::GPU::Common::TextureDescriptor descriptor;
        descriptor.label = std::move(label);
        descriptor.textureType = type;
        descriptor.pixelFormat = format;
        descriptor.size = size;
        descriptor.mipmapLevelCount = levels;
        descriptor.arrayLength = arrayLength;
        descriptor.sampleCount = 1;
        descriptor.usage = {Foundation::GPU::Common::TextureUsage::ShaderRead};
        return descriptor;
    }
} // namespace TarvoCore::Tests::GPU
