/*
 * Holds a one-way cancelled flag and the registered handlers under one mutex, and runs handlers
 * only after releasing it, so a handler may call back into the object. The signal watch feeds the
 * process-wide instance.
 */
#include "TarvoCLI/cli/TaskCancellation.hpp"

#include "TarvoCore/foundation/ThreadPool.hpp"

#include <csignal>
#include <utility>
#include <vector>

#include <pthread.h>

namespace TarvoCLI {

TaskCancellation& TaskCancellation::process()
{
    static TaskCancellation instance;
    return instance;
}

bool TaskCancellation::isCancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void TaskCancellation::cancel()
{
    std::vector<Handler> run;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) {
            return;
        }
        cancelled_ = true;
        for (auto& [id, handler] : handlers_) {
            // Copied, not moved, so that the map stays intact for a `removeHandler` that comes
            // during the run.
            run.push_back(handler);
        }
    }
    for (const Handler& handler : run) {
        handler();
    }
}

TaskCancellation::HandlerID TaskCancellation::addHandler(Handler handler)
{
    HandlerID id = 0;
    {
        std::lock_guard lock(mutex_);
        id = next_++;
        if (!cancelled_) {
            handlers_.emplace(id, std::move(handler));
            return id;
        }
    }
    // Too late to be stored, so it runs on the caller's thread; removing its id later erases
    // nothing.
    handler();
    return id;
}

void TaskCancellation::removeHandler(HandlerID id)
{
    std::lock_guard lock(mutex_);
    handlers_.erase(id);
}

void TaskCancellation::installSignalWatch()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must precede the post: sigwait needs the signals blocked, and new threads inherit this mask.
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) {
        return;
    }
    namespace Concurrency = TarvoCore::Foundation::Concurrency;
    // One long-lived pool item that waits for the signals; it is marked
    // blocked, so it takes no worker from other work and holds up no exit.
    Concurrency::ThreadPool::shared().post([signals] {
        Concurrency::BlockingScope blocked;
        for (;;) {
            int received = 0;
            if (sigwait(&signals, &received) != 0) {
                return;
            }
            process().cancel();
        }
    });
}

} // namespace TarvoCLI
