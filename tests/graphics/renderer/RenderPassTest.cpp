/*
 * Checks how a pass collects compute, blit and render jobs and turns them into encoders when it is
 * committed. Adding a function only stores it; commit runs the stored functions in order and
 * leaves the pass without those jobs and without a barrier, ready for reuse. Neighbouring compute
 * functions share a job unless a barrier separates them, while each render job gets its own
 * encoder. Most checks compare the complete trace of a command buffer, so the order, the labels
 * and the absence of extra encoders are all covered.
 */
#include "TarvoCore/graphics/renderer/RenderPass.hpp"

#include "graphics/renderer/TraceCapture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    using TarvoCore::Foundation::GPU::Common::DispatchType;
    using TarvoCore::Tests::Renderer::TraceCapture;
    using TarvoCore::Tests::Renderer::encoderTrace;
    using Pass = RenderPass<Backend>;

    // Functions that name themselves in the trace as a debug group.
    [[nodiscard]] ComputeFunction<Backend> compute(std::string name)
    {
        // The closure owns its copy of the name because it runs later, during commit, when the
        // caller's string may be gone.
        return [name = std::move(name)](const Backend::ComputeCommandEncoder& encoder)
        {
            encoder.pushDebugGroup(name);
            encoder.popDebugGroup();
        };
    }

    [[nodiscard]] BlitFunction<Backend> blit(std::string name)
    {
        // Same scheme with a blit encoder, so these names appear under a blit encoder in the
        // trace.
        return [name = std::move(name)](const Backend::BlitCommandEncoder& encoder)
        {
            encoder.pushDebugGroup(name);
            encoder.popDebugGroup();
        };
    }


    TEST(RenderPassTest, BarriersSplitComputeJobsAndOnlyComputeJobsClearThem)
    {
        TraceCapture capture;
        Pass pass;
        pass.addCompute(compute("A"));
        pass.computeBarrier = true;
        pass.addCompute(compute("B"));
        // B used up the barrier by starting a new job, so C joins B. The jobs are {A} and {B, C}.
        EXPECT_FALSE(pass.computeBarrier);
        pass.addCompute(compute("C"));
        ASSERT_EQ(pass.jobs.size(), 2u);

        // A barrier on an empty pass outlives a blit job and ends with the next compute job.
        Pass other;
        other.computeBarrier = true;
        other.addBlit(blit("D"));
        // The blit job leaves the barrier alone, since only a compute job can act on it.
        EXPECT_TRUE(other.computeBarrier);
        other.addCompute(compute("E"));
        EXPECT_FALSE(other.computeBarrier);
        ASSERT_EQ(other.jobs.size(), 2u);

        // A barrier left set is cleared by the commit.
        pass.computeBarrier = true;
        const auto buffer = capture.commandBuffer("Frame");
        pass.commit(DispatchType::Serial, "Pass", buffer);
        EXPECT_FALSE(pass.computeBarrier);
        EXPECT_TRUE(pass.jobs.empty());
        buffer.commit();
        // Only the first pass was committed, so D and E must not appear.
        EXPECT_EQ(capture.trace(), "Command Buffer 'Frame'\n" +
                                       encoderTrace("Compute Encoder (serial)", "Compute Pass 0", {"A"}) +
                                       encoderTrace("Compute Encoder (serial)", "Compute Pass 1", {"B", "C"}) + "\tCommit\n");
    }

    TEST(RenderPassTest, EveryRenderJobIsAnEncoderOfItsOwnAndClearsEvenWithoutFunctions)
    {
        TraceCapture capture;
        const auto target = capture.renderTarget(4, 2);
        Pass::RenderPassDescriptor descriptor;
        descriptor.colorAttachments.resize(1);
        descriptor.colorAttachments[0].texture = target;
        descriptor.colorAttachments[0].loadAction = 2;  // clear
        descriptor.colorAttachments[0].storeAction = 1; // store
        descriptor.colorAttachments[0].clearColor = {0.25, 0.0, 0.0, 1.0};

        Pass pass;
        const RenderJobInserter<Backend> first = pass.renderJobInserter(descriptor);
        // An equal descriptor still starts a second job: render jobs are not merged.
        const RenderJobInserter<Backend> second = pass.renderJobInserter(descriptor);
        // Push and pop are split over two functions, so the group balances only if both run in
        // order on the same encoder.
        second.add([](const Backend::RenderCommandEncoder& encoder) { encoder.pushDebugGroup("Drawn"); });
        second.add([](const Backend::RenderCommandEncoder& encoder) { encoder.popDebugGroup(); });
        ASSERT_EQ(pass.jobs.size(), 2u);
        // Pending although it has no function yet. The job exists from the moment its inserter is
        // made, so its clear will be encoded.
        EXPECT_TRUE(first.pending());

        const auto buffer = capture.commandBuffer("Frame");
        pass.commit(DispatchType::Concurrent, "Leaf Nodes", buffer);
        // The jobs are gone: their inserters add nothing and do not fail.
        EXPECT_FALSE(first.pending());
        bool called = false;
        first.add([&called](const Backend::RenderCommandEncoder&) { called = true; });
        // An inserter made without any pass behaves like one whose job is gone.
        RenderJobInserter<Backend>{}.add([&called](const Backend::RenderCommandEncoder&) { called = true; });
        buffer.commit();
        // The texels may be read only after the commands have completed.
        buffer.waitUntilCompleted();
        EXPECT_FALSE(called);
        EXPECT_EQ(capture.trace(), "Command Buffer 'Frame'\n" +
                                       encoderTrace("Render Encoder 4x2, 1 colour attachments", "Render Leaf Nodes 0") +
                                       encoderTrace("Render Encoder 4x2, 1 colour attachments", "Render Leaf Nodes 1",
                                               {"Drawn"}) +
                                       "\tCommit\n");
        const std::vector<float> texels = capture.texels(target);
        // Eight values for the 4 x 2 target, each equal to the red clear value, so the clear took
        // effect although the first job had no functions.
        EXPECT_EQ(texels, std::vector<float>(8, 0.25f));
    }

    TEST(RenderPassTest, EachCommitEncodesOnlyItsOwnJobsAndNumbersFromZero)
    {
        TraceCapture capture;
        Pass pass;
        const auto buffer = capture.commandBuffer("Frame");
        pass.commit(DispatchType::Concurrent, "Empty", buffer); // nothing to encode
        pass.addCompute(compute("A"));
        pass.addBlit(blit("B"));
        // Compute and blit jobs are numbered separately, so A and B both get number 0, and the
        // next commit starts again at 0.
        pass.commit(DispatchType::Concurrent, "Pass", buffer);
        // A function that adds to its own pass while it runs: that work waits for the next commit.
        pass.addBlit(
            [&pass](const Backend::BlitCommandEncoder& encoder)
            {
                encoder.pushDebugGroup("C");
                encoder.popDebugGroup();
                // Runs in the middle of a commit, so the commit must not pick up jobs added to the
                // pass while it is encoding. The lambda refers to the pass, which therefore has to
                // outlive it.
                pass.addCompute(compute("Later"));
            });
        pass.commit(DispatchType::Concurrent, "Pass", buffer);
        ASSERT_EQ(pass.jobs.size(), 1u);
        // The dispatch type belongs to the commit and not to the job: the function added during a
        // concurrent commit is now encoded serially.
        pass.commit(DispatchType::Serial, "Pass", buffer);
        buffer.commit();
        EXPECT_EQ(capture.trace(), "Command Buffer 'Frame'\n" +
                                       encoderTrace("Compute Encoder (concurrent)", "Compute Pass 0", {"A"}) +
                                       encoderTrace("Blit Encoder", "Blit Pass 0", {"B"}) +
                                       encoderTrace("Blit Encoder", "Blit Pass 0", {"C"}) +
                                       encoderTrace("Compute Encoder (serial)", "Compute Pass 0", {"Later"}) +
                                       "\tCommit\n");
    }

    TEST(RenderPassTest, EmptyFunctionsAreDroppedWithoutChangingThePass)
    {
        Pass pass;
        pass.computeBarrier = true;
        // In debug builds the statement must die with a message containing this word. With NDEBUG
        // defined it simply runs in this process, which is why the state checks below are limited
        // to that case.
        EXPECT_DEBUG_DEATH(pass.addCompute(ComputeFunction<Backend>{}), "callable");
        EXPECT_DEBUG_DEATH(pass.addBlit(BlitFunction<Backend>{}), "callable");
        const RenderJobInserter<Backend> inserter = pass.renderJobInserter(Pass::RenderPassDescriptor{});
        EXPECT_DEBUG_DEATH(inserter.add(RenderFunction<Backend>{}), "callable");
#ifdef NDEBUG
        // The one job comes from the render inserter. The empty compute and blit functions created
        // none.
        ASSERT_EQ(pass.jobs.size(), 1u);
        EXPECT_TRUE(std::get<Pass::RenderJobs>(pass.jobs[0]).functions->empty());
        // Still set, because a dropped function must not use up the barrier that the next real
        // compute job needs.
        EXPECT_TRUE(pass.computeBarrier);
#endif
    }

    TEST(RenderPassTest, ADroppedPassRunsNothing)
    {
        bool called = false;
        {
            // Destroyed at the end of this block without a commit. Unlike the pipeline batch,
            // whose destructor runs what is left, a pass discards its functions.
            Pass pass;
            pass.addCompute([&called](const Backend::ComputeCommandEncoder&) { called = true; });
            pass.renderJobInserter(Pass::RenderPassDescriptor{})
                .add([&called](const Backend::RenderCommandEncoder&) { called = true; });
        }
        EXPECT_FALSE(called);
    }
} // namespace
