/*
 * Tests how command buffers of the software GPU backend are made, committed, run and waited for,
 * and how their failures are reported. The fixture puts small kernels that record a number, count,
 * throw or block into a registry, and a library built from it supplies the pipelines. The usual
 * path is to encode one dispatch, commit, wait, and then read the buffer's status, error and logs
 * along with the globals the kernels wrote. Those globals are shared by the whole test program, so
 * a test must start from reset values and read them only after the buffers that write them have
 * finished.
 */
#include "TarvoCore/gpu/software/CommandBuffer.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "TarvoCore/foundation/TaskQueue.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"
#include "TarvoCore/gpu/software/Backend.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    namespace Concurrency = TarvoCore::Foundation::Concurrency;

    // What the test kernels write to.
    std::mutex eventsMutex;
    // Holds the recorded numbers in the order the kernels ran. Kernels push under eventsMutex,
    // while the tests read without the lock, which is sound only because they first wait for the
    // buffers that write here.
    std::vector<std::uint32_t> events;
    std::atomic<int> dropped{0};
    // This flag and the two below are the handshake of the full-queue test: the maker task sets
    // releaseBlocked and secondMade, and the blocking kernel reads both and sets sawSecondEarly.
    // They are atomic because the two sides run on different threads.
    std::atomic<bool> releaseBlocked{false};
    std::atomic<bool> secondMade{false};
    std::atomic<bool> sawSecondEarly{false};

    void recordIndex(const Software::ThreadgroupCall& call)
    {
        const std::lock_guard lock(eventsMutex);
        // Index 0 is where encodeOnce puts its value with setBytes, so an entry in events tells
        // which buffer ran.
        events.push_back(call.bytes<std::uint32_t>(0));
    }

    void countDropped(const Software::ThreadgroupCall&)
    {
        ++dropped;
    }

    void throwing(const Software::ThreadgroupCall&)
    {
        // The text must come back in the buffer's error behind the kernel's name, which the
        // throwing-kernel test checks.
        throw std::runtime_error("The kernel gave up.");
    }

    // encodeOnce binds nothing but index 0, so asking for index 3 has to fault. The result is
    // thrown away because the call alone must fail.
    void readsUnbound(const Software::ThreadgroupCall& call)
    {
        (void)call.buffer(3);
    }

    // Waits for the test's go, then watches (a bounded number of times) for a
    // second buffer that must not be made before this one has finished.
    void blocksUntilReleased(const Software::ThreadgroupCall&)
    {
        // This wait has no bound: if nobody sets releaseBlocked, the kernel never returns and its
        // buffer never completes.
        while (!releaseBlocked.load())
            std::this_thread::yield();
        // When the queue blocks as it should, secondMade cannot turn true during this loop,
        // because the maker is held until this kernel returns. The loop must therefore run out by
        // itself, or the test would hang.
        for (int i = 0; i < 50000; ++i)
        {
            if (secondMade.load())
            {
                sawSecondEarly = true;
                return;
            }
            std::this_thread::yield();
        }
    }

    class CommandBufferTest : public ::testing::Test
    {
    protected:
        CommandBufferTest()
        {
            // Wraps a kernel as a registry entry whose factory ignores its request and gives back
            // the same entry point. The factory holds entry by value, since it may be called after
            // this constructor's locals are gone.
            const auto add = [this](const char* name, Software::ComputeEntry entry, Software::SourceLocation where)
            {
                registry.add({name, Software::FunctionStage::Kernel,
                              [entry](const Software::FunctionRequest&)
                                  -> std::expected<Software::FunctionEntry, std::string>
                              { return Software::computeEntry(entry); },
                              std::move(where)});
            };
            add("Test::recordIndex", &recordIndex, {"/src/Record.cpp", 10, 5});
            add("Test::countDropped", &countDropped, {"/src/Count.cpp", 1, 1});
            add("Test::throwing", &throwing, {"/src/Throwing.cpp", 42, 7});
            add("Test::readsUnbound", &readsUnbound, {"", 0, 0});
            add("Test::blocks", &blocksUntilReleased, {"/src/Blocks.cpp", 3, 1});
            // Built after the last add, so the kernels are found whether the library reads the
            // registry now or at lookup.
            library = Software::Library::withRegistry(registry);
            const std::lock_guard lock(eventsMutex);
            // The vector outlives the fixture, so numbers from an earlier test would otherwise
            // stand in front of this test's own.
            events.clear();
        }

        [[nodiscard]] Software::ComputePipeline pipeline(const char* name, const char* label = "")
        {
            Software::Backend::ComputePipelineDescriptor descriptor;
            descriptor.label = label;
            descriptor.computeFunction = library.makeFunction({name, "", {}, 0});
            return device.makeComputePipeline(descriptor);
        }

        /// A buffer whose one dispatch runs `name` once, with `value` at bytes 0.
        [[nodiscard]] Software::CommandBuffer encodeOnce(const Software::CommandQueue& queue, const char* name,
                                                         std::uint32_t value = 0, const char* encoderLabel = "")
        {
            // The buffer takes one of the queue's slots here and keeps it until it finishes or is
            // dropped. On a queue of size 1, a second call blocks until then.
            const Software::CommandBuffer buffer = queue.makeCommandBuffer({"Buffer", true, 1});
            const Software::ComputeCommandEncoder encoder = buffer.makeComputeCommandEncoder();
            encoder.setLabel(encoderLabel);
            encoder.setComputePipeline(pipeline(name));
            // value is a parameter and gone once this function returns, while the kernel reads it
            // only after the commit. The tests thus rely on the encoder keeping the bytes, not the
            // address.
            encoder.setBytes(&value, sizeof value, 0);
            encoder.dispatchThreadgroups({1, 1, 1}, {1, 1, 1});
            // Ended before the buffer is handed back, so that a caller can open a further encoder
            // on it, as the throwing-kernel test does.
            encoder.endEncoding();
            return buffer;
        }

        Software::Device device = Software::makeDevice();
        Software::ShaderRegistry registry;
        Software::Library library;
    };

    TEST(ShaderLogTest, EntriesFollowTheirLayout)
    {
        // The entries cover a label with a location, neither of them, and a label alone. Each is
        // formatted by itself through a subspan: a missing label must read Unknown Label, and a
        // missing location must drop both indented lines.
        const std::vector<Software::ShaderLogEntry> entries = {
            {"Draw Path", Software::DebugLocation{"TarvoCore::Shader::drawBezierPathMesh", "file:///src/Path.cpp", 12, 9}},
            {std::nullopt, std::nullopt},
            {"Blit", std::nullopt},
        };
        EXPECT_EQ(Software::formatShaderLogs(std::span(entries).first(1)),
                  "Faulting encoder: Draw Path\n"
                  "\tFaulting function: TarvoCore::Shader::drawBezierPathMesh\n"
                  "\tSource location: file:///src/Path.cpp:12:9\n");
        EXPECT_EQ(Software::formatShaderLogs(std::span(entries).subspan(1, 1)), "Faulting encoder: Unknown Label\n");
        EXPECT_EQ(Software::formatShaderLogs(std::span(entries).subspan(2)), "Faulting encoder: Blit\n");
        EXPECT_EQ(Software::formatShaderLogs({}), "");
    }

    TEST_F(CommandBufferTest, ABufferCompletesWithoutErrorAndWithTimes)
    {
        const Software::CommandQueue queue = device.makeCommandQueue({"Queue", 16});
        EXPECT_EQ(queue.label(), "Queue");
        EXPECT_EQ(queue.maximumCommandBufferCount(), 16u);
        const Software::CommandBuffer buffer = encodeOnce(queue, "Test::recordIndex", 7);
        // Encoding leaves the status alone; the buffer is not queued before commit.
        EXPECT_EQ(buffer.status(), Software::CommandBufferStatus::NotEnqueued);
        EXPECT_EQ(buffer.label(), "Buffer");
        buffer.commit();
        buffer.waitUntilCompleted();
        EXPECT_EQ(buffer.status(), Software::CommandBufferStatus::Completed);
        EXPECT_EQ(buffer.error(), "");
        EXPECT_EQ(buffer.logs(), "");
        EXPECT_GT(buffer.gpuStartTime(), 0.0);
        // Equal times are accepted, since a run this short may start and end on the same clock
        // reading.
        EXPECT_LE(buffer.gpuStartTime(), buffer.gpuEndTime());
        EXPECT_EQ(events, (std::vector<std::uint32_t>{7}));
    }

    TEST_F(CommandBufferTest, BuffersOfTwoQueuesRunInCommitOrder)
    {
        // All twelve buffers are held uncommitted at once, 4 from the first queue and 8 from the
        // second. Both queues need more slots than that, or making the buffers would block before
        // the first commit.
        const Software::CommandQueue first = device.makeCommandQueue({"First", 16});
        const Software::CommandQueue second = device.makeCommandQueue({"Second", 16});
        std::vector<Software::CommandBuffer> buffers;
        for (std::uint32_t i = 0; i < 12; ++i)
            buffers.push_back(encodeOnce(i % 3 == 0 ? first : second, "Test::recordIndex", i));
        // Commit in an order other than making.
        const std::uint32_t order[] = {5, 0, 11, 3, 1, 2, 4, 10, 9, 6, 8, 7};
        // The order begins 5, 0, 11, 3, which is second, first, second, first queue. Keeping order
        // only within each queue would not be enough to pass.
        for (const std::uint32_t i : order)
            buffers[i].commit();
        for (const auto& buffer : buffers)
            buffer.waitUntilCompleted();
        EXPECT_EQ(events, std::vector<std::uint32_t>(std::begin(order), std::end(order)));
    }

    TEST_F(CommandBufferTest, HandlersRunInOrderOffTheCommittingThreadBeforeTheWaitReturns)
    {
        const Software::CommandQueue queue = device.makeCommandQueue({"Queue", 16});
        const Software::CommandBuffer buffer = encodeOnce(queue, "Test::recordIndex", 1);
        // Has no lock, so the test depends on the handlers running one after another and on the
        // wait returning only after the last of them.
        std::vector<int> order;
        std::atomic<bool> onPool{true};
        const auto committer = std::this_thread::get_id();
        std::atomic<bool> onCommitter{false};
        for (int i = 0; i < 5; ++i)
            buffer.addCompletedHandler(
                [&, i]
                {
                    order.push_back(i);
                    // Both flags are sticky: a single handler on a wrong thread spoils the result,
                    // and later handlers cannot repair it.
                    onPool = onPool && Concurrency::ThreadPool::isWorkerThread();
                    onCommitter = onCommitter || std::this_thread::get_id() == committer;
                });
        buffer.commit();
        buffer.waitUntilCompleted();
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_TRUE(onPool);
        EXPECT_FALSE(onCommitter);
    }

    TEST_F(CommandBufferTest, WaitingOnTheTimelineIsRefused)
    {
        const Software::CommandQueue queue = device.makeCommandQueue({"Queue", 16});
        const Software::CommandBuffer buffer = encodeOnce(queue, "Test::recordIndex", 1);
        // Must exist before the commit, because the refusal is logged from inside a handler.
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        std::promise<void> handled;
        buffer.addCompletedHandler(
            [&]
            {
                // Waiters are released only after the handlers have run, so a handler waiting for
                // its own buffer would wait for itself. Refusing lets the call return, at the
                // price of one logged error.
                buffer.waitUntilCompleted(); // would never return
                handled.set_value();
            });
        // Inside a handler, waiting for a buffer without handlers is safe.
        const Software::CommandBuffer plain = encodeOnce(queue, "Test::recordIndex", 2);
        std::promise<Software::CommandBufferStatus> plainStatus;
        std::promise<void> plainCommitted;
        std::future<void> committed = plainCommitted.get_future();
        buffer.addCompletedHandler(
            [&]
            {
                // Waiting for an uncommitted buffer returns at once. Without this step the handler
                // could overtake the second commit and read a status short of Completed.
                committed.wait();
                plain.waitUntilCompleted();
                plainStatus.set_value(plain.status());
            });
        buffer.commit();
        plain.commit();
        plainCommitted.set_value();
        handled.get_future().wait();
        EXPECT_EQ(plainStatus.get_future().get(), Software::CommandBufferStatus::Completed);
        // The handlers use this function's locals by reference. The buffer must be done with them
        // before the ASSERT below, which can leave the function early.
        buffer.waitUntilCompleted();
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0], "error: Refused to wait for command buffer 'Buffer' on the GPU timeline, where it would "
                              "never complete.");
    }

    TEST_F(CommandBufferTest, EmptyAndThrowingHandlersAreLoggedAndTheBufferStillFinishes)
    {
        const Software::CommandQueue queue = device.makeCommandQueue({"Queue", 16});
        const Software::CommandBuffer buffer = encodeOnce(queue, "Test::recordIndex", 1);
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        std::atomic<bool> lastRan{false};
        // The empty handler yields the first logged error and the throwing one the second, so
        // entries[1] is the thrown message. Neither may keep the third handler from running.
        buffer.addCompletedHandler({});
        buffer.addCompletedHandler([] { throw std::runtime_error("Handler failed."); });
        buffer.addCompletedHandler([&] { lastRan = true; });
        buffer.commit();
        buffer.waitUntilCompleted();
        EXPECT_TRUE(lastRan);
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[1], "error: A completion handler of command buffer 'Buffer' failed: Handler failed.");
    }

    TEST_F(CommandBufferTest, AFullQueueBlocksUntilABufferFinishes)
    {
        // Reset before the first commit: a releaseBlocked left true would let the kernel run its
        // course before the maker even starts, and the test would prove nothing.
        releaseBlocked = false;
        secondMade = false;
        sawSecondEarly = false;
        const Software::CommandQueue queue = device.makeCommandQueue({"Narrow", 1});
        const Software::CommandBuffer firstBuffer = encodeOnce(queue, "Test::blocks");
        firstBuffer.commit();
        const Concurrency::TaskQueue maker("Maker");
        std::future<Software::CommandBuffer> second = maker(
            [&]
            {
                // Must come before the blocking call. Set afterwards, it would deadlock:
                // makeCommandBuffer waits for the slot, the slot for the kernel, and the kernel
                // for this flag.
                releaseBlocked = true;
                Software::CommandBuffer made = queue.makeCommandBuffer({"Second", true, 0});
                secondMade = true;
                return made;
            });
        // firstBuffer is still held here, so its slot has to come back when it finishes, not when
        // its last handle goes away.
        const Software::CommandBuffer secondBuffer = second.get();
        EXPECT_TRUE(secondBuffer);
        EXPECT_FALSE(sawSecondEarly) << "the second buffer was made while the first was unfinished";
        // Only Committed is ruled out, which leaves room for the slot to come back a little before
        // the first buffer reads as Completed. The wait below settles the rest.
        EXPECT_NE(firstBuffer.status(), Software::CommandBufferStatus::Committed);
        firstBuffer.waitUntilCompleted();
        secondBuffer.commit();
        secondBuffer.waitUntilCompleted();
        EXPECT_EQ(secondBuffer.status(), Software::CommandBufferStatus::Completed);
    }

    TEST_F(CommandBufferTest, ADroppedBufferRunsNothingAndFreesItsSlot)
    {
        dropped = 0;
        const Software::CommandQueue queue = device.makeCommandQueue({"Narrow", 1});
        {
            // The block's end drops the buffer uncommitted; encodeOnce's own encoder handle is
            // already gone by then.
            const Software::CommandBuffer buffer = encodeOnce(queue, "Test::countDropped");
        }
        const Software::CommandBuffer next = encodeOnce(queue, "Test::recordIndex", 3); // would block without the slot
        next.commit();
        next.waitUntilCompleted();
        EXPECT_EQ(dropped.load(), 0);
        EXPECT_EQ(events, (std::vector<std::uint32_t>{3}));
    }

    TEST_F(CommandBufferTest, AThrowingKernelEndsItsBufferInErrorAndTheNextRuns)
    {
        const Software::CommandQueue queue = device.makeCommandQueue({"Queue", 16});
        const Software::CommandBuffer failing = encodeOnce(queue, "Test::throwing", 0, "Draw Shapes");
        // The second pass of the faulted buffer is skipped.
        const Software::ComputeCommandEncoder after = failing.makeComputeCommandEncoder();
        after.setComputePipeline(pipeline("Test::recordIndex"));
        const std::uint32_t skipped = 99;
        after.setBytes(&skipped, sizeof skipped, 0);
        after.dispatchThreadgroups({1, 1, 1}, {1, 1, 1});
        after.endEncoding();
        const Software::CommandBuffer next = encodeOnce(queue, "Test::recordIndex", 5);
        failing.commit();
        next.commit();
        // Waiting for the later buffer first shows that a fault does not hold up the buffers
        // behind it.
        next.waitUntilCompleted();
        failing.waitUntilCompleted();
        EXPECT_EQ(failing.status(), Software::CommandBufferStatus::Error);
        EXPECT_NE(failing.error().find("Kernel 'Test::throwing' failed: The kernel gave up."), std::string::npos)
            << failing.error();
        EXPECT_EQ(failing.logs(), "Faulting encoder: Draw Shapes\n"
                                  "\tFaulting function: Test::throwing\n"
                                  "\tSource location: file:///src/Throwing.cpp:42:7\n");
        EXPECT_EQ(next.status(), Software::CommandBufferStatus::Completed);
        EXPECT_EQ(events, (std::vector<std::uint32_t>{5}));
    }

    TEST_F(CommandBufferTest, ReadingAnUnboundIndexIsAFault)
    {
        const Software::CommandQueue queue = device.makeCommandQueue({"Queue", 16});
        const Software::CommandBuffer buffer = encodeOnce(queue, "Test::readsUnbound");
        buffer.commit();
        buffer.waitUntilCompleted();
        EXPECT_EQ(buffer.status(), Software::CommandBufferStatus::Error);
        EXPECT_NE(buffer.error().find("Nothing is bound at buffer index 3."), std::string::npos) << buffer.error();
        EXPECT_EQ(buffer.logs(), "Faulting encoder: Unknown Label\n");
    }

    TEST_F(CommandBufferTest, EncodersOfACommittedBufferRecordNothing)
    {
        const Software::CommandQueue queue = device.makeCommandQueue({"Queue", 16});
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        // Still open at the commit, which comes without endEncoding. The buffer must complete all
        // the same, and what the encoder is told afterwards must leave no trace.
        const Software::ComputeCommandEncoder open = buffer.makeComputeCommandEncoder(Common::DispatchType::Concurrent);
        EXPECT_EQ(open.dispatchType(), Common::DispatchType::Concurrent);
        buffer.commit();
        open.setComputePipeline(pipeline("Test::recordIndex"));
        open.dispatchThreadgroups({1, 1, 1}, {1, 1, 1});
        // After the commit the makers give back an empty encoder that tests false instead of
        // throwing.
        EXPECT_FALSE(buffer.makeComputeCommandEncoder());
        EXPECT_FALSE(buffer.makeBlitCommandEncoder());
        // A repeated commit must change nothing: the buffer still ends as Completed.
        buffer.commit();
        buffer.waitUntilCompleted();
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(buffer.status(), Software::CommandBufferStatus::Completed);
        // A default-made handle has no buffer behind it, and waiting on it must return too.
        Software::CommandBuffer().waitUntilCompleted();
        queue.makeCommandBuffer().waitUntilCompleted(); // never committed: returns at once
    }
} // namespace
