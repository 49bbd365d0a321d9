/*
 * Holds the process-wide worker setting and creates the two serial queues on first use.
 */
#include "TarvoCore/gpu/software/Timeline.hpp"

#include "TarvoCore/image/ParallelRunner.hpp"

#include <atomic>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace
    {
        // 0 means no explicit choice, so the hardware count applies.
        std::atomic<std::size_t> workers{0};
    } // namespace

    void setWorkerCount(std::size_t count) noexcept
    {
        workers.store(count, std::memory_order_relaxed);
    }

    std::size_t workerCount() noexcept
    {
        // Loaded once, so a concurrent setWorkerCount(0) cannot slip between the test and the
        // return and yield 0.
        const std::size_t count = workers.load(std::memory_order_relaxed);
        return count == 0 ? Concurrency::Detail::hardwareThreadCount() : count;
    }

    namespace Detail
    {
        const Concurrency::TaskQueue& timeline()
        {
            // Never destroyed: buffers may still complete during exit.
            static const auto* const queue = new Concurrency::TaskQueue("TarvoCore::Foundation::GPU::Software::Timeline");
            return *queue;
        }

        const Concurrency::TaskQueue& completionQueue()
        {
            // Initialisation of a local static is thread-safe, so simultaneous first callers share
            // one queue.
            static const auto* const queue =
                new Concurrency::TaskQueue("TarvoCore::Foundation::GPU::Software::Completion");
            return *queue;
        }
    } // namespace Detail
} // namespace TarvoCore::Foundation::GPU::Software
