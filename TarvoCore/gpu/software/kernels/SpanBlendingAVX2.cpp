// The AVX2 build of the span blending: the same source as the baseline
// build, compiled for AVX2 alone (no FMA: contraction stays off).
#include "TarvoCore/gpu/software/kernels/SpanBlending.hpp"

#include <algorithm>

#pragma GCC push_options
#pragma GCC target("avx2")

namespace TarvoCore::Foundation::GPU::Software::Kernels::AVX2
{
#include "TarvoCore/gpu/software/kernels/SpanBlending.inl"
} // namespace TarvoCore::Foundation::GPU::Software::Kernels::AVX2

#pragma GCC pop_options
