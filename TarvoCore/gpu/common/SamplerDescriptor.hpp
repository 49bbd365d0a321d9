#pragma once

// How to make a sampler. The small enumerations are plain 32-bit values, as
// callers fill them: address modes 1 clamp to edge, 2 clamp to border colour,
// 3 clamp to zero, 4 mirror repeat, 5 mirror clamp to edge, any other repeat;
// border colour 1 opaque black, 2 opaque white, any other transparent black;
// minification and magnification filters 1 linear, any other nearest; mipmap
// filter 1 nearest, 2 linear, any other not mipmapped.

#include <cstdint>

namespace TarvoCore::Foundation::GPU::Common
{
    struct SamplerDescriptor
    {
        bool normalisedCoordinates = false;
        std::uint32_t sAddressMode = 0;
        std::uint32_t tAddressMode = 0;
        std::uint32_t rAddressMode = 0;
        std::uint32_t borderColor = 0;
        std::uint32_t minificationFilter = 0;
        std::uint32_t magnificationFilter = 0;
        std::uint32_t mipmapFilter = 0;
        float minimumLevelOfDetailClamp = 0.0f;
        float maximumLevelOfDetailClamp = 0.0f;
        std::uint32_t maximumAnisotropy = 0;
    };
} // namespace TarvoCore::Foundation::GPU::Common
