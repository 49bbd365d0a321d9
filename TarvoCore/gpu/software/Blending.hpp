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

    /// Four channels of up to `Width` pixels, as structures of arrays.
    template <std::uint32_t Width>
    using ChannelSpans = float[4][Width];

    /// Reads `count` packed texels into channel arrays (missing channels
    /// read 0, alpha 1): the formats of render targets in tight loops, the
    /// others texel by texel.
    template <std::uint32_t Width>
    inline void readSpan(const FormatRow& format, const std::byte* texels, std::uint32_t count,
                         ChannelSpans<Width>& out) noexcept
    {
        const std::uint32_t n = format.components;
        const std::uint32_t stride = format.bytesPerTexel;
        switch (format.kind)
        {
        case ComponentKind::UNorm8:
        {
            // k / 255 by division: the values of the table, in vector form.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(texels);
            if (n == 4)
                for (std::uint32_t k = 0; k < count; ++k)
                    for (std::uint32_t c = 0; c < 4; ++c)
                        out[c][k] = static_cast<float>(bytes[k * 4 + c]) / 255.0f;
            else
                for (std::uint32_t c = 0; c < n; ++c)
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[c][k] = static_cast<float>(bytes[k * stride + c]) / 255.0f;
            break;
        }
        case ComponentKind::Half:
            for (std::uint32_t c = 0; c < n; ++c)
                for (std::uint32_t k = 0; k < count; ++k)
                    out[c][k] = Texel::halfToFloat(Texel::load<std::uint16_t>(texels + k * stride + 2 * c));
            break;
        case ComponentKind::Float:
            for (std::uint32_t c = 0; c < n; ++c)
                for (std::uint32_t k = 0; k < count; ++k)
                    out[c][k] = Texel::load<float>(texels + k * stride + 4 * c);
            break;
        default:
            for (std::uint32_t k = 0; k < count; ++k)
            {
                const Float4 value = readFloat(format, texels + k * stride);
                for (std::uint32_t c = 0; c < 4; ++c)
                    out[c][k] = value[c];
            }
            return;
        }
        for (std::uint32_t c = n; c < 4; ++c)
            for (std::uint32_t k = 0; k < count; ++k)
                out[c][k] = c == 3 ? 1.0f : 0.0f;
    }

    /// Writes channel arrays into `count` packed texels, every channel, by
    /// the format's own conversion.
    template <std::uint32_t Width>
    inline void writeSpan(const FormatRow& format, std::byte* texels, std::uint32_t count,
                          const ChannelSpans<Width>& values) noexcept
    {
        const std::uint32_t n = format.components;
        const std::uint32_t stride = format.bytesPerTexel;
        switch (format.kind)
        {
        case ComponentKind::UNorm8:
        {
            // The quantisation of writeFloat, branch-free: NaN and values
            // below 0 give 0, values above 1 give 255, halves round up.
            const auto quantise = [](float v) noexcept
            { return static_cast<std::uint8_t>(static_cast<std::int32_t>(std::min(std::max(0.0f, v), 1.0f) * 255.0f + 0.5f)); };
            auto* bytes = reinterpret_cast<std::uint8_t*>(texels);
            if (n == 4)
                for (std::uint32_t k = 0; k < count; ++k)
                    for (std::uint32_t c = 0; c < 4; ++c)
                        bytes[k * 4 + c] = quantise(values[c][k]);
            else
                for (std::uint32_t c = 0; c < n; ++c)
                    for (std::uint32_t k = 0; k < count; ++k)
                        bytes[k * stride + c] = quantise(values[c][k]);
            return;
        }
        case ComponentKind::Float:
            for (std::uint32_t c = 0; c < n; ++c)
                for (std::uint32_t k = 0; k < count; ++k)
                    Texel::store(texels + k * stride + 4 * c, values[c][k]);
            return;
        default:
            for (std::uint32_t k = 0; k < count; ++k)
                writeFloat(format, texels + k * stride, {values[0][k], values[1][k], values[2][k], values[3][k]});
            return;
        }
    }

    /// The weights of a factor for channel c over a span.
    template <std::uint32_t Width>
    inline void weightSpan(BlendFactor factor, std::uint32_t c, const ChannelSpans<Width>& s,
                           const ChannelSpans<Width>& d, std::uint32_t count, float* w) noexcept
    {
        switch (factor)
        {
        case BlendFactor::One:
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = 1.0f;
            return;
        case BlendFactor::SourceColor:
        case BlendFactor::SourceAlpha:
        {
            const float* from = factor == BlendFactor::SourceColor ? s[c] : s[3];
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = from[k];
            return;
        }
        case BlendFactor::OneMinusSourceColor:
        case BlendFactor::OneMinusSourceAlpha:
        {
            const float* from = factor == BlendFactor::OneMinusSourceColor ? s[c] : s[3];
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = 1.0f - from[k];
            return;
        }
        case BlendFactor::DestinationColor:
        case BlendFactor::DestinationAlpha:
        {
            const float* from = factor == BlendFactor::DestinationColor ? d[c] : d[3];
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = from[k];
            return;
        }
        case BlendFactor::OneMinusDestinationColor:
        case BlendFactor::OneMinusDestinationAlpha:
        {
            const float* from = factor == BlendFactor::OneMinusDestinationColor ? d[c] : d[3];
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = 1.0f - from[k];
            return;
        }
        case BlendFactor::SourceAlphaSaturated:
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = c == 3 ? 1.0f : std::min(s[3][k], 1.0f - d[3][k]);
            return;
        default:
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = 0.0f;
            return;
        }
    }

    /// Blends a span of source colours into `count` packed texels: the same
    /// arithmetic as blend() and writeMasked(), pixel for pixel, arranged so
    /// that the loops vectorise. Bit k of `skipped` leaves pixel k alone.
    template <std::uint32_t Width>
    inline void blendSpan(const BlendState& state, const FormatRow& format, std::byte* texels, std::uint32_t count,
                          const ChannelSpans<Width>& source, std::uint32_t skipped) noexcept
    {
        ChannelSpans<Width> destination;
        ChannelSpans<Width> result;
        if (state.blendingEnabled)
        {
            readSpan<Width>(format, texels, count, destination);
            float sw[Width];
            float dw[Width];
            for (std::uint32_t c = 0; c < 4; ++c)
            {
                const bool alpha = c == 3;
                const BlendOperation operation = alpha ? state.alphaOperation : state.rgbOperation;
                const float* s = source[c];
                const float* d = destination[c];
                float* out = result[c];
                switch (operation)
                {
                case BlendOperation::Min:
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[k] = std::min(s[k], d[k]);
                    continue;
                case BlendOperation::Max:
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[k] = std::max(s[k], d[k]);
                    continue;
                default:
                    break;
                }
                weightSpan<Width>(alpha ? state.sourceAlphaFactor : state.sourceRGBFactor, c, source, destination,
                                  count, sw);
                weightSpan<Width>(alpha ? state.destinationAlphaFactor : state.destinationRGBFactor, c, source,
                                  destination, count, dw);
                if (operation == BlendOperation::Subtract)
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[k] = s[k] * sw[k] - d[k] * dw[k];
                else if (operation == BlendOperation::ReverseSubtract)
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[k] = d[k] * dw[k] - s[k] * sw[k];
                else
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[k] = s[k] * sw[k] + d[k] * dw[k];
            }
        }
        const ChannelSpans<Width>& values = state.blendingEnabled ? result : source;
        constexpr std::uint32_t all = ColorWrite::red | ColorWrite::green | ColorWrite::blue | ColorWrite::alpha;
        const std::uint32_t n = format.components;
        const std::uint32_t present = n >= 4 ? all : n == 2 ? (ColorWrite::red | ColorWrite::green) : ColorWrite::red;
        if (skipped == 0 && (state.writeMask & present) == present)
        {
            writeSpan<Width>(format, texels, count, values);
            return;
        }
        for (std::uint32_t k = 0; k < count; ++k)
            if (((skipped >> k) & 1u) == 0)
                writeMasked(format, texels + k * format.bytesPerTexel,
                            {values[0][k], values[1][k], values[2][k], values[3][k]}, state.writeMask);
    }
} // namespace TarvoCore::Foundation::GPU::Software::Detail
