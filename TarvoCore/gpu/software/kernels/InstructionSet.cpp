/*
 * Asks the processor through the compiler's CPU builtins and keeps each answer in a function-local
 * static, so the first call does the query and later calls read a bool.
 */
#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"

namespace TarvoCore::Foundation::GPU::Software::Kernels
{
    bool hasAVX2() noexcept
    {
        static const bool available = []
        {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") != 0;
        }();
        return available;
    }

    bool hasF16C() noexcept
    {
        static const bool available = []
        {
            __builtin_cpu_init();
            return __builtin_cpu_supports("f16c") != 0;
        }();
        return available;
    }
} // namespace TarvoCore::Foundation::GPU::Software::Kernels
