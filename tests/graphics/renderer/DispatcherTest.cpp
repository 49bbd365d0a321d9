/*
 * Checks the order in which a Dispatcher turns queued jobs into encoders, and what happens once
 * its command buffer is committed. Jobs are only stored when added; commit encodes them pass by
 * pass, empties the lists and commits the buffer. Most jobs here just leave a named debug group,
 * so the captured trace shows which encoder each one landed in. Tests that look at a final status
 * wait for the buffer first.
 */
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "graphics/renderer/TraceCapture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    using TarvoCore::Tests::Renderer::TraceCapture;
    using TarvoCore::Tests::Renderer::encoderTrace;
    namespace Software = TarvoCore::Foundation::GPU::Software;

    // Opens and closes an empty debug group. That is enough to put the job's name into the trace
    // without encoding any work.
    template <typename Encoder>
    void mark(const Encoder& encoder, const std::string& name)
    {
        encoder.pushDebugGroup(name);
        encoder.popDebugGroup();
    }

    // The closure owns its name, because the job runs during commit, long after the argument of
    // this function is gone.
    [[nodiscard]] auto computeMark(std::string name)
    {
        return [name = std::move(name)](const Backend::ComputeCommandEncoder& encoder) { mark(encoder, name); };
    }

    [[nodiscard]] auto blitMark(std::string name)
    {
        return [name = std::move(name)](const Backend::BlitCommandEncoder& encoder) { mark(encoder, name); };
    }


    TEST(DispatcherTest, PassesEncodeInOrderAndConsecutiveJobsShareEncoders)
    {
        TraceCapture capture;
        Dispatcher<Backend> dispatcher(capture.commandBuffer("Frame"));
        // Added out of order: the passes still encode leaf, parent, postprocess.
        dispatcher.postprocess.addBlit(blitMark("Post"));
        dispatcher.parentNodes.addCompute(computeMark("Parent"));
        // A and B follow each other and share a compute encoder. The blit C ends that run, so D
        // needs a second one. Labels count per kind within a pass: compute 0, blit 0, compute 1,
        // and the parent pass starts at 0 again.
        dispatcher.leafNodes.addCompute(computeMark("A"));
        dispatcher.leafNodes.addCompute(computeMark("B"));
        dispatcher.leafNodes.addBlit(blitMark("C"));
        dispatcher.leafNodes.addCompute(computeMark("D"));
        dispatcher.commit();
        EXPECT_TRUE(dispatcher.leafNodes.jobs.empty());
        EXPECT_TRUE(dispatcher.parentNodes.jobs.empty());
        EXPECT_TRUE(dispatcher.postprocess.jobs.empty());
        // The buffer may have got to any later state by now, so the test only rules out the one it
        // had before the commit.
        EXPECT_NE(dispatcher.commandBuffer.status(), Software::CommandBufferStatus::NotEnqueued);
        EXPECT_EQ(capture.trace(),
                  "Command Buffer 'Frame'\n" +
                      encoderTrace("Compute Encoder (concurrent)", "Compute Leaf Nodes 0", {"A", "B"}) +
                      encoderTrace("Blit Encoder", "Blit Leaf Nodes 0", {"C"}) +
                      encoderTrace("Compute Encoder (concurrent)", "Compute Leaf Nodes 1", {"D"}) +
                      encoderTrace("Compute Encoder (serial)", "Compute Parent Nodes 0", {"Parent"}) +
                      encoderTrace("Blit Encoder", "Blit Postprocess 0", {"Post"}) + "\tCommit\n");
    }

    // With no jobs no encoder is opened, but the buffer must still be committed, or the wait below
    // would have nothing to wait for.
    TEST(DispatcherTest, AnEmptyDispatcherStillCommitsItsBuffer)
    {
        TraceCapture capture;
        Dispatcher<Backend> dispatcher(capture.commandBuffer("Frame"));
        dispatcher.commit();
        dispatcher.commandBuffer.waitUntilCompleted();
        EXPECT_EQ(dispatcher.commandBuffer.status(), Software::CommandBufferStatus::Completed);
        EXPECT_EQ(capture.trace(), "Command Buffer 'Frame'\n\tCommit\n");
        Dispatcher<Backend>{}.commit(); // no buffer: nothing to do, nothing fails
    }

    TEST(DispatcherTest, ABufferThatEndsInErrorIsLoggedWhenItsOptionsAskSo)
    {
        // A copy without textures faults on the timeline.
        const auto faulting = [](const Backend::BlitCommandEncoder& encoder)
        { encoder.copyFromTexture(Backend::Texture(), Backend::Texture()); };

        TarvoCore::Tests::GPU::ErrorLogCapture log;
        TraceCapture capture;
        // The last argument, 1 here and 0 for the other buffer, is the setting that decides
        // whether an execution error is logged.
        Dispatcher<Backend> watched(capture.commandBuffer("Watched", 1));
        // A sound job ahead of the faulting one shows that the log names the encoder that failed
        // and not simply the first.
        watched.leafNodes.addCompute(computeMark("A"));
        watched.leafNodes.addBlit(faulting);
        watched.commit();
        Dispatcher<Backend> unwatched(capture.commandBuffer("Unwatched", 0));
        unwatched.postprocess.addBlit(faulting);
        unwatched.commit();
        // Both waits come before the log is read, since the fault occurs when the buffer executes
        // and not when it is committed.
        watched.commandBuffer.waitUntilCompleted();
        unwatched.commandBuffer.waitUntilCompleted();
        // Both buffers fail alike, so the missing entries for the second one come from its options
        // and not from a fault that never happened.
        EXPECT_EQ(watched.commandBuffer.status(), Software::CommandBufferStatus::Error);
        EXPECT_EQ(unwatched.commandBuffer.status(), Software::CommandBufferStatus::Error);
        const std::vector<std::string> entries = log.entries();
        // Both entries belong to the watched buffer: one for the reason, one for the label of the
        // faulting encoder.
        ASSERT_EQ(entries.size(), 2u) << log.text();
        EXPECT_EQ(entries[0], "error: Execution of the command buffer was aborted due to an error during execution. "
                              "A texture copy needs two textures.");
        EXPECT_EQ(entries[1], "Faulting encoder: Blit Leaf Nodes 0");
    }
} // namespace
