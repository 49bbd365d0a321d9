/*
 * Queues pipeline builds and plain tasks on a batch and checks when they run and where their
 * results land. The first two tests send counting tasks, the third sends descriptors whose
 * pipelines end up in handles and a keyed store, and the last one only inspects descriptors. The
 * makers look their functions up in a cache while the descriptor is being made, so a missing
 * function is logged there and travels on as an empty stage. Results are written later, during
 * wait or the batch's destructor, so every target has to outlive the batch and is read only
 * afterwards.
 */
#include "TarvoCore/graphics/renderer/DescriptorMakers.hpp"
#include "TarvoCore/graphics/renderer/PipelineBatch.hpp"

#include "gpu/ErrorLogCapture.hpp"

#include <gtest/gtest.h>

#include "TarvoCore/foundation/ThreadPool.hpp"

#include <atomic>
#include <future>
#include <vector>
#include <string>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;
    using Batch = Detail::PipelineBatch<Backend>;
    using Cache = Detail::FunctionCache<Backend>;

    constexpr PixelFormat rgba8{Type::UInt8, Format::RGBA, Encoding::Normalised};
    constexpr PixelFormat half4{Type::Half, Format::RGBA, Encoding::Normalised};
    // Serves only as the attachment format that makes render pipeline creation fail. If the device
    // came to support it, both Missing cases below would lose their meaning.
    constexpr PixelFormat signedPair{Type::Int32, Format::RG, Encoding::Normalised};

    class PipelineBatchTest : public ::testing::Test
    {
    protected:
        Backend::Device device = Backend::makeDevice();
        // Built from device, so it must stay declared after it: members are initialised in
        // declaration order. The test framework makes a new fixture for each test, so no test sees
        // another's device object or library object.
        Backend::Library library = device.makeDefaultLibrary();
    };

    TEST_F(PipelineBatchTest, WaitRunsEveryTaskOnceAndTheDestructorRunsTheRest)
    {
        // Atomic, so the count holds whichever threads run the tasks, and declared outside the
        // block because the last task increments it from the batch's destructor.
        std::atomic<int> runs{0};
        {
            Batch batch(device);
            batch.wait(); // empty: returns at once
            for (int i = 0; i < 40; ++i)
                batch.send([&runs] { return ++runs; }, [](int) {});
            EXPECT_EQ(runs.load(), 0); // nothing runs while queueing
            batch.wait();
            EXPECT_EQ(runs.load(), 40);
            EXPECT_EQ(batch.queued(), 0u);
            // Finished tasks must have left the queue: a second wait finds nothing and the count
            // stays at 40.
            batch.wait();
            EXPECT_EQ(runs.load(), 40);
            // Sent with no wait after it, so only the destructor at the closing brace can run it,
            // which takes the count from 40 to 41.
            batch.send([&runs] { return ++runs; }, [](int) {});
        }
        EXPECT_EQ(runs.load(), 41);
    }

    TEST_F(PipelineBatchTest, WaitingFromEveryPoolWorkerAtOnceFinishes)
    {
        // Each waiter works on its own tasks, so batches waited for inside
        // pool work finish even when every worker is one of them.
        namespace Concurrency = TarvoCore::Foundation::Concurrency;
        // The waiters can occupy the whole pool only if it has at most 64 workers. With more
        // workers some stay free to help, and the test proves less.
        const std::size_t waiters = 64;
        std::vector<std::future<int>> results;
        for (std::size_t i = 0; i < waiters; ++i)
        {
            // A promise can only be moved. Sharing it keeps the posted lambda copyable and the
            // promise alive until the value is set.
            auto promise = std::make_shared<std::promise<int>>();
            results.push_back(promise->get_future());
            Concurrency::ThreadPool::shared().post(
                [this, promise]
                {
                    // A plain int is enough only as long as the result callbacks of one batch
                    // never overlap. It sits outside the inner block so that it outlives the batch
                    // that refers to it.
                    int stored = 0;
                    {
                        Batch batch(device);
                        for (int t = 0; t < 8; ++t)
                            batch.send([] { return 1; }, [&stored](int one) { stored += one; });
                        batch.wait();
                    }
                    // Set after the batch is destroyed, so the value is final: eight tasks that
                    // each deliver 1 give 8.
                    promise->set_value(stored);
                });
        }
        // Blocks until each waiter has reported, which also keeps the fixture's device alive while
        // the lambdas use it. A deadlock would show up as a hang here, not as a failed check.
        for (auto& result : results)
            EXPECT_EQ(result.get(), 8);
    }

    TEST_F(PipelineBatchTest, PipelinesLandInHandlesAndStoresAndFailuresStayEmpty)
    {
        // Has to exist before the first maker runs, because the errors for missing functions are
        // logged while descriptors are made, before any waiting.
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        Cache cache(library);
        Backend::ComputePipeline kernel;
        Backend::ComputePipeline broken;
        Backend::RenderPipeline quads;
        Backend::RenderPipeline failedRender;
        Backend::RenderPipeline noFragment;
        PipelineStore<Backend::RenderPipeline> store;
        {
            Batch batch(device);
            batch.makeComputePipeline(Detail::makeKernelPipelineDescriptor(cache, "resolveCanvas", "Resolve Canvas"),
                                      kernel);
            // One missing kernel causes three log entries: the failed lookup, the null compute
            // function and the failed pipeline state.
            batch.makeComputePipeline(Detail::makeKernelPipelineDescriptor(cache, "noSuchKernel", "Broken Kernel"),
                                      broken);
            batch.makeRenderPipeline(Detail::makeDrawCanvasQuadsPipelineDescriptor(cache, rgba8, "Quads"), quads);
            // Keys 0 to 11 ask for the same functions and blend factors and differ only in label,
            // so the label is what shows that each result reached its own key.
            for (std::uint64_t key = 0; key < 12; ++key)
                batch.makeRenderPipeline(Detail::makeComposePipelineDescriptor(cache, half4, "composeColorSourceFragment",
                                                                               Detail::BlendFactors{1, 5},
                                                                               "Compose " + std::to_string(key)),
                                         store, key);
            // An attachment format with no texture format: the device refuses
            // it and the store gets no entry for it.
            batch.makeRenderPipeline(
                Detail::makeComposePipelineDescriptor(cache, signedPair, "composeColorFragment", std::nullopt, "Missing"),
                store, 40);
            // The same refusal with a plain handle as target, which has to stay empty instead of
            // merely lacking an entry.
            batch.makeRenderPipeline(Detail::makeComposePipelineDescriptor(cache, signedPair, "composeColorFragment",
                                                                           std::nullopt, "Missing Single"),
                                     failedRender);
            // A fragment the library lacks is requested with that stage empty.
            batch.makeRenderPipeline(
                Detail::makeComposePipelineDescriptor(cache, half4, "noSuchFragment", std::nullopt, "No Fragment"),
                noFragment);
            batch.wait();
        }
        EXPECT_TRUE(kernel);
        EXPECT_EQ(kernel.label(), "Resolve Canvas");
        EXPECT_FALSE(broken);
        EXPECT_TRUE(quads);
        // Thirteen pipelines were requested for the store, and the refused one under key 40 adds
        // nothing.
        EXPECT_EQ(store.size(), 12u);
        EXPECT_EQ(store.count(40), 0u);
        EXPECT_EQ(store.at(11).label(), "Compose 11");
        EXPECT_FALSE(failedRender);
        // A missing fragment is not fatal, unlike a missing compute function: the pipeline is
        // made, and only the lookup leaves an error.
        EXPECT_TRUE(noFragment);

        const auto entries = log.entries();
        auto count = [&entries](const std::string& prefix)
        {
            int n = 0;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test, and the comparison adds 1 or 0.
            for (const std::string& entry : entries)
                n += entry.rfind(prefix, 0) == 0;
            return n;
        };
        EXPECT_EQ(count("error: Failed to create function 'TarvoCore::Shader::noSuchKernel'"), 1);
        EXPECT_EQ(count("error: Failed to create function 'TarvoCore::Shader::noSuchFragment'"), 1);
        // Does not count the entry checked next, which holds the same sentence but starts
        // differently.
        EXPECT_EQ(count("error: Compute function was null in compute pipeline descriptor."), 1);
        EXPECT_EQ(count("error: Failed to create compute pipeline state 'Broken Kernel': Compute function was null in "
                        "compute pipeline descriptor."),
                  1);
        // The closing quote belongs to the prefix. Without it this would also count the 'Missing
        // Single' entry and give 2.
        EXPECT_EQ(count("error: Failed to create render pipeline state 'Missing'"), 1);
        EXPECT_EQ(count("error: Failed to create render pipeline state 'Missing Single'"), 1);
        // Two failed lookups, two entries for the null compute function and two refused render
        // pipelines make six, so nothing else was logged.
        EXPECT_EQ(entries.size(), 6u) << log.text();
        for (const std::string& entry : entries)
            EXPECT_EQ(entry.find("No Fragment"), std::string::npos) << entry;
    }

    TEST_F(PipelineBatchTest, MakersShareFunctionsAndSetTheirAttachments)
    {
        Cache cache(library);
        const auto lines = Detail::makeDrawCanvasLinesPipelineDescriptor(cache, rgba8, "Lines");
        const auto segments = Detail::makeDrawCanvasSegmentsPipelineDescriptor(cache, rgba8, "Segments");
        const auto quads = Detail::makeDrawCanvasQuadsPipelineDescriptor(cache, rgba8, "Quads");
        // Checked first because two empty functions might also compare equal, and the sharing
        // check below would then prove nothing.
        EXPECT_TRUE(lines.fragmentFunction);
        EXPECT_EQ(lines.fragmentFunction, segments.fragmentFunction);
        EXPECT_EQ(lines.fragmentFunction.name(), "TarvoCore::Shader::drawCanvasSegmentsFragment");
        EXPECT_EQ(lines.meshFunction.name(), "TarvoCore::Shader::drawCanvasLinesMesh");
        EXPECT_EQ(segments.meshFunction.name(), "TarvoCore::Shader::drawCanvasSegmentsMesh");
        EXPECT_EQ(quads.fragmentFunction.name(), "TarvoCore::Shader::drawCanvasQuadsFragment");
        EXPECT_FALSE(quads.objectFunction);
        // Asserted because the next line indexes the first element.
        ASSERT_EQ(quads.colorAttachments.size(), 1u);
        const auto& blended = quads.colorAttachments[0];
        EXPECT_EQ(blended.pixelFormat, rgba8);
        EXPECT_TRUE(blended.blendingEnabled);
        EXPECT_EQ(blended.sourceRGBBlendFactor, 4u);
        EXPECT_EQ(blended.sourceAlphaBlendFactor, 4u);
        EXPECT_EQ(blended.destinationRGBBlendFactor, 5u);
        EXPECT_EQ(blended.destinationAlphaBlendFactor, 5u);
        EXPECT_EQ(quads.rasterSampleCount, 1u);
        EXPECT_TRUE(quads.rasterizationEnabled);
        EXPECT_EQ(quads.maximumTotalThreadsPerMeshThreadgroup, 0u);

        const auto general = Detail::makeComposePipelineDescriptor(cache, half4, "composeColorFragment",
                                                                   std::nullopt, "General");
        // The first factor is the source and the second the destination, and giving a pair
        // switches blending on. Without one, as in the general descriptor, blending stays off and
        // the factors read 1 and 0.
        const auto fixed = Detail::makeComposePipelineDescriptor(cache, half4, "composeColorSourceFragment",
                                                                 Detail::BlendFactors{9, 4}, "Fixed");
        EXPECT_EQ(general.vertexFunction, fixed.vertexFunction);
        EXPECT_EQ(general.vertexFunction.name(), "TarvoCore::Shader::composeLayerVertex");
        ASSERT_EQ(general.colorAttachments.size(), 1u);
        EXPECT_FALSE(general.colorAttachments[0].blendingEnabled);
        EXPECT_EQ(general.colorAttachments[0].sourceRGBBlendFactor, 1u);
        EXPECT_EQ(general.colorAttachments[0].destinationAlphaBlendFactor, 0u);
        EXPECT_TRUE(fixed.colorAttachments[0].blendingEnabled);
        // Source is checked on alpha and destination on RGB, so swapped factors would be noticed.
        EXPECT_EQ(fixed.colorAttachments[0].sourceAlphaBlendFactor, 9u);
        EXPECT_EQ(fixed.colorAttachments[0].destinationRGBBlendFactor, 4u);
        EXPECT_EQ(fixed.maximumTessellationFactor, 16u);
        EXPECT_EQ(fixed.maximumFragmentCallStackDepth, 1u);

        const auto kernel = Detail::makeKernelPipelineDescriptor(cache, "maskBlurKernel", "Mask Blur");
        EXPECT_EQ(kernel.label, "Mask Blur");
        EXPECT_EQ(kernel.computeFunction.name(), "TarvoCore::Shader::maskBlurKernel");
        EXPECT_EQ(kernel.maximumTotalThreadsPerThreadgroup, 0u);
        EXPECT_EQ(kernel.maximumCallStackDepth, 1u);
        // Three quads/lines/segments stages share one fragment: five distinct
        // canvas functions, then the vertex and two fragments, then the kernel.
        EXPECT_EQ(cache.size(), 9u);
    }
} // namespace
