#pragma once

// Error-diffusion dithering: each pixel moves to the nearest level and its
// rounding error goes to unvisited neighbours with fixed weights.
//
// A kernel is a list of (dx, dy, weight) entries applied in order. The scan
// visits every plane on its own, rows top to bottom, each row left to right;
// shares that fall outside the image are clamped onto its edge (they add up
// where several land on one pixel). Every read and write goes through the
// element type's normalised form, so integer storages round and clamp each
// sum, floating storages keep it. Serial: the scan order carries the errors.
// Included by the per-type dither kernels only.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    struct DiffusionEntry
    {
        std::int32_t dx = 0;
        std::int32_t dy = 0;
        float weight = 0.0f;
    };

    inline constexpr std::array<DiffusionEntry, 4> FloydSteinbergDiffusionKernel{
        {{1, 0, 7.0f / 16}, {-1, 1, 3.0f / 16}, {0, 1, 5.0f / 16}, {1, 1, 1.0f / 16}}};

    inline constexpr std::array<DiffusionEntry, 6> AtkinsonDiffusionKernel{
        {{1, 0, 0.125f}, {2, 0, 0.125f}, {-1, 1, 0.125f}, {0, 1, 0.125f}, {1, 1, 0.125f}, {0, 2, 0.125f}}};

    inline constexpr std::array<DiffusionEntry, 12> StuckyDiffusionKernel{
        {{1, 0, float(8.0 / 42)},  {2, 0, float(4.0 / 42)},  {-2, 1, float(2.0 / 42)}, {-1, 1, float(4.0 / 42)},
         {0, 1, float(8.0 / 42)},  {1, 1, float(4.0 / 42)},  {2, 1, float(2.0 / 42)},  {-2, 2, float(1.0 / 42)},
         {-1, 2, float(2.0 / 42)}, {0, 2, float(4.0 / 42)},  {1, 2, float(2.0 / 42)},  {2, 2, float(1.0 / 42)}}};

    inline constexpr std::array<DiffusionEntry, 10> SierraDiffusionKernel{
        {{1, 0, 5.0f / 32}, {2, 0, 3.0f / 32}, {-2, 1, 2.0f / 32}, {-1, 1, 4.0f / 32}, {0, 1, 5.0f / 32},
         {1, 1, 4.0f / 32}, {2, 1, 2.0f / 32}, {-1, 2, 2.0f / 32}, {0, 2, 3.0f / 32}, {1, 2, 2.0f / 32}}};

    /// Diffuses in place over `image` (the working copy) with one of the
    /// kernels above (a template argument, so its loop unrolls). read(pixel)
    /// gives the normalised values as packed_vec<W,N>, write(values) the
    /// stored pixel. An image without pixels is not visited.
    template <typename W, const auto& Kernel, typename T, std::size_t N, typename Read, typename Write>
    void diffuseErrors(Container::Storage<T, N>& image, std::uint64_t levels, const Read& read, const Write& write)
    {
        const int w = image.width();
        const int h = image.height();
        if (w <= 0 || h <= 0 || image.data.size() < image.countPerVolume)
            return;
        const W steps = static_cast<W>(levels - 1);
        const W step = W(1) / steps;
        for (int z = 0; z < image.depth(); ++z)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    auto& pixel = image.data[image.indexOf(x, y, z)];
                    const auto v = read(pixel);
                    std::remove_cvref_t<decltype(v)> q{};
                    std::remove_cvref_t<decltype(v)> e{};
                    for (std::size_t c = 0; c < N; ++c)
                    {
                        q.elements[c] = std::floor(v.elements[c] * steps + W(0.5)) * step;
                        e.elements[c] = v.elements[c] - q.elements[c];
                    }
                    pixel = write(q);
                    for (const DiffusionEntry& entry : Kernel)
                    {
                        const int tx = Math::Scalar::tilingClampToEdge(x + entry.dx, w);
                        const int ty = Math::Scalar::tilingClampToEdge(y + entry.dy, h);
                        auto& target = image.data[image.indexOf(tx, ty, z)];
                        auto t = read(target);
                        for (std::size_t c = 0; c < N; ++c)
                            t.elements[c] = t.elements[c] + static_cast<W>(entry.weight) * e.elements[c];
                        target = write(t);
                    }
                }
    }
} // namespace TarvoCore::Foundation::Image::Processing::Detail
