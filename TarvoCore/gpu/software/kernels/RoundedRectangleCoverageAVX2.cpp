// The AVX2 build of the coverage arithmetic: the same source as the baseline
// build, compiled for AVX2 alone (no FMA: contraction stays off).
#include "TarvoCore/gpu/software/kernels/RoundedRectangleCoverage.hpp"

#pragma GCC push_options
#pragma GCC target("avx2")

namespace TarvoCore::Foundation::GPU::Software::Kernels::AVX2
{
#include "TarvoCore/gpu/software/kernels/RoundedRectangleCoverage.inl"
} // namespace TarvoCore::Foundation::GPU::Software::Kernels::AVX2

#pragma GCC pop_options
