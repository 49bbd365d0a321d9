#pragma once

// Parallel passes over the pixels of a storage cut into contiguous spans.
//
//   Detail::forEachRowSpan(width, rows, threads, [&](std::uint64_t first, std::uint64_t count) {
//       for (std::uint64_t i = first; i < first + count; ++i) out[i] = f(in[i]);
//   });
//
// The pixels are seen as `rows` rows of `width` pixels (every row of every
// plane, in storage order), cut into row domains by ParallelIterateRegionRows;
// f gets the element index of a span's first pixel and the span's length.
// Every pixel is in exactly one span, so a per-pixel pass gives the same
// result for any thread count. Nothing is visited when width or rows is 0.
// Failure contract: as ParallelIterateRegionRows (an exception of f is
// rethrown after the running spans are done).

#include "TarvoCore/image/IterateRegion.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    template <typename F>
    void forEachRowSpan(std::uint64_t width, std::uint64_t rows, std::size_t threads, F&& f)
    {
        if (width == 0 || rows == 0 || width > std::uint64_t{INT_MAX})
            return;
        // A region's rows are ints: volumes with more rows go in chunks.
        constexpr std::uint64_t chunk = std::uint64_t{1} << 30;
        for (std::uint64_t base = 0; base < rows; base += chunk)
        {
            const auto count = static_cast<int>(std::min(chunk, rows - base));
            Utility::ParallelIterateRegionRows<2>(
                Utility::Position{0, 0}, Utility::Position{static_cast<int>(width), count},
                [&](int y, int x0, int x1)
                {
                    f((base + static_cast<std::uint64_t>(y)) * width + static_cast<std::uint64_t>(x0),
                      static_cast<std::uint64_t>(x1 - x0));
                },
                threads);
        }
    }

    /// forEachRowSpan over the first `count` pixels of rows of `width`
    /// pixels; a last partial row (a pixel vector shorter than its size
    /// says) is clipped to `count`.
    template <typename F>
    void forEachPixelSpan(std::uint64_t width, std::uint64_t count, std::size_t threads, F&& f)
    {
        if (width == 0)
            return;
        const std::uint64_t rows = count / width + (count % width != 0 ? 1 : 0);
        forEachRowSpan(width, rows, threads,
                       [&](std::uint64_t first, std::uint64_t length)
                       {
                           if (first >= count)
                               return;
                           f(first, std::min(length, count - first));
                       });
    }
} // namespace TarvoCore::Foundation::Image::Processing::Detail
