#pragma once

// How to make a texture: from scratch (TextureDescriptor) or from image
// storage (TextureStorageDescriptor, whose type, format, size and level
// counts come from the image).

#include "TarvoCore/gpu/common/PixelFormat.hpp"
#include "TarvoCore/gpu/common/TextureEnumerations.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::GPU::Common
{
    struct TextureDescriptor
    {
        std::string label;                          ///< given to the texture once made
        TextureType textureType = TextureType::OneDimensional;
        PixelFormat pixelFormat;
        std::array<std::int32_t, 3> size{};         ///< width, height, depth
        std::uint64_t arrayLength = 0;
        std::uint64_t mipmapLevelCount = 0;
        std::uint64_t sampleCount = 0;
        bool shared = false;                        ///< made as a shareable texture
        bool allowGPUOptimisedContents = false;
        ResourceOptions resourceOptions = ResourceOptions::Default;
        std::vector<TextureUsage> usage;
    };

    struct TextureStorageDescriptor
    {
        std::string label;
        bool shared = false;
        bool allowGPUOptimisedContents = false;
        ResourceOptions resourceOptions = ResourceOptions::Default;
        std::vector<TextureUsage> usage;
    };
} // namespace TarvoCore::Foundation::GPU::Common
