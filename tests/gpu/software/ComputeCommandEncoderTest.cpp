/*
 * Checks that compute dispatches of the software GPU backend run the right threads and give exact
 * results. Small kernels mark threads or add numbers in two phases, and the built-in rounded
 * rectangle kernel goes through the same path, with its row functions also called directly. A test
 * makes a pipeline, binds buffers and bytes by index, dispatches, ends the encoder, then commits
 * and waits before it reads memory back. The indices are the contract between kernel and test, so
 * changing one side means changing the other. The thread counter and the worker count are global
 * and have to be reset around their use.
 */
#include "TarvoCore/gpu/software/ComputeCommandEncoder.hpp"

#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/gpu/software/kernels/RoundedRectangleCoverage.hpp"

#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <numeric>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    namespace Kernels = Software::Kernels;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    std::atomic<std::uint64_t> threadsRun{0};

    // Writes 1 into uint32 element x of buffer 0 for each thread, and counts.
    void markThreads(const Software::ThreadgroupCall& call)
    {
        // The count is the width of the whole grid, not of one group, because position.x runs
        // across the grid.
        std::uint32_t* marks = call.bufferAs<std::uint32_t>(0, call.threadsPerGrid.x);
        call.forEachThread(
            [&](Software::UInt3 position, Software::UInt3)
            {
                // A plain add will do because the grids used here are 1 in y and z, so no two
                // threads share an x. In a wider grid, threads of different rows would race on one
                // element.
                marks[position.x] += 1;
                // Relaxed order is enough: only the total matters, and it is read after the buffer
                // has completed.
                threadsRun.fetch_add(1, std::memory_order_relaxed);
            });
    }

    // Phase one of a sum: each group adds its values through threadgroup
    // memory into partial sums, one per group.
    void sumGroups(const Software::ThreadgroupCall& call)
    {
        const std::uint32_t* values = call.bufferAs<std::uint32_t>(0, call.threadsPerGrid.x);
        // There is one slot per group, counting a cut-off last group: 100000 values in groups of
        // 256 need 391.
        std::uint64_t* partial = call.bufferAs<std::uint64_t>(1, call.threadgroupsPerGrid.x);
        const std::span<std::byte> shared = call.threadgroupMemory(0);
        // Takes 8 bytes for each thread of a full group, which the test must reserve with
        // setThreadgroupMemoryLength.
        auto* local = reinterpret_cast<std::uint64_t*>(shared.data());
        // Every thread loads its value...
        call.forEachThread([&](Software::UInt3 position, Software::UInt3 inGroup)
                           { local[inGroup.x] = values[position.x]; });
        // ... then, after the barrier, pairs are folded in steps.
        for (std::uint32_t stride = call.threadsPerThreadgroup.x / 2; stride > 0; stride /= 2)
            for (std::uint32_t t = 0; t < stride; ++t)
                if (t + stride < call.groupSize.x)
                    local[t] += local[t + stride];
        // local[0] is the group's whole sum only if the full group size is a power of two. A size
        // of 6 would fold with strides 3 and 1 and lose local[2]. A cut-off group loads only its
        // first groupSize.x slots, and the bound in the fold skips the rest: with 160 threads,
        // stride 128 folds just t from 0 to 31.
        partial[call.groupPosition.x] = local[0];
    }

    // Phase two: one thread adds the partial sums.
    void sumPartials(const Software::ThreadgroupCall& call)
    {
        // The number of groups, passed as bytes because this dispatch has a grid of one thread and
        // cannot derive it from the grid.
        const std::uint32_t count = call.bytes<std::uint32_t>(2);
        const std::uint64_t* partial = call.bufferAs<std::uint64_t>(1, count);
        std::uint64_t* total = call.bufferAs<std::uint64_t>(3);
        *total = std::accumulate(partial, partial + count, std::uint64_t{0});
    }

    class ComputeCommandEncoderTest : public ::testing::Test
    {
    protected:
        ComputeCommandEncoderTest()
        {
            // The pairs live only as long as the loop, so the factory captures entry by value.
            for (const auto& [name, entry] : {std::pair{"Test::markThreads", &markThreads},
                                              std::pair{"Test::sumGroups", &sumGroups},
                                              std::pair{"Test::sumPartials", &sumPartials}})
                registry.add({name, Software::FunctionStage::Kernel,
                              [entry](const Software::FunctionRequest&)
                                  -> std::expected<Software::FunctionEntry, std::string>
                              { return Software::computeEntry(entry); },
                              {}});
            library = Software::Library::withRegistry(registry);
        }

        [[nodiscard]] Software::ComputePipeline pipeline(const std::string& name, const Software::Library& from)
        {
            Software::Backend::ComputePipelineDescriptor descriptor;
            descriptor.label = name;
            descriptor.computeFunction = from.makeFunction({name, "", {}, 0});
            return device.makeComputePipeline(descriptor);
        }

        // Commits, waits and demands success, so that memory can be read back afterwards. ASSERT
        // ends only this helper when it fails; the calling test goes on.
        void run(const Software::CommandBuffer& buffer)
        {
            buffer.commit();
            buffer.waitUntilCompleted();
            ASSERT_EQ(buffer.status(), Software::CommandBufferStatus::Completed) << buffer.error();
        }

        // The order of the members matters: they are initialised from top to bottom, and queue is
        // made from device.
        Software::Device device = Software::makeDevice();
        Software::CommandQueue queue = device.makeCommandQueue({"Compute", 16});
        Software::ShaderRegistry registry;
        Software::Library library;
    };

    TEST_F(ComputeCommandEncoderTest, DispatchThreadsRunsExactlyTheGrid)
    {
        threadsRun = 0;
        // Elements past the grid are later expected to be 0, so the test relies on a new buffer
        // starting zeroed.
        const Software::Buffer marks = device.makeBuffer(1024 * 4, {});
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::ComputeCommandEncoder encoder = buffer.makeComputeCommandEncoder();
        encoder.setComputePipeline(pipeline("Test::markThreads", library));
        encoder.setBuffer(marks, 0, 0);
        // 1000 is no multiple of 32: 31 groups cover 992 threads and the last one has 8. Rounding
        // up to whole groups would also mark elements 1000 to 1023, and the buffer is large enough
        // to show it.
        encoder.dispatchThreads({1000, 1, 1}, {32, 1, 1});
        encoder.endEncoding();
        run(buffer);
        EXPECT_EQ(threadsRun.load(), 1000u);
        const auto* values = reinterpret_cast<const std::uint32_t*>(marks.content().data());
        for (std::uint32_t x = 0; x < 1024; ++x)
            ASSERT_EQ(values[x], x < 1000 ? 1u : 0u) << x;

        // Whole groups: 4 groups of 32 are 128 threads.
        threadsRun = 0;
        const Software::CommandBuffer groups = queue.makeCommandBuffer();
        const Software::ComputeCommandEncoder second = groups.makeComputeCommandEncoder();
        second.setComputePipeline(pipeline("Test::markThreads", library));
        second.setBuffer(marks, 0, 0);
        second.dispatchThreadgroups({4, 1, 1}, {32, 1, 1});
        second.endEncoding();
        run(groups);
        EXPECT_EQ(threadsRun.load(), 128u);
        // The marks are not cleared between the runs, so elements 0 to 127 have been hit twice and
        // 128 only by the first run.
        EXPECT_EQ(values[127], 2u);
        EXPECT_EQ(values[128], 1u);
    }

    TEST_F(ComputeCommandEncoderTest, ATwoPhaseReductionGivesTheExactSum)
    {
        constexpr std::uint32_t count = 100000; // the last group of 256 is partial
        constexpr std::uint32_t group = 256;
        // Rounds up: (100000 + 255) / 256 gives 391, where 390 groups hold 99840 values and the
        // last one the other 160.
        constexpr std::uint32_t groups = (count + group - 1) / group;
        std::vector<std::uint32_t> values(count);
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = i * 2654435761u % 100003u;
        // The type of the start value is the type of the sum. It must be 64 bits wide, as 100000
        // values of up to 100002 can go past 32 bits.
        const std::uint64_t expected = std::accumulate(values.begin(), values.end(), std::uint64_t{0});
        const Software::Buffer input =
            device.makeBuffer(std::as_bytes(std::span(values)), {"Values", Common::ResourceOptions::SharedStorage});
        const Software::Buffer partial = device.makeBuffer(groups * 8, {});
        const Software::Buffer total = device.makeBuffer(8, {});

        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::ComputeCommandEncoder encoder = buffer.makeComputeCommandEncoder();
        encoder.setComputePipeline(pipeline("Test::sumGroups", library));
        encoder.setBuffer(input, 0, 0);
        encoder.setBuffer(partial, 0, 1);
        encoder.setThreadgroupMemoryLength(group * 8, 0);
        encoder.dispatchThreads({count, 1, 1}, {group, 1, 1});
        // Buffer 1 stays bound across the change of pipeline, and this phase reads the partial
        // sums through it. The second dispatch must also start only after the first has finished,
        // though nothing between them asks for it.
        encoder.setComputePipeline(pipeline("Test::sumPartials", library));
        encoder.setBytes(&groups, sizeof groups, 2);
        encoder.setBuffer(total, 0, 3);
        encoder.dispatchThreads({1, 1, 1}, {1, 1, 1});
        encoder.endEncoding();
        run(buffer);
        std::uint64_t sum = 0;
        std::memcpy(&sum, total.content().data(), 8);
        EXPECT_EQ(sum, expected);
    }

    TEST_F(ComputeCommandEncoderTest, TooLargeGroupsAndMemoryAreFaults)
    {
        const Software::Buffer marks = device.makeBuffer(4096 * 4, {});
        // Each pass breaks one limit alone: first a group of 2048 threads without extra memory,
        // then 40000 bytes of threadgroup memory with an ordinary group of 32. The fault shows up
        // in the buffer's status after the wait, not at encoding.
        for (const bool memory : {false, true})
        {
            const Software::CommandBuffer buffer = queue.makeCommandBuffer();
            const Software::ComputeCommandEncoder encoder = buffer.makeComputeCommandEncoder();
            encoder.setComputePipeline(pipeline("Test::markThreads", library));
            encoder.setBuffer(marks, 0, 0);
            if (memory)
                encoder.setThreadgroupMemoryLength(40000, 0);
            encoder.dispatchThreads({4096, 1, 1}, {memory ? 32u : 2048u, 1, 1});
            encoder.endEncoding();
            buffer.commit();
            buffer.waitUntilCompleted();
            EXPECT_EQ(buffer.status(), Software::CommandBufferStatus::Error) << memory;
        }
    }

    // Draws one fixed shape with the given number of workers and returns the picture's bytes. It
    // checks with EXPECT because ASSERT cannot be used in a function that returns a value.
    [[nodiscard]] std::vector<std::byte> coverageWith(std::size_t workers, const Software::Device& device,
                                                      const Software::CommandQueue& queue)
    {
        // Neither side is a multiple of the 16 x 16 groups: 301 leaves 13 columns and 177 leaves 1
        // row, so cut-off groups at both edges are part of the comparison.
        const Software::Texture target = device.makeTexture(TarvoCore::Tests::GPU::describeTexture(
            Common::TextureType::TwoDimensional, {301, 177, 1}, {Type::Float, Format::R, Encoding::Normalised}));
        Software::Backend::ComputePipelineDescriptor pipelineDescriptor;
        pipelineDescriptor.label = "Coverage";
        pipelineDescriptor.computeFunction =
            device.makeDefaultLibrary().makeFunction({Kernels::roundedRectangleCoverageName, "", {}, 0});
        const Software::ComputePipeline pipeline = device.makeComputePipeline(pipelineDescriptor);
        const Kernels::RoundedRectangleCoverageArguments arguments{{150.3f, 90.1f}, {120.7f, 60.2f}, 33.3f, {}};

        // Belongs to no device or queue, so it would carry over into later tests. It is set before
        // the commit and put back to 0 only after the wait, so that the whole run uses it.
        Software::setWorkerCount(workers);
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::ComputeCommandEncoder encoder = buffer.makeComputeCommandEncoder();
        encoder.setComputePipeline(pipeline);
        encoder.setBytes(&arguments, sizeof arguments, 0);
        encoder.setTexture(target, 1);
        encoder.dispatchThreads({301, 177, 1}, {16, 16, 1});
        encoder.endEncoding();
        buffer.commit();
        buffer.waitUntilCompleted();
        Software::setWorkerCount(0);
        EXPECT_EQ(buffer.status(), Software::CommandBufferStatus::Completed) << buffer.error();
        const Software::TextureView view = target.view();
        // Copies the plane into the vector before target, which owns the pixels, goes out of
        // scope.
        return {view.data, view.data + view.planePitch};
    }

    TEST_F(ComputeCommandEncoderTest, RunsWithOneAndSixteenWorkersAreBitIdentical)
    {
        const std::vector<std::byte> one = coverageWith(1, device, queue);
        const std::vector<std::byte> sixteen = coverageWith(16, device, queue);
        ASSERT_EQ(one.size(), sixteen.size());
        // Compares bytes, so a difference in the last bit of one float is enough to fail.
        EXPECT_EQ(one, sixteen);
        // The coverage is a real picture: full inside, empty outside.
        float centre = 0, corner = 1;
        // Pixel (150, 90) sits at byte (90 * 301 + 150) * 4 = 108960, which holds only for rows
        // packed without padding. Both variables start at the opposite of what is expected, so an
        // unread value cannot pass.
        std::memcpy(&centre, one.data() + (90 * 301 + 150) * 4, 4);
        std::memcpy(&corner, one.data(), 4);
        EXPECT_EQ(centre, 1.0f);
        EXPECT_EQ(corner, 0.0f);
    }

    TEST(RoundedRectangleCoverageTest, TheBaselineAndAVX2BuildsAgree)
    {
        // Must come first, because running AVX2 instructions on a processor without them ends the
        // program.
        if (!Kernels::hasAVX2())
            GTEST_SKIP() << "the processor has no AVX2";
        // The shapes are a common rounded one, one whose radius equals its half width of 3.3, and
        // a square without rounding whose left and top edges lie outside the tested rows.
        const Kernels::RoundedRectangleCoverageArguments shapes[] = {
            {{50.5f, 40.25f}, {45.0f, 30.0f}, 12.5f, {}},
            {{10.0f, 10.0f}, {3.3f, 7.7f}, 3.3f, {}},
            {{0.0f, 0.0f}, {100.0f, 100.0f}, 0.0f, {}},
        };
        for (const auto& shape : shapes)
            for (std::uint32_t y = 0; y < 100; y += 7)
            {
                float baseline[128], avx2[128];
                Kernels::Baseline::coverageRow(shape, y, 0, 128, baseline);
                Kernels::AVX2::coverageRow(shape, y, 0, 128, avx2);
                // Stricter than comparing floats: 0.0 and -0.0 would count as different here.
                ASSERT_EQ(std::memcmp(baseline, avx2, sizeof baseline), 0) << "row " << y;
            }
    }

    TEST(RoundedRectangleCoverageTest, CoverageOfKnownPixels)
    {
        // A 4 x 4 square from (2, 2) to (6, 6) without rounding covers whole
        // pixels inside, none outside and halves on half-covered pixels.
        const Kernels::RoundedRectangleCoverageArguments square{{4.0f, 4.0f}, {2.0f, 2.5f}, 0.0f, {}};
        float row[8];
        Kernels::Baseline::coverageRow(square, 4, 0, 8, row);
        // The second pair holds half sizes, so x runs from 4 - 2 = 2 to 4 + 2 = 6 and y from 1.5
        // to 6.5. Row 4 is wholly inside in y, which leaves pixels 2 to 5 full.
        const float expected[8] = {0, 0, 1, 1, 1, 1, 0, 0};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(row[i], expected[i]) << i;
        Kernels::Baseline::coverageRow(square, 1, 0, 8, row);
        EXPECT_EQ(row[3], 0.5f); // y from 1.5 to 6.5: half of row 1
    }
} // namespace
