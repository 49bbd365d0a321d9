#pragma once

// The engine behind the parallel image loops: runs a fixed number of work
// items, numbered 0 to count - 1, on the calling thread and on helper tasks of
// the shared pool.
//
// How it runs: a run of a few items starts on its caller alone and posts
// helpers only once its items, at their pace so far, would take longer than
// waking a thread is worth. Otherwise the caller posts up to two helper
// tasks and then works itself; each helper, as it starts, posts up to two
// more while items are left, until (threads - 1) helpers are posted. Every
// participant takes the next item number (for very many items, the next run
// of them) from one atomic index until none is left, so the caller may finish everything alone when the pool
// is busy; a helper that starts late finds nothing to do and returns at once
// without touching the caller's data. This makes nested parallel work inside
// pool tasks safe: no caller ever waits for a task that has not started.
// The caller returns after every item it handed out has finished.
//
// Failure contract: if items throw, the items not yet started are skipped, the
// call waits for the ones running, then rethrows the first exception. A helper
// that cannot be posted (allocation failure) is left out; the work still runs.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace TarvoCore::Foundation::Concurrency::Detail
{
    /// The number of hardware threads the system reports (1 when it reports
    /// 0), read once per process, at most the limit set below.
    [[nodiscard]] std::size_t hardwareThreadCount() noexcept;
    /// Caps hardwareThreadCount for the whole process (0 lifts the cap).
    /// Programs that must run every input the same way on one thread (the
    /// fuzz programs) set 1: parallel loops then run on their caller alone,
    /// with the same results.
    void setHardwareThreadLimit(std::size_t threads) noexcept;

    using WorkItemFunction = void (*)(void* context, std::size_t index);

    /// Runs invoke(context, i) once for every i in [0, count), with at most
    /// `threads` participants (the caller included). threads 0 counts as 1.
    void runParallel(std::size_t count, std::size_t threads, WorkItemFunction invoke, void* context);

    /// Typed front of runParallel: calls work(i) for every i in [0, count).
    template <typename Work>
    void runParallel(std::size_t count, std::size_t threads, Work& work)
    {
        runParallel(
            count, threads,
            [](void* context, std::size_t index) { (*static_cast<Work*>(context))(index); },
            const_cast<void*>(static_cast<const void*>(std::addressof(work))));
    }
} // namespace TarvoCore::Foundation::Concurrency::Detail
