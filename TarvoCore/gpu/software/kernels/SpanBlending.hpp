#pragma once

// Fixed-function blending of one span of a triangle row into tile memory:
// the same arithmetic as Detail::blend and Detail::writeMasked pixel for
// pixel, arranged in channel arrays so that the loops vectorise. Built
// twice from one source, for the baseline and for AVX2 and F16C (without FMA), with
// identical results; the tile phase takes the build the processor runs.

#include "TarvoCore/gpu/software/Blending.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"

#include <cstddef>
#include <cstdint>

namespace TarvoCore::Foundation::GPU::Software::Kernels
{
    /// Four channels of a span, as structures of arrays.
    using ChannelSpans = float[4][spanCapacity];
    /// Four channels of a wide span (fragment functions with wide spans).
    using WideChannelSpans = float[4][wideSpanCapacity];

    /// Blends `source` into `count` packed texels of one attachment through
    /// the blend state and its write mask; bit k of `skipped` leaves pixel k
    /// alone. Every lane of `source` is read (those past `count` are
    /// computed with and dropped), so all must hold values. Never fails.
    using BlendSpanFunction = void (*)(const BlendState& state, const FormatRow& format, std::byte* texels,
                                       std::uint32_t count, const ChannelSpans& source, std::uint32_t skipped);
    /// The same for up to wideSpanCapacity texels: every pixel gets the
    /// bits the span of spanCapacity holding it would give. Lanes of
    /// `source` are read up to `count` rounded up to the build's lanes.
    using WideBlendSpanFunction = void (*)(const BlendState& state, const FormatRow& format, std::byte* texels,
                                           std::uint32_t count, const WideChannelSpans& source,
                                           std::uint64_t skipped);

    namespace Baseline
    {
        void blendSpan(const BlendState& state, const FormatRow& format, std::byte* texels, std::uint32_t count,
                       const ChannelSpans& source, std::uint32_t skipped) noexcept;
        void blendWideSpan(const BlendState& state, const FormatRow& format, std::byte* texels, std::uint32_t count,
                           const WideChannelSpans& source, std::uint64_t skipped) noexcept;
    } // namespace Baseline

    namespace AVX2
    {
        void blendSpan(const BlendState& state, const FormatRow& format, std::byte* texels, std::uint32_t count,
                       const ChannelSpans& source, std::uint32_t skipped) noexcept;
        void blendWideSpan(const BlendState& state, const FormatRow& format, std::byte* texels, std::uint32_t count,
                           const WideChannelSpans& source, std::uint64_t skipped) noexcept;
    } // namespace AVX2

    /// AVX2 (with F16C) when the processor has it, the baseline otherwise.
    [[nodiscard]] BlendSpanFunction selectedBlendSpan() noexcept;
    [[nodiscard]] WideBlendSpanFunction selectedWideBlendSpan() noexcept;
} // namespace TarvoCore::Foundation::GPU::Software::Kernels
