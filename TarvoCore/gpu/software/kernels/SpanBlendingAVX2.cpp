// The AVX2 build of the span blending: the same source as the baseline
// build, compiled for AVX2 and F16C (no FMA: contraction stays off).
#include "TarvoCore/gpu/software/kernels/SpanBlending.hpp"

#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#pragma GCC push_options
#pragma GCC target("avx2,f16c")
#define TARVO_SPAN_F16C 1

namespace TarvoCore::Foundation::GPU::Software::Kernels::AVX2
{
#include "TarvoCore/gpu/software/kernels/SpanBlending.inl"
} // namespace TarvoCore::Foundation::GPU::Software::Kernels::AVX2

#undef TARVO_SPAN_F16C
#pragma GCC pop_options
