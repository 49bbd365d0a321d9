#pragma once

// One-off work on the global concurrent queue.
//
// Usage:
//   namespace Concurrency = TarvoCore::Foundation::Concurrency;
//   std::future<Image> f = Concurrency::Async(&decode, std::move(bytes));
//   Concurrency::Async([] { ... });                            // future may be dropped
//   Concurrency::AsyncWithPriority(Concurrency::Priority::Background, callback, event);
//   Concurrency::dispatchGlobal(Concurrency::Priority::Background, [] { ... });
//
// Async binds the callable and arguments (Functional::BindPackagedTask) into a
// packaged task, posts it to the shared pool at user-initiated priority (0x19)
// and returns its future; get() gives the result or rethrows. There is no
// ordering between Async tasks. Posting never blocks; dropping the future
// neither waits for nor cancels the task. To wait for the future inside other
// pool work use Concurrency::await (ThreadPool.hpp).

#include "TarvoCore/foundation/BindPackagedTask.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <future>
#include <utility>

namespace TarvoCore::Foundation::Concurrency {

// Posts plain work to the global queue of the given priority.
inline void dispatchGlobal(Priority priority, ThreadPool::Work work) {
    ThreadPool::shared().post(std::move(work), priority);
}

template <typename Callable, typename... Arguments>
std::future<Functional::BoundResult<Callable, Arguments...>> AsyncWithPriority(Priority priority, Callable&& callable,
                                                                               Arguments&&... arguments) {
    using Result = Functional::BoundResult<Callable, Arguments...>;
    std::packaged_task<Result()> task(
        Functional::BindPackagedTask(std::forward<Callable>(callable), std::forward<Arguments>(arguments)...));
    std::future<Result> future = task.get_future();
    ThreadPool::shared().post([task = std::move(task)]() mutable { task(); }, priority);
    return future;
}

template <typename Callable, typename... Arguments>
std::future<Functional::BoundResult<Callable, Arguments...>> Async(Callable&& callable, Arguments&&... arguments) {
    return AsyncWithPriority(Priority::UserInitiated, std::forward<Callable>(callable),
                             std::forward<Arguments>(arguments)...);
}

} // namespace TarvoCore::Foundation::Concurrency
