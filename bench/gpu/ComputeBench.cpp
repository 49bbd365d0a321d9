// Compute throughput of the software backend: the 128-sample coverage of a
// rounded rectangle over a 2048 x 2048 target, dispatched through an encoder
// at one worker and at all workers (Mpixel/s per core), beside the same
// kernel function called in a plain serial loop without any encoder (the
// cost of dispatch) and in a plain parallel loop over the pool, and the
// commit-to-completion latency of an empty command buffer.
#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/gpu/software/kernels/RoundedRectangleCoverage.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"

#include <benchmark/benchmark.h>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    namespace Kernels = Software::Kernels;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    constexpr std::int32_t side = 2048;
    // The dispatch passes this as raw bytes and the two plain loops pass it directly, so the three
    // benchmarks compute the same coverage.
    constexpr Kernels::RoundedRectangleCoverageArguments shape{{1024.5f, 1000.25f}, {900.0f, 700.0f}, 240.0f, {}};

    // One 16-bit normalised channel holds the coverage, without further mipmap levels or slices.
    // The device is a temporary, so the texture is used after that object is gone.
    [[nodiscard]] Software::Texture makeTarget()
    {
        Common::TextureDescriptor descriptor;
        descriptor.textureType = Common::TextureType::TwoDimensional;
        descriptor.pixelFormat = {Type::UInt16, Format::R, Encoding::Normalised};
        descriptor.size = {side, side, 1};
        descriptor.mipmapLevelCount = 1;
        descriptor.arrayLength = 1;
        descriptor.sampleCount = 1;
        return Software::makeDevice().makeTexture(descriptor);
    }

    // Has to be called after the timing loop, when the iteration count is known. The counter is
    // divided by elapsed time: one iteration is 4.19 Mpixel, so 1 ms per iteration on 8 workers
    // reports about 524 Mpixel/s per core.
    void setRate(benchmark::State& state, std::size_t workers)
    {
        const double pixels = static_cast<double>(side) * side * static_cast<double>(state.iterations());
        state.counters["Mpixel/s/core"] =
            benchmark::Counter(pixels / 1e6 / static_cast<double>(workers), benchmark::Counter::kIsRate);
        state.counters["workers"] = static_cast<double>(workers);
    }

    void BM_CoverageDispatch(benchmark::State& state)
    {
        // An argument of 0 stands for the hardware thread count. It is resolved here because the
        // rate is divided by the real number of workers.
        const std::size_t workers = state.range(0) == 0 ? TarvoCore::Foundation::Concurrency::Detail::hardwareThreadCount()
                                                        : static_cast<std::size_t>(state.range(0));
        const Software::Device device = Software::makeDevice();
        const Software::CommandQueue queue = device.makeCommandQueue({"Bench", 16});
        const Software::Texture target = makeTarget();
        Software::Backend::ComputePipelineDescriptor descriptor;
        descriptor.label = "Coverage";
        descriptor.computeFunction =
            device.makeDefaultLibrary().makeFunction({Kernels::roundedRectangleCoverageName, "", {}, 0});
        const Software::ComputePipeline pipeline = device.makeComputePipeline(descriptor);
        // The worker count is set outside any queue or encoder and outlives this function, so it
        // is put back to 0 after the loop. Otherwise the benchmarks that run next would inherit
        // it.
        Software::setWorkerCount(workers);
        for (auto _ : state)
        {
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::ComputeCommandEncoder encoder = buffer.makeComputeCommandEncoder();
            encoder.setComputePipeline(pipeline);
            // The shape goes to index 0 and the target to index 1; these must agree with the
            // arguments the kernel reads.
            encoder.setBytes(&shape, sizeof shape, 0);
            encoder.setTexture(target, 1);
            // Groups of 32 by 8 divide the target evenly into 64 by 256, which is 16,384 groups
            // with no partial ones at the edges.
            encoder.dispatchThreads({side, side, 1}, {32, 8, 1});
            encoder.endEncoding();
            buffer.commit();
            // Waiting inside the loop makes an iteration cover the finished work and not just its
            // submission.
            buffer.waitUntilCompleted();
        }
        Software::setWorkerCount(0);
        setRate(state, workers);
    }
    // Real time is needed because the work may run on other threads, whose effort the main
    // thread's CPU time would not show.
    BENCHMARK(BM_CoverageDispatch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_CoveragePlainLoop(benchmark::State& state)
    {
        const Software::Texture target = makeTarget();
        const Software::TextureView view = target.view();
        // The row function is picked once, outside the loop, so the choice isn't timed.
        const Kernels::CoverageRowFunction row = Kernels::selectedCoverageRow();
        for (auto _ : state)
        {
            // The row range is half open, so 0 to side covers the 2048 rows. The clobber after it
            // makes the compiler treat the written pixels as used.
            Kernels::writeCoverageRows(shape, view, 0, side, row);
            benchmark::ClobberMemory();
        }
        setRate(state, 1);
    }
    BENCHMARK(BM_CoveragePlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

    // The same rows over the pool without an encoder: what the dispatch adds
    // at all workers.
    void BM_CoveragePlainParallel(benchmark::State& state)
    {
        const std::size_t workers = TarvoCore::Foundation::Concurrency::Detail::hardwareThreadCount();
        const Software::Texture target = makeTarget();
        const Software::TextureView view = target.view();
        const Kernels::CoverageRowFunction row = Kernels::selectedCoverageRow();
        // An index y stands for the rows from y up to but not including y + 1, so two calls never
        // write the same row and need no lock between them.
        auto work = [&](std::size_t y)
        { Kernels::writeCoverageRows(shape, view, static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(y + 1), row); };
        for (auto _ : state)
        {
            TarvoCore::Foundation::Concurrency::Detail::runParallel(side, workers, work);
            benchmark::ClobberMemory();
        }
        // Dividing by the same worker count that was given to runParallel keeps this figure
        // comparable with the dispatch at all workers.
        setRate(state, workers);
    }
    BENCHMARK(BM_CoveragePlainParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

    void BM_EmptyBufferLatency(benchmark::State& state)
    {
        const Software::CommandQueue queue = Software::makeDevice().makeCommandQueue({"Latency", 16});
        for (auto _ : state)
        {
            // Nothing is encoded, so the time is that of making the buffer, committing it and
            // waiting for its completion.
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            buffer.commit();
            buffer.waitUntilCompleted();
        }
    }
    BENCHMARK(BM_EmptyBufferLatency)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
