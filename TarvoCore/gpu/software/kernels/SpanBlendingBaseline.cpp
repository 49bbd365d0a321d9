#include "TarvoCore/gpu/software/kernels/SpanBlending.hpp"

#include <algorithm>

namespace TarvoCore::Foundation::GPU::Software::Kernels::Baseline
{
#include "TarvoCore/gpu/software/kernels/SpanBlending.inl"
} // namespace TarvoCore::Foundation::GPU::Software::Kernels::Baseline
