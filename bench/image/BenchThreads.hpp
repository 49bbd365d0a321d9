#pragma once

// The thread count of an image benchmark: its first argument, 0 standing for
// every hardware thread ("threads:0" in the report).

#include "TarvoCore/image/ParallelRunner.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace ImageBench
{
    [[nodiscard]] inline std::size_t threadsOf(const benchmark::State& state)
    {
        return state.range(0) == 0 ? TarvoCore::Foundation::Concurrency::Detail::hardwareThreadCount()
                                   : static_cast<std::size_t>(state.range(0));
    }
} // namespace ImageBench
