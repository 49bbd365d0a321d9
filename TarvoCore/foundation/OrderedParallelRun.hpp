#pragma once

// Parallel work whose results one consumer takes in order: items numbered 0
// to count - 1 are taken in number order by helper tasks of the shared pool,
// while the caller asks for them one by one (a writer that converts rows in
// bands and hands each band to an encoder as soon as it is ready).
//
//   namespace Concurrency = TarvoCore::Foundation::Concurrency;
//   std::vector<Band> bands(count);
//   auto convert = [&](std::size_t i) { bands[i] = convertBand(i); };
//   Concurrency::Detail::OrderedParallelRun run(count, threads, convert);
//   for (std::size_t i = 0; i < count; ++i) {
//       run.wait(i);            // item i has finished: bands[i] may be read
//       write(bands[i]);
//   }
//
// How it runs: the constructor posts up to threads - 1 helpers. Every
// participant takes the lowest item nobody has taken; wait(i) takes and runs
// items itself while item i is not taken, so it never waits for a helper that
// has not started, and the work finishes when the pool is busy. Items are
// written by the participant that runs them and read by the consumer after
// wait() returns (wait() synchronises with the item's end).
//
// Failure contract: an item that throws is recorded; wait() for it rethrows
// the exception, and the items nobody has taken are then skipped. The
// destructor stops helpers from taking more items and waits for the items
// that run, so `work` and what it refers to need only outlive the run. A
// helper that cannot be posted is left out; the caller does its share.

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace TarvoCore::Foundation::Concurrency::Detail
{
    class OrderedParallelRun
    {
    public:
        using WorkItemFunction = void (*)(void* context, std::size_t index);

        OrderedParallelRun() noexcept = default;
        /// Starts running invoke(context, i) for i in [0, count) with at most
        /// `threads` participants (the consumer included; 0 counts as 1).
        OrderedParallelRun(std::size_t count, std::size_t threads, WorkItemFunction invoke, void* context);

        /// Typed front: work(i) for every i; `work` must outlive the run.
        template <typename Work>
            requires(!std::is_same_v<std::remove_cvref_t<Work>, WorkItemFunction>)
        OrderedParallelRun(std::size_t count, std::size_t threads, Work& work)
            : OrderedParallelRun(
                  count, threads, [](void* context, std::size_t index) { (*static_cast<Work*>(context))(index); },
                  const_cast<void*>(static_cast<const void*>(std::addressof(work))))
        {
        }

        OrderedParallelRun(const OrderedParallelRun&) = delete;
        OrderedParallelRun& operator=(const OrderedParallelRun&) = delete;
        ~OrderedParallelRun();

        [[nodiscard]] std::size_t count() const noexcept;

        /// Returns once item `index` (below count()) has finished, running
        /// untaken items up to it on the calling thread; rethrows the item's
        /// exception.
        void wait(std::size_t index);

        struct State;

    private:
        std::shared_ptr<State> m_state;
    };
} // namespace TarvoCore::Foundation::Concurrency::Detail
