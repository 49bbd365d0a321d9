#pragma once

// A compute kernel: the coverage of a rounded rectangle, 128 samples a pixel
// (16 across, 8 down, at the sample cells' centres), written into channel 0
// of the target texture. The coverage arithmetic is built twice from one
// source, for the baseline instruction set and for AVX2 (no FMA, no
// reassociation, so both give the same bits); the kernel picks the AVX2 build
// at run time when the processor has it.
//
// Bindings: bytes 0: RoundedRectangleCoverageArguments; texture 1: target.
// One thread per target pixel.

#include "TarvoCore/gpu/software/Kernel.hpp"
#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"

#include <cstdint>

namespace TarvoCore::Foundation::GPU::Software::Kernels
{
    inline constexpr const char* roundedRectangleCoverageName = "TarvoCore::Shader::roundedRectangleCoverage";

    struct RoundedRectangleCoverageArguments
    {
        float centre[2] = {0.0f, 0.0f};   ///< in pixels
        float halfSize[2] = {0.0f, 0.0f}; ///< in pixels
        float radius = 0.0f;              ///< corner radius, at most the smaller half size
        std::uint32_t padding[3] = {0, 0, 0};
    };
    static_assert(sizeof(RoundedRectangleCoverageArguments) == 32);

    /// Coverage of pixels x0 .. x0 + count - 1 of row y into out[0 .. count - 1].
    using CoverageRowFunction = void (*)(const RoundedRectangleCoverageArguments& arguments, std::uint32_t y,
                                         std::uint32_t x0, std::uint32_t count, float* out) noexcept;

    namespace Baseline
    {
        void coverageRow(const RoundedRectangleCoverageArguments& arguments, std::uint32_t y, std::uint32_t x0,
                         std::uint32_t count, float* out) noexcept;
    } // namespace Baseline

    namespace AVX2
    {
        void coverageRow(const RoundedRectangleCoverageArguments& arguments, std::uint32_t y, std::uint32_t x0,
                         std::uint32_t count, float* out) noexcept;
    } // namespace AVX2

    /// The build the kernel uses: AVX2 when the processor has it.
    [[nodiscard]] CoverageRowFunction selectedCoverageRow() noexcept;

    /// Writes the coverage of rows y0 .. y1 - 1, all columns, into the view
    /// with one row function: the kernel's own loop, without any encoder.
    void writeCoverageRows(const RoundedRectangleCoverageArguments& arguments, const TextureView& target,
                           std::uint32_t y0, std::uint32_t y1, CoverageRowFunction row) noexcept;

    /// The kernel's entry point.
    void roundedRectangleCoverage(const ThreadgroupCall& call);
} // namespace TarvoCore::Foundation::GPU::Software::Kernels
