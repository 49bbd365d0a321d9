#include "TarvoCore/gpu/software/kernels/RoundedRectangleCoverage.hpp"

namespace TarvoCore::Foundation::GPU::Software::Kernels::Baseline
{
#include "TarvoCore/gpu/software/kernels/RoundedRectangleCoverage.inl"
} // namespace TarvoCore::Foundation::GPU::Software::Kernels::Baseline
