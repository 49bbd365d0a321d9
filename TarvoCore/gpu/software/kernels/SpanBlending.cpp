#include "TarvoCore/gpu/software/kernels/SpanBlending.hpp"

namespace TarvoCore::Foundation::GPU::Software::Kernels
{
    BlendSpanFunction selectedBlendSpan() noexcept
    {
        return hasAVX2() ? &AVX2::blendSpan : &Baseline::blendSpan;
    }
} // namespace TarvoCore::Foundation::GPU::Software::Kernels
