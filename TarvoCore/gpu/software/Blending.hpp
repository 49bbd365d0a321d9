#pragma once

// Fixed-function blending of one pixel, in float: the source (the fragment's
// colour) and the destination (the attachment's current value, read by its
// format) are weighted by their factors and combined by the operation, rgb
// and alpha each with their own; min and max ignore the factors. The result
// is written back through the format's own conversion, only into the
// channels of the write mask.
//
// Factors 11 to 18 (blend colour, second source) never reach here: such
// pipelines are refused when they are made.

#include "TarvoCore/gpu/software/Conversions.hpp"
#include "TarvoCore/gpu/software/Texel.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    /// The weight of a factor for one of the rgb channels (channel 0 to 2)
    /// or alpha (channel 3).
    [[nodiscard]] inline float blendWeight(BlendFactor factor, const Float4& source, const Float4& destination,
                                           std::size_t channel) noexcept
    {
        switch (factor)
        {
        case BlendFactor::Zero:
            return 0.0f;
        case BlendFactor::One:
            return 1.0f;
        case BlendFactor::SourceColor:
            return source[channel];
        case BlendFactor::OneMinusSourceColor:
            return 1.0f - source[channel];
        case BlendFactor::SourceAlpha:
            return source.a;
        case BlendFactor::OneMinusSourceAlpha:
            return 1.0f - source.a;
        case BlendFactor::DestinationColor:
            return destination[channel];
        case BlendFactor::OneMinusDestinationColor:
            return 1.0f - destination[channel];
        case BlendFactor::DestinationAlpha:
            return destination.a;
        case BlendFactor::OneMinusDestinationAlpha:
            return 1.0f - destination.a;
        case BlendFactor::SourceAlphaSaturated:
            return channel == 3 ? 1.0f : std::min(source.a, 1.0f - destination.a);
        default:
            return 0.0f;
        }
    }

    [[nodiscard]] inline float blendCombine(BlendOperation operation, float source, float sourceWeight,
                                            float destination, float destinationWeight) noexcept
    {
        switch (operation)
        {
        case BlendOperation::Subtract:
            return source * sourceWeight - destination * destinationWeight;
        case BlendOperation::ReverseSubtract:
            return destination * destinationWeight - source * sourceWeight;
        case BlendOperation::Min:
            return std::min(source, destination);
        case BlendOperation::Max:
            return std::max(source, destination);
        case BlendOperation::Add:
        default:
            return source * sourceWeight + destination * destinationWeight;
        }
    }

    /// The blended value of one pixel.
    [[nodiscard]] inline Float4 blend(const BlendState& state, const Float4& source, const Float4& destination) noexcept
    {
        Float4 result;
        float* out = &result.r;
        for (std::size_t c = 0; c < 4; ++c)
        {
            const bool alpha = c == 3;
            const BlendFactor sourceFactor = alpha ? state.sourceAlphaFactor : state.sourceRGBFactor;
            const BlendFactor destinationFactor = alpha ? state.destinationAlphaFactor : state.destinationRGBFactor;
            out[c] = blendCombine(alpha ? state.alphaOperation : state.rgbOperation, source[c],
                                  blendWeight(sourceFactor, source, destination, c), destination[c],
                                  blendWeight(destinationFactor, source, destination, c));
        }
        return result;
    }

    /// Writes a value into a texel through its format, only into the
    /// channels of `writeMask` (red 8, green 4, blue 2, alpha 1); the other
    /// channels keep their stored bits.
    inline void writeMasked(const FormatRow& format, std::byte* texel, const Float4& value,
                            std::uint32_t writeMask) noexcept
    {
        constexpr std::uint32_t all = ColorWrite::red | ColorWrite::green | ColorWrite::blue | ColorWrite::alpha;
        const std::uint32_t n = format.components;
        const std::uint32_t present = n >= 4 ? all : n == 2 ? (ColorWrite::red | ColorWrite::green) : ColorWrite::red;
        if ((writeMask & present) == present)
        {
            writeFloat(format, texel, value);
            return;
        }
        std::byte written[16];
        writeFloat(format, written, value);
        const std::uint32_t width = format.bytesPerTexel / (n == 0 ? 1 : n);
        constexpr std::uint32_t bits[4] = {ColorWrite::red, ColorWrite::green, ColorWrite::blue, ColorWrite::alpha};
        for (std::uint32_t c = 0; c < n && c < 4; ++c)
            if ((writeMask & bits[c]) != 0)
                std::memcpy(texel + c * width, written + c * width, width);
    }

} // namespace TarvoCore::Foundation::GPU::Software::Detail
