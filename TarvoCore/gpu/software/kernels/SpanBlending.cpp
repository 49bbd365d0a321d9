/*
 * Picks the span blending build at run time; the AVX2 build is compiled with F16C too, so both
 * must be present to choose it.
 */
#include "TarvoCore/gpu/software/kernels/SpanBlending.hpp"

namespace TarvoCore::Foundation::GPU::Software::Kernels
{
    BlendSpanFunction selectedBlendSpan() noexcept
    {
        return hasAVX2() && hasF16C() ? &AVX2::blendSpan : &Baseline::blendSpan;
    }

    WideBlendSpanFunction selectedWideBlendSpan() noexcept
    {
        return hasAVX2() && hasF16C() ? &AVX2::blendWideSpan : &Baseline::blendWideSpan;
    }
} // namespace TarvoCore::Foundation::GPU::Software::Kernels
