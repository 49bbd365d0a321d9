#pragma once

// How the processing kernels run: the number of threads that may take part
// and whether the specialised row loops may replace the generic per-pixel
// loops. Both choices leave every result bit for bit the same; they exist so
// that tests and benchmarks can compare them.

#include "TarvoCore/image/ParallelRunner.hpp"

#include <cstddef>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    struct KernelOptions
    {
        /// Threads that may take part, the caller included (0 counts as 1).
        std::size_t threads = 0;
        /// Whether specialised row loops replace the generic loops.
        bool fastPaths = true;

        /// The default: every hardware thread, fast paths on.
        [[nodiscard]] static KernelOptions standard() noexcept
        {
            return {Foundation::Concurrency::Detail::hardwareThreadCount(), true};
        }
    };
} // namespace TarvoCore::Foundation::Image::Processing::Detail
