#pragma once

// A named serial queue: work posted to it runs one item at a time, in posting
// order, on threads of the shared pool (ThreadPool.hpp).
//
// Usage:
//   namespace Concurrency = TarvoCore::Foundation::Concurrency;
//   Concurrency::TaskQueue queue("Canvas 1");              // "" gives the default label
//   std::future<int> f = queue(&Controller::count, controllerSharedPtr, 3);
//   std::future<void> g = queue([] { ... });                // any callable
//   queue.post([] { ... });                                 // fire and forget, no future
//   int n = Concurrency::await(f);                          // waiting inside pool work
//
// Behaviour:
// - Items of one queue never overlap and each sees the effects of the ones
//   before it; items of different queues run concurrently.
// - operator() binds the callable and arguments (Functional::BindPackagedTask)
//   into a packaged task and returns its future: get() gives the result or
//   rethrows what the callable threw; the queue goes on with later items.
//   Dropping the future neither waits for nor cancels the task.
// - Copies share one queue. Destroying the last copy does not cancel, drain
//   or wait: items already posted still run, in order, and keep their bound
//   objects alive until they have run.
// - Posting never blocks. A queue made with an empty label is labelled
//   "TarvoCore::Foundation::Concurrency::TaskQueue"; two such queues are two
//   different queues with the same label.
// - Never wait, inside an item of a queue, for a later item of the same queue.
// - The default-constructed TaskQueue is empty (no queue, no allocation);
//   posting to it throws Debug::Exception.
// - The queue runs at the user-initiated priority of the pool unless another
//   is given; at most 64 items run in one turn before the queue lets other
//   work of the pool go first.

#include "TarvoCore/foundation/BindPackagedTask.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace TarvoCore::Foundation::Concurrency {

class TaskQueue {
public:
    using Work = ThreadPool::Work;

    static constexpr std::string_view defaultLabel = "TarvoCore::Foundation::Concurrency::TaskQueue";

    TaskQueue() noexcept = default;
    // Fails only for exhausted memory.
    explicit TaskQueue(const std::string& label, Priority priority = Priority::UserInitiated);

    [[nodiscard]] explicit operator bool() const noexcept { return impl != nullptr; }

    // The queue's label; empty for an empty TaskQueue.
    [[nodiscard]] const std::string& label() const noexcept;

    // Posts a packaged task; returns at once. Throws Debug::Exception on an
    // empty TaskQueue.
    void dispatch(std::packaged_task<void()>&& task) const;

    // Posts plain work; an exception escaping it is discarded. Throws
    // Debug::Exception on an empty TaskQueue.
    void post(Work work) const;

    // Posts callable(arguments...) and returns the future of its result.
    template <typename Callable, typename... Arguments>
    std::future<Functional::BoundResult<Callable, Arguments...>> operator()(Callable&& callable,
                                                                            Arguments&&... arguments) const {
        using Result = Functional::BoundResult<Callable, Arguments...>;
        std::packaged_task<Result()> task(
            Functional::BindPackagedTask(std::forward<Callable>(callable), std::forward<Arguments>(arguments)...));
        std::future<Result> future = task.get_future();
        post([task = std::move(task)]() mutable { task(); });
        return future;
    }

    // True while the calling thread runs an item of this queue.
    [[nodiscard]] bool isCurrent() const noexcept;

    [[nodiscard]] friend bool operator==(const TaskQueue& a, const TaskQueue& b) noexcept {
        return a.impl == b.impl;
    }

    struct Impl;

private:
    std::shared_ptr<Impl> impl;
};

} // namespace TarvoCore::Foundation::Concurrency
