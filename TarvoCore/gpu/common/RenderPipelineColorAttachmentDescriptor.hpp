#pragma once

// One colour target of a render or mesh pipeline: its format, write mask and
// fixed-function blending. Blend operations 1 to 4 are subtract, reverse
// subtract, min and max, any other value add; blend factors 1 to 18 are one
// up to one minus second-source alpha in the usual order (0 zero, 1 one,
// 2 source colour, 3 one minus source colour, 4 source alpha, 5 one minus
// source alpha, 6 destination colour, 7 one minus destination colour,
// 8 destination alpha, 9 one minus destination alpha, 10 source alpha
// saturated, 11 to 14 blend colour and alpha and their complements, 15 to 18
// the second source's colour and alpha and their complements), any other
// value zero.

#include "TarvoCore/gpu/common/PixelFormat.hpp"

#include <cstdint>

namespace TarvoCore::Foundation::GPU::Common
{
    struct ColorWriteMask
    {
        bool red = false;
        bool green = false;
        bool blue = false;
        bool alpha = false;
    };

    struct RenderPipelineColorAttachmentDescriptor
    {
        PixelFormat pixelFormat;
        ColorWriteMask writeMask;
        bool blendingEnabled = false;
        std::uint32_t alphaBlendOperation = 0;
        std::uint32_t rgbBlendOperation = 0;
        std::uint32_t destinationAlphaBlendFactor = 0;
        std::uint32_t destinationRGBBlendFactor = 0;
        std::uint32_t sourceAlphaBlendFactor = 0;
        std::uint32_t sourceRGBBlendFactor = 0;
    };
} // namespace TarvoCore::Foundation::GPU::Common
