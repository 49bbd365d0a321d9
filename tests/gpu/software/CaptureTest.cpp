/*
 * Captures the work of a queue, a scope or a device as text and compares that text with one fixed
 * trace. The fixture encodes the same small compute pass each time, so the trace shows whose work
 * was recorded and how often. A capture is started, work is committed, and stopping returns the
 * trace and writes it to the output location if one was given. The capture manager is shared, so a
 * capture left running would reach into the next test; the fixture's destructor prevents that.
 */
#include "TarvoCore/gpu/software/Capture.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/gpu/software/Backend.hpp"

#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Backend = Software::Backend;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    [[nodiscard]] TarvoCore::Foundation::Locator::URI fileURI(const std::filesystem::path& path);

    class CaptureTest : public ::testing::Test
    {
    protected:
        // The seed and the test's name are both part of the folder name, so tests of one run do
        // not see each other's files.
        CaptureTest()
        {
            folder = std::filesystem::temp_directory_path() /
                     ("tarvo-capture-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(folder);
        }
        ~CaptureTest() override
        {
            // A failed ASSERT leaves a test before its own stopCapture. Stopping comes before the
            // folder is removed, because it may still write a trace into it.
            if (manager.isCapturing())
                manager.stopCapture();
            // With an error code, a failed removal is not thrown; an exception leaving a
            // destructor would end the whole test program.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }

        /// One labelled compute pass of the coverage kernel.
        void encodeWork(const Software::CommandQueue& queue)
        {
            const Software::Texture target = device.makeTexture(TarvoCore::Tests::GPU::describeTexture(
                Common::TextureType::TwoDimensional, {64, 32, 1}, {Type::Float, Format::R, Encoding::Normalised}, 1, 1,
                "Target"));
            Backend::ComputePipelineDescriptor pipelineDescriptor;
            pipelineDescriptor.label = "Coverage";
            pipelineDescriptor.computeFunction = device.makeDefaultLibrary().makeFunction(
                {"TarvoCore::Shader::roundedRectangleCoverage", "", {}, 0});
            // Eight floats of 4 bytes make the 32 bytes named in the expected trace.
            const float arguments[8] = {32, 16, 20, 10, 4, 0, 0, 0};

            const Software::CommandBuffer buffer = queue.makeCommandBuffer({"Frame", true, 1});
            const Software::ComputeCommandEncoder encoder = buffer.makeComputeCommandEncoder();
            encoder.setLabel("Shapes");
            encoder.pushDebugGroup("Rectangle");
            encoder.setComputePipeline(device.makeComputePipeline(pipelineDescriptor));
            encoder.setBytes(arguments, sizeof arguments, 0);
            encoder.setTexture(target, 1);
            encoder.dispatchThreads({64, 32, 1}, {16, 16, 1});
            encoder.popDebugGroup();
            encoder.endEncoding();
            // The wait lets callers read the trace as soon as this method returns, with the buffer
            // finished.
            buffer.commit();
            buffer.waitUntilCompleted();
        }

        Software::Device device = Software::makeDevice();
        Software::CaptureManager manager = Software::CaptureManager::shared();
        std::filesystem::path folder;
    };

    TarvoCore::Foundation::Locator::URI fileURI(const std::filesystem::path& path)
    {
        return TarvoCore::Foundation::Locator::URIFromFileSystemPath(path.string());
    }

    // The exact text for one call of encodeWork: labels, indices, sizes and order of calls all
    // show in it, so a change there needs the same change here. Tabs mark nesting in buffers and
    // encoders, while debug groups add no indent. The wait after the commit leaves no line.
    const char* const expectedTrace = "Command Buffer 'Frame'\n"
                                      "\tCompute Encoder (serial)\n"
                                      "\t\tLabel 'Shapes'\n"
                                      "\t\tPush Debug Group 'Rectangle'\n"
                                      "\t\tSet Compute Pipeline 'Coverage'\n"
                                      "\t\tSet Bytes 0: 32 bytes\n"
                                      "\t\tSet Texture 1: 64x32x1 format 55 'Target'\n"
                                      "\t\tDispatch Threads 64x32x1 in groups of 16x16x1\n"
                                      "\t\tPop Debug Group\n"
                                      "\t\tEnd Encoding\n"
                                      "\tCommit\n";

    TEST_F(CaptureTest, ACapturedQueueTracesItsBuffersAndStoppingWritesTheTrace)
    {
        const Software::CommandQueue captured = device.makeCommandQueue({"Captured", 4});
        const Software::CommandQueue other = device.makeCommandQueue({"Other", 4});
        const std::filesystem::path output = folder / "frame.trace";
        Common::CaptureDescriptor<Backend> descriptor{captured, 1, fileURI(output)};
        ASSERT_TRUE(manager.startCapture(descriptor));
        EXPECT_TRUE(manager.isCapturing());
        encodeWork(captured);
        // The same work on a queue that is not captured. If it were recorded, the block of text
        // would appear twice.
        encodeWork(other);
        EXPECT_EQ(manager.trace(), expectedTrace);
        // The trace can be read during the capture, but the file must not appear until the capture
        // is stopped.
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_EQ(manager.stopCapture(), expectedTrace);
        EXPECT_FALSE(manager.isCapturing());
        // Binary mode keeps line ends as they are, so the file is compared byte for byte.
        std::ifstream in(output, std::ios::binary);
        std::ostringstream written;
        written << in.rdbuf();
        EXPECT_EQ(written.str(), expectedTrace);
    }

    TEST_F(CaptureTest, ScopesCaptureBetweenBeginAndEndAndNoOutputLocationWritesNothing)
    {
        const Software::CommandQueue queue = device.makeCommandQueue({"Scoped", 4});
        const Software::CaptureScope scope = manager.makeCaptureScope(queue);
        ASSERT_TRUE(scope);
        scope.setLabel("Canvas Frame");
        EXPECT_EQ(scope.label(), "Canvas Frame");
        // Starting the capture only arms it for the scope; recording waits for beginScope.
        ASSERT_TRUE(manager.startCapture({scope, 1, std::nullopt}));
        encodeWork(queue); // not begun yet
        scope.beginScope();
        encodeWork(queue);
        scope.endScope();
        encodeWork(queue);
        // Three identical rounds were committed, and only the one between beginScope and endScope
        // may be in the trace.
        EXPECT_EQ(manager.stopCapture(), expectedTrace);
        // The fixture made the folder empty, and no output location was given.
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }

    TEST_F(CaptureTest, RefusalsAreLogged)
    {
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        const Software::CommandQueue queue = device.makeCommandQueue({"Queue", 4});
        // The folder "missing" is never created, so the file cannot be opened. The refusal must
        // come at the start, not when the trace is due to be written.
        EXPECT_FALSE(manager.startCapture({device, 1, fileURI(folder / "missing" / "frame.trace")}));
        // A default-made device is an empty handle, with nothing to capture.
        EXPECT_FALSE(manager.startCapture({Software::Device(), 2, std::nullopt}));
        // This start has to succeed: the next one is refused only because a capture is running,
        // even though it names another object.
        ASSERT_TRUE(manager.startCapture({device, 2, std::nullopt}));
        EXPECT_FALSE(manager.startCapture({queue, 2, std::nullopt}));
        manager.stopCapture();
        const auto entries = log.entries();
        // One entry for each of the three refusals, in call order; the successful start and the
        // stop log no error.
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0], "error: Failed to start capturing a GPU workload: The output location '" +
                                  (folder / "missing" / "frame.trace").string() + "' cannot be written.");
        EXPECT_EQ(entries[1], "error: Failed to start capturing a GPU workload: The capture object is empty.");
        EXPECT_EQ(entries[2], "error: Failed to start capturing a GPU workload: A capture is already in progress.");
    }
} // namespace
