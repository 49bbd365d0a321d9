#pragma once

// The GPU timeline: one serial queue that runs committed command buffers in
// commit order, across all command queues, and the serial queue that runs
// their completion handlers afterwards. Dispatches fan out over the pool from
// the timeline's own thread, which takes part in the work, so nested
// parallel work cannot deadlock.

#include "TarvoCore/foundation/TaskQueue.hpp"

#include <cstddef>

namespace TarvoCore::Foundation::GPU::Software
{
    /// The number of workers (the timeline's thread included) that run the
    /// groups of one dispatch or the tiles of one pass; results are the same
    /// for any number. 0 restores the default: the hardware thread count.
    void setWorkerCount(std::size_t count) noexcept;
    [[nodiscard]] std::size_t workerCount() noexcept;

    namespace Detail
    {
        /// "TarvoCore::Foundation::GPU::Software::Timeline". Fails only for
        /// exhausted memory on first use.
        [[nodiscard]] const Concurrency::TaskQueue& timeline();
        /// "TarvoCore::Foundation::GPU::Software::Completion".
        [[nodiscard]] const Concurrency::TaskQueue& completionQueue();
    } // namespace Detail
} // namespace TarvoCore::Foundation::GPU::Software
