#pragma once
// The cancellation of the work the program is doing: handlers that run when
// it is cancelled, and the signals (Ctrl-C, SIGTERM) that cancel the
// program's own work.
//
//   TaskCancellation& task = TaskCancellation::process();
//   auto id = task.addHandler([&] { progress->cancel(); });   // runs at once when already cancelled
//   task.removeHandler(id);
//   task.cancel();                                             // every handler once, on this thread
//   TaskCancellation::installSignalWatch();                    // before any thread starts
//
// Every member may be called from any thread; handlers run without the lock.
// Failure contract: nothing throws except std::bad_alloc and what a handler
// throws.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace TarvoCLI {

class TaskCancellation {
public:
    using Handler = std::function<void()>;
    using HandlerID = std::uint64_t;

    TaskCancellation() noexcept = default;

    // The cancellation of the program's main work, which the signals set.
    [[nodiscard]] static TaskCancellation& process();

    [[nodiscard]] bool isCancelled() const;
    void cancel();
    HandlerID addHandler(Handler handler);
    void removeHandler(HandlerID id);

    // Blocks SIGINT and SIGTERM in the calling thread (and so in every
    // thread started after it) and cancels process() when one arrives. Call
    // it first thing in main.
    static void installSignalWatch();

private:
    mutable std::mutex mutex_{};
    bool cancelled_ = false;
    HandlerID next_ = 1;
    std::map<HandlerID, Handler> handlers_{};
};

} // namespace TarvoCLI
