// Generating the coverage-mask table (362 x 256 texels, a sort of 128
// samples per partly covered texel) at 1 thread and at all threads.
//
//   build/bin/tarvo_image_bench --benchmark_filter=CoverageMask

#include "TarvoCore/image/CoverageMaskTable.hpp"

#include <benchmark/benchmark.h>

namespace
{
    namespace Renderer = TarvoCore::Graphics::Renderer::Detail;

    void CoverageMaskTable(benchmark::State& state)
    {
        for (auto _ : state)
        {
            auto table = Renderer::makeCoverageMaskTable<Renderer::CoverageGrid>(std::size_t(state.range(0)));
            benchmark::DoNotOptimize(table.data());
        }
        state.SetItemsProcessed(state.iterations() * Renderer::coverageColumns * Renderer::coverageRows);
    }

    BENCHMARK(CoverageMaskTable)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
