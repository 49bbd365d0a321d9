/*
 * Checks that reading a texture back on the CPU while a committed buffer may still write it logs
 * an error naming that texture, and that the bookkeeping behind this check counts correctly. A
 * kernel that blocks on a global flag keeps the buffer unfinished while a test looks at the
 * pending state. Two tests commit such a buffer through the fixture, open the flag by ending a
 * scope, and then wait for completion; waiting before the flag is opened would hang. The third
 * calls the register and withdraw functions directly, without a command buffer.
 */
#include "TarvoCore/gpu/software/PendingWrites.hpp"

#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/gpu/software/ImageUpload.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    // Shared by the test's thread and the thread that runs the kernel, hence atomic. It is global,
    // so it keeps its value from one test to the next and has to be cleared before another buffer
    // is held.
    std::atomic<bool> released{false};

    // Holds the timeline until the test releases it, then writes texture 0.
    void writeWhenReleased(const Software::ThreadgroupCall& call)
    {
        // Blocks as long as the flag is false and returns at once when it is already true, so a
        // release that comes before the kernel starts is not lost.
        released.wait(false);
        call.textureView(0).write(0, 0, {1.0f, 0.0f, 0.0f, 1.0f});
    }

    /// Releases the held kernel however the test leaves.
    struct Release
    {
        ~Release()
        {
            // The store comes first: a woken waiter looks at the value again and would go back to
            // sleep if it still read false.
            released = true;
            released.notify_all();
        }
    };

    class PendingWritesTest : public ::testing::Test
    {
    protected:
        PendingWritesTest()
        {
            registry.add({"Test::writeWhenReleased", Software::FunctionStage::Kernel,
                          [](const Software::FunctionRequest&) -> std::expected<Software::FunctionEntry, std::string>
                          { return Software::computeEntry(&writeWhenReleased); },
                          {}});
            library = Software::Library::withRegistry(registry);
            Software::Backend::ComputePipelineDescriptor descriptor;
            descriptor.label = "Held";
            descriptor.computeFunction = library.makeFunction({"Test::writeWhenReleased", "", {}, 0});
            pipeline = device.makeComputePipeline(descriptor);
            // The Release of an earlier test leaves the flag true, which would let the kernel run
            // straight through.
            released = false;
            Software::Detail::setReadBackChecks(true);
        }
        ~PendingWritesTest() override { Software::Detail::setReadBackChecks(wasChecking); }

        [[nodiscard]] Software::Texture makeTexture(const std::string& label) const
        {
            return device.makeTexture(TarvoCore::Tests::GPU::describeTexture(
                Common::TextureType::TwoDimensional, {4, 4, 1}, {Type::UInt8, Format::RGBA, Encoding::Normalised}, 1,
                1, label));
        }

        /// A committed buffer whose kernel writes `target` once released,
        /// then a blit that copies `source` into `copy`.
        [[nodiscard]] Software::CommandBuffer commitHeld(const Software::Texture& target,
                                                         const Software::Texture& source,
                                                         const Software::Texture& copy) const
        {
            // The held kernel comes before the blit in the same buffer, so neither has finished
            // when this returns and both destinations count as pending.
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::ComputeCommandEncoder compute = buffer.makeComputeCommandEncoder();
            compute.setComputePipeline(pipeline);
            compute.setTexture(target, 0);
            compute.dispatchThreads({1, 1, 1}, {1, 1, 1});
            compute.endEncoding();
            const Software::BlitCommandEncoder blit = buffer.makeBlitCommandEncoder();
            blit.copyFromTexture(source, copy);
            // Names the source in a second blit command; the source must still not count as
            // written.
            blit.synchronizeResource(source);
            blit.endEncoding();
            buffer.commit();
            return buffer;
        }

        // Initialised before the constructor body switches the check on, so it holds the setting
        // the destructor puts back.
        const bool wasChecking = Software::Detail::readBackChecks();
        Software::Device device = Software::makeDevice();
        Software::CommandQueue queue = device.makeCommandQueue({"Read-back", 4});
        Software::ShaderRegistry registry;
        Software::Library library;
        Software::ComputePipeline pipeline;
    };

    TEST_F(PendingWritesTest, ReadingBackWhatABufferMayStillWriteIsLoggedByLabel)
    {
        const Software::Texture target = makeTexture("Kernel Target");
        const Software::Texture source = makeTexture("Blit Source");
        const Software::Texture copy = makeTexture("Blit Copy");
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        Software::CommandBuffer buffer;
        {
            // Lives in an inner block so that its destructor opens the flag before
            // waitUntilCompleted below, which would otherwise never return.
            const Release release;
            buffer = commitHeld(target, source, copy);
            // The kernel's texture and the blit's destination may still be
            // written; what the blit only reads may not.
            EXPECT_TRUE(Software::Detail::hasPendingWrites(target.object()));
            EXPECT_TRUE(Software::Detail::hasPendingWrites(copy.object()));
            EXPECT_FALSE(Software::Detail::hasPendingWrites(source.object()));
            // The three reads run in this order, which fixes the order of the log: the target
            // gives entry 0, the source gives none and the copy gives entry 1.
            static_cast<void>(target.makeImageStorage());
            static_cast<void>(source.makeImageStorage());
            static_cast<void>(copy.makeImageStorage());
        }
        buffer.waitUntilCompleted();
        ASSERT_EQ(buffer.status(), Software::CommandBufferStatus::Completed) << buffer.error();
        const std::vector<std::string> entries = log.entries();
        ASSERT_EQ(entries.size(), 2u) << log.text();
        EXPECT_NE(entries[0].find("'Kernel Target' was read back while a committed command buffer may still write it"),
                  std::string::npos)
            << entries[0];
        EXPECT_NE(entries[1].find("'Blit Copy'"), std::string::npos) << entries[1];

        // Once the buffer has completed, reading back is quiet and sees the write.
        EXPECT_FALSE(Software::Detail::hasPendingWrites(target.object()));
        EXPECT_FALSE(Software::Detail::hasPendingWrites(copy.object()));
        const auto image = target.makeImageStorage();
        // The kernel wrote red 1.0, which an eight-bit normalised channel holds as 255; red is the
        // first byte of the texel.
        EXPECT_EQ(static_cast<const std::uint8_t*>(image.pointer())[0], 255);
        EXPECT_EQ(log.entries().size(), 2u);
    }

    TEST_F(PendingWritesTest, WithTheCheckOffNothingIsRegisteredOrLogged)
    {
        Software::Detail::setReadBackChecks(false);
        const Software::Texture target = makeTexture("Unchecked");
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        Software::CommandBuffer buffer;
        {
            const Release release;
            buffer = commitHeld(target, makeTexture("A"), makeTexture("B"));
            EXPECT_FALSE(Software::Detail::hasPendingWrites(target.object()));
            static_cast<void>(target.makeImageStorage());
        }
        buffer.waitUntilCompleted();
        EXPECT_TRUE(log.entries().empty()) << log.text();

        // A buffer that registered withdraws even when the check is off by then.
        Software::Detail::setReadBackChecks(true);
        // The first block left the flag true. It is cleared after that buffer has completed and
        // before the next commit, so the second kernel is held again.
        released = false;
        {
            const Release release;
            buffer = commitHeld(target, makeTexture("A"), makeTexture("B"));
            // The order matters: the buffer is committed while the check is on, and the check goes
            // off before the kernel can finish.
            Software::Detail::setReadBackChecks(false);
        }
        buffer.waitUntilCompleted();
        EXPECT_FALSE(Software::Detail::hasPendingWrites(target.object()));
    }

    TEST_F(PendingWritesTest, CountsAddUpOverRepeatsAndBuffers)
    {
        const Software::Texture texture = makeTexture("Counted");
        // The count for this texture goes 2, 3, 1, 0 through the four calls below: the list that
        // names it twice adds two, the other adds one. It is still pending at 1, so a plain set of
        // textures would fail here.
        Software::Detail::TextureObject* const once[] = {texture.object()};
        Software::Detail::TextureObject* const twice[] = {texture.object(), texture.object()};
        Software::Detail::registerPendingWrites(twice);
        Software::Detail::registerPendingWrites(once);
        Software::Detail::withdrawPendingWrites(twice);
        EXPECT_TRUE(Software::Detail::hasPendingWrites(texture.object()));
        Software::Detail::withdrawPendingWrites(once);
        EXPECT_FALSE(Software::Detail::hasPendingWrites(texture.object()));
        // Withdrawing what was never registered changes nothing.
        Software::Detail::withdrawPendingWrites(once);
        // Had the unmatched withdrawal taken the count to -1, this registration would bring it to
        // 0 and the texture would not be pending.
        Software::Detail::registerPendingWrites(once);
        EXPECT_TRUE(Software::Detail::hasPendingWrites(texture.object()));
        Software::Detail::withdrawPendingWrites(once);
        EXPECT_FALSE(Software::Detail::hasPendingWrites(texture.object()));
    }
} // namespace
