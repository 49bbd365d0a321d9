#pragma once

// The serial queue of the process's main thread (the initial thread): work
// posted from any thread runs on the main thread, one item at a time, in
// posting order, when the main thread turns the queue.
//
// Usage:
//   namespace Concurrency = TarvoCore::Foundation::Concurrency;
//   Concurrency::MainQueue& main = Concurrency::MainQueue::shared();
//   main.post([] { ... });                              // from any thread
//   main.runPending();                                  // on the main thread
//   bool done = main.runUntil([&] { return finished; }, std::chrono::seconds(5));
//
// Behaviour:
// - post() never blocks and never runs the work on the caller's thread, not
//   even on the main thread.
// - runPending() runs the items that were queued when it was called (items
//   they post wait for the next turn) and answers how many ran.
// - runUntil(condition, limit) runs items as they arrive, waiting for more
//   while the condition does not hold, until it holds or the limit has passed
//   on the steady clock; the condition is tested before the first item and
//   after each one. It answers the condition's last value. Without a limit
//   it waits as long as the condition does not hold (a program's main thread
//   serving the queue until its body ends).
// - An exception escaping an item is discarded; the queue goes on.
// - Turning the queue off the main thread, or inside an item of the queue,
//   throws Debug::Exception (the items would no longer run on the main thread,
//   or would overlap).
// - The shared queue is never destroyed; items still queued at exit are
//   dropped without being run.

#include "TarvoCore/foundation/ThreadPool.hpp"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace TarvoCore::Foundation::Concurrency {

class MainQueue {
public:
    using Work = ThreadPool::Work;

    [[nodiscard]] static MainQueue& shared();
    // Whether the caller runs on the process's initial thread.
    [[nodiscard]] static bool isMainThread() noexcept;

    MainQueue() = default;
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    void post(Work work);
    std::size_t runPending();
    bool runUntil(const std::function<bool()>& condition, std::chrono::steady_clock::duration limit);
    bool runUntil(const std::function<bool()>& condition);
    // The number of items waiting to run.
    [[nodiscard]] std::size_t pendingCount() const;

private:
    bool turnUntil(const std::function<bool()>& condition,
                   std::optional<std::chrono::steady_clock::time_point> deadline);
    void checkTurning() const;
    static void run(Work& work) noexcept;

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Work> items_;
    bool turning_ = false;
};

} // namespace TarvoCore::Foundation::Concurrency
