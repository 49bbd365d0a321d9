#include "TarvoCore/gpu/software/kernels/SpanBlending.hpp"

namespace TarvoCore::Foundation::GPU::Software::Kernels
{
    BlendSpanFunction selectedBlendSpan() noexcept
    {
        return hasAVX2() && hasF16C() ? &AVX2::blendSpan : &Baseline::blendSpan;
    }
} // namespace TarvoCore::Foundation::GPU::Software::Kernels
