#pragma once

// Which instruction sets the processor runs, for kernels built twice (the
// baseline and AVX2, from one source, with identical results) that choose
// their build at run time.

namespace TarvoCore::Foundation::GPU::Software::Kernels
{
    /// True when the processor runs AVX2 code. Asked once per process.
    [[nodiscard]] bool hasAVX2() noexcept;

    /// True when the processor converts between half and single precision
    /// itself (F16C). Asked once per process.
    [[nodiscard]] bool hasF16C() noexcept;
} // namespace TarvoCore::Foundation::GPU::Software::Kernels
