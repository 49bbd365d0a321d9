// The cost of a pipeline set built cold: the registry lookups of every
// shader function, and the 94 pipelines compiled through one batch.

#include "TarvoCore/graphics/renderer/FunctionCache.hpp"
#include "TarvoCore/graphics/renderer/Pipelines.hpp"
#include "TarvoCore/graphics/renderer/ShaderLibrary.hpp"

#include <benchmark/benchmark.h>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;

    void BM_FunctionLookups(benchmark::State& state)
    {
        const Backend::Library library = Backend::makeDevice().makeDefaultLibrary();
        for (auto _ : state)
        {
            // A new cache for each iteration keeps the lookups cold; one kept outside the loop
            // could answer from the second iteration on with functions it already holds.
            Detail::FunctionCache<Backend> cache(library);
            for (const ShaderLibrary::ShaderFunction& function : ShaderLibrary::functions())
                benchmark::DoNotOptimize(cache.makeFunction({ShaderLibrary::functionName(function.shortName)}));
        }
    }
    BENCHMARK(BM_FunctionLookups);

    // Device, library and formats are made once outside the loop. The set is a local of the loop
    // body, so its destruction is timed along with its construction.
    void BM_PipelineSet(benchmark::State& state)
    {
        const Backend::Device device = Backend::makeDevice();
        const Backend::Library library = device.makeDefaultLibrary();
        const PixelFormats formats{PixelFormatOptions{}};
        for (auto _ : state)
        {
            const Pipelines<Backend> pipelines(device, library, formats);
            benchmark::DoNotOptimize(&pipelines);
        }
    }
    BENCHMARK(BM_PipelineSet)->Unit(benchmark::kMicrosecond);
} // namespace
