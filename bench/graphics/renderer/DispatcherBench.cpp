// The cost of recording and committing a dispatcher of 10,000 small compute
// jobs (a pipeline, eight bytes and a one-thread grid each), next to the same
// work encoded by hand on one compute encoder (ratio: dispatcher over hand).
// Both wait for their buffer, whose kernel does nothing. And an empty
// dispatcher committed next to an empty command buffer committed by hand.

#include "TarvoCore/graphics/renderer/Dispatcher.hpp"

#include "bench/common/AlternatingRatio.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    namespace Software = TarvoCore::Foundation::GPU::Software;

    constexpr int jobCount = 10'000;

    void nothing(const Software::ThreadgroupCall&) {}

    // Both sides of each benchmark draw on one instance of this, so they share the device, queue
    // and pipeline and differ only in how the work is encoded. It is built before the timed work,
    // which keeps function lookup and pipeline creation out of the figures.
    class Bench
    {
    public:
        Bench()
        {
            // Registration has to come before makeFunction below, which looks the kernel up by
            // this same name. The factory ignores its request and hands back the empty kernel
            // whatever it is asked for.
            registry.add({"Bench::nothing", Software::FunctionStage::Kernel,
                          [](const Software::FunctionRequest&) -> std::expected<Software::FunctionEntry, std::string>
                          { return Software::computeEntry(&nothing); },
                          {}});
            Backend::ComputePipelineDescriptor descriptor;
            descriptor.label = "Nothing";
            descriptor.computeFunction =
                Backend::Library::withRegistry(registry).makeFunction({"Bench::nothing", "", {}, 0});
            pipeline = device.makeComputePipeline(descriptor);
        }

        [[nodiscard]] Backend::CommandBuffer buffer() const { return queue.makeCommandBuffer({"Frame", true, 1}); }

        // The dispatcher's closures and the hand-written loop both call this, so the work per job
        // is identical and the ratio shows only the dispatcher's own overhead.
        void encode(const Backend::ComputeCommandEncoder& encoder, std::uint32_t job) const
        {
            const std::uint32_t bytes[2] = {job, 0};
            encoder.setComputePipeline(pipeline);
            encoder.setBytes(bytes, sizeof bytes, 0);
            encoder.dispatchThreads({1, 1, 1}, {1, 1, 1});
        }

        Software::ShaderRegistry registry;
        // Members are initialised in declaration order, and the queue's initialiser calls the
        // device, so the device must stay above it.
        Backend::Device device = Backend::makeDevice();
        Backend::CommandQueue queue = device.makeCommandQueue({"Bench", 16});
        Backend::ComputePipeline pipeline;
    };

    void BM_DispatcherOfSmallComputeJobs(benchmark::State& state)
    {
        const Bench bench;
        TarvoBench::alternate(
            state,
            [&]
            {
                Dispatcher<Backend> dispatcher(bench.buffer());
                // The job index is captured by value because the loop variable moves on: a closure
                // run after the loop would otherwise not see its own index. The bench outlives the
                // dispatcher, so a reference is enough for it.
                for (std::uint32_t job = 0; job < jobCount; ++job)
                    dispatcher.leafNodes.addCompute([&bench, job](const Backend::ComputeCommandEncoder& encoder)
                                                    { bench.encode(encoder, job); });
                dispatcher.commit();
                dispatcher.commandBuffer.waitUntilCompleted();
            },
            [&]
            {
                const Backend::CommandBuffer buffer = bench.buffer();
                const Backend::ComputeCommandEncoder encoder =
                    buffer.makeComputeCommandEncoder(TarvoCore::Foundation::GPU::Common::DispatchType::Concurrent);
                encoder.setLabel("Compute Leaf Nodes 0");
                for (std::uint32_t job = 0; job < jobCount; ++job)
                    bench.encode(encoder, job);
                // The encoder has to be ended before its command buffer is committed.
                encoder.endEncoding();
                buffer.commit();
                buffer.waitUntilCompleted();
            });
    }
    BENCHMARK(BM_DispatcherOfSmallComputeJobs)->Unit(benchmark::kMillisecond);

    void BM_EmptyDispatcher(benchmark::State& state)
    {
        // Only the queue is used here; no job is encoded on either side.
        const Bench bench;
        TarvoBench::alternate(
            state,
            [&]
            {
                Dispatcher<Backend> dispatcher(bench.buffer());
                dispatcher.commit();
                dispatcher.commandBuffer.waitUntilCompleted();
            },
            [&]
            {
                const Backend::CommandBuffer buffer = bench.buffer();
                buffer.commit();
                buffer.waitUntilCompleted();
            });
    }
    BENCHMARK(BM_EmptyDispatcher)->Unit(benchmark::kMicrosecond);
} // namespace
