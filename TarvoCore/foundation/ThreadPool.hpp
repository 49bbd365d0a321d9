#pragma once

// The process-wide elastic thread pool behind every queue of the library.
//
// Usage:
//   namespace Concurrency = TarvoCore::Foundation::Concurrency;
//   Concurrency::ThreadPool::shared().post([] { ... });                        // user-initiated
//   Concurrency::ThreadPool::shared().post([] { ... }, Concurrency::Priority::Background);
//
//   // Inside pool work, wait for other pool work through await(), which tells
//   // the pool that this thread is blocked so that it can add a thread:
//   int value = Concurrency::await(future);
//   { Concurrency::BlockingScope blocked; condition.wait(lock); }   // any other blocking wait
//
//   // A long-lived blocking loop (an event reader) is one pool item that
//   // holds a BlockingScope while it waits, so it neither takes a worker from
//   // other work nor holds up process exit:
//   Concurrency::ThreadPool::shared().post([watch] {
//       Concurrency::BlockingScope blocked;
//       while (watch->readEvents()) { ... }
//   }, Concurrency::Priority::Background);
//
// Most code does not use the pool directly: serial work goes through
// Concurrency::TaskQueue (TaskQueue.hpp), one-off parallel work through
// Concurrency::Async (Async.hpp).
//
// Behaviour:
// - Two global priorities share one set of workers: UserInitiated (0x19) work
//   is taken first; Background (0x09) work runs when no user-initiated work
//   waits, and at least every eighth pick while both wait, so it never starves.
//   Work of one priority is started in posting order; there is no ordering
//   between items beyond that, and items run concurrently.
// - Elastic size: the pool keeps up to `baseThreads` (the hardware thread
//   count, at least 2) threads that are not blocked. A thread counts as
//   blocked while it is inside await() or a BlockingScope; entering one when
//   work is waiting starts another thread at once. Threads that block without
//   saying so (a plain std::future::get(), a mutex held long) are covered by a
//   monitor: when work has waited for one tick (10 ms) without any item being
//   started, it wakes the idle threads, or, when none is idle, counts running
//   threads whose CPU time did not move as blocked and starts threads until
//   `baseThreads` are unblocked again. Either way the pool
//   never exceeds `maximumThreads` (512 by default); surplus threads retire
//   after `idleTimeout` (5 s) without work. This is what makes nested waits
//   safe: pool items may wait for futures of other pool items.
// - Threads are started lazily, with 8 MiB stacks (the expression solver
//   recurses deeply) and the name "tarvo-pool".
// - post() never blocks and never runs the work on the caller's thread.
//   Idle workers sleep on the queue until a poster wakes one: none spins or
//   polls for work.
//   An exception escaping a work item is caught and discarded; use packaged
//   tasks (TaskQueue, Async) to carry results and exceptions to a waiter.
// - Process exit: the shared pool is never destroyed (no static destruction
//   order problem). An exit handler stops it: workers take no new items,
//   items still queued are dropped without being run or destroyed (their
//   captures may refer to objects already gone), work posted later is
//   destroyed at once without running (so a waiter on its future, in a static
//   destructor, sees a broken promise instead of hanging), and exit
//   waits at most 2 s for items that are running and not marked blocked.
//   Other exit handlers that need the pool (the loggers' drain) are
//   registered after the pool's, so they run before it stops.
//   A separately constructed pool (tests, private pools) stops the same way
//   in its destructor, waits for its threads to end and destroys the dropped
//   items.
//
// Timers and event sources live beside the pool: Timer.hpp keeps one clock
// thread that posts handlers onto task queues; other sources (a memory-pressure
// source) take the same shape and reach the pool only through queues.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>

namespace TarvoCore::Foundation::Concurrency {

// Quality-of-service classes of the global queue.
enum class Priority : std::uint8_t {
    Background = 0x09,
    UserInitiated = 0x19,
};

class ThreadPool {
public:
    using Work = std::move_only_function<void()>;

    struct Options {
        std::size_t baseThreads = 0;      // 0: hardware threads, at least 2
        std::size_t maximumThreads = 512; // hard cap, at least baseThreads
        std::size_t stackSize = std::size_t(8) << 20;
        std::chrono::milliseconds idleTimeout{5000};
        std::chrono::milliseconds monitorTick{10};
    };

    struct Statistics {
        std::size_t threads = 0;  // started and not yet retired
        std::size_t idle = 0;     // waiting for work
        std::size_t blocked = 0;  // inside await() / BlockingScope
        std::size_t pending = 0;  // queued, not yet started
        std::size_t peakThreads = 0;
    };

    // The process-wide pool. Never destroyed; stopped by an exit handler.
    [[nodiscard]] static ThreadPool& shared() noexcept;

    // A private pool. Its destructor stops it (see above) and joins its threads.
    ThreadPool();
    explicit ThreadPool(Options options);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues work; returns at once. After stop() the work is destroyed at
    // once without running (a packaged task's future then reports a broken
    // promise). Fails only for exhausted memory (std::bad_alloc).
    void post(Work work, Priority priority = Priority::UserInitiated);

    // Stops taking items and waits up to `timeout` for running items that are
    // not marked blocked (the calling thread's own item excluded). Idempotent.
    void stop(std::chrono::milliseconds timeout) noexcept;

    // True once stop() has been called (for the shared pool: process exit).
    [[nodiscard]] bool stopped() const noexcept;

    [[nodiscard]] Statistics statistics() const noexcept;
    [[nodiscard]] const Options& options() const noexcept;

    // True on a thread of any pool while it runs pool work.
    [[nodiscard]] static bool isWorkerThread() noexcept;

    struct State;

private:
    explicit ThreadPool(Options options, bool shared);
    std::shared_ptr<State> state;
};

// Marks the current thread blocked for its lifetime when it is a pool thread
// (so the pool may add a thread); does nothing on other threads. Nests.
class BlockingScope {
public:
    BlockingScope() noexcept;
    ~BlockingScope();
    BlockingScope(const BlockingScope&) = delete;
    BlockingScope& operator=(const BlockingScope&) = delete;

private:
    ThreadPool::State* state = nullptr;
};

// Waits for a future inside a BlockingScope and returns its value (or
// rethrows its exception). Safe inside pool work; never call it inside an
// item of a serial queue for a later item of the same queue.
template <typename T>
T await(std::future<T>& future) {
    {
        BlockingScope blocked;
        future.wait();
    }
    return future.get();
}

template <typename T>
T await(std::future<T>&& future) {
    return await(future);
}

template <typename T>
decltype(auto) await(const std::shared_future<T>& future) {
    {
        BlockingScope blocked;
        future.wait();
    }
    return future.get();
}

} // namespace TarvoCore::Foundation::Concurrency
