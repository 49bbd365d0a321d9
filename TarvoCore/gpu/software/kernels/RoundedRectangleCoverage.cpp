/*
 * Fills a target texture with rounded rectangle coverage row by row. The kernel entry and
 * writeCoverageRows both end in writeRow, which lets the chosen row function fill a stack buffer
 * and then writes it out texel by texel. The constant at the end registers the kernel under its
 * name during static initialisation.
 */
#include "TarvoCore/gpu/software/kernels/RoundedRectangleCoverage.hpp"

#include <algorithm>
#include <array>

namespace TarvoCore::Foundation::GPU::Software::Kernels
{
    CoverageRowFunction selectedCoverageRow() noexcept
    {
        return hasAVX2() ? &AVX2::coverageRow : &Baseline::coverageRow;
    }

    namespace
    {
        void writeRow(const RoundedRectangleCoverageArguments& arguments, const TextureView& target, std::uint32_t y,
                      std::uint32_t x0, std::uint32_t count, CoverageRowFunction row) noexcept
        {
            constexpr std::uint32_t chunk = 256;
            std::array<float, chunk> coverage;
            for (std::uint32_t start = 0; start < count; start += chunk)
            {
                // The last chunk may be short: a row of 600 pixels goes as 256, 256 and 88.
                const std::uint32_t n = std::min(chunk, count - start);
                row(arguments, y, x0 + start, n, coverage.data());
                for (std::uint32_t i = 0; i < n; ++i)
                    target.write(x0 + start + i, y, {coverage[i], 0.0f, 0.0f, 1.0f});
            }
        }
    } // namespace

    void writeCoverageRows(const RoundedRectangleCoverageArguments& arguments, const TextureView& target,
                           std::uint32_t y0, std::uint32_t y1, CoverageRowFunction row) noexcept
    {
        // An end row past the target is cut to its height.
        for (std::uint32_t y = y0; y < std::min(y1, target.height); ++y)
            writeRow(arguments, target, y, 0, target.width, row);
    }

    void roundedRectangleCoverage(const ThreadgroupCall& call)
    {
        const auto& arguments = call.bytes<RoundedRectangleCoverageArguments>(0);
        const TextureView target = call.textureView(1);
        const CoverageRowFunction row = selectedCoverageRow();
        call.forEachRow(
            [&](std::uint32_t y, std::uint32_t, std::uint32_t x0, std::uint32_t count)
            {
                // This test must come before the subtraction below: target.width - x0 is unsigned
                // and would wrap for an x0 beyond the width.
                if (y >= target.height || x0 >= target.width)
                    return;
                writeRow(arguments, target, y, x0, std::min(count, target.width - x0), row);
            });
    }

    namespace
    {
        const ShaderRegistration registered(roundedRectangleCoverageName, &roundedRectangleCoverage);
    } // namespace
} // namespace TarvoCore::Foundation::GPU::Software::Kernels
