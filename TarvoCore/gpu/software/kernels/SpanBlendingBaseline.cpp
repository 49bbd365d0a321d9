/*
 * Compiles the shared span blending source into the Baseline namespace with its F16C switch set to
 * 0.
 */
#include "TarvoCore/gpu/software/kernels/SpanBlending.hpp"

#include <algorithm>
#include <type_traits>

#define TARVO_SPAN_F16C 0

namespace TarvoCore::Foundation::GPU::Software::Kernels::Baseline
{
#include "TarvoCore/gpu/software/kernels/SpanBlending.inl"
} // namespace TarvoCore::Foundation::GPU::Software::Kernels::Baseline

#undef TARVO_SPAN_F16C
