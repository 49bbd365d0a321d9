/*
 * Collects work from any thread in a deque under one mutex and runs it on the main thread.
 * runPending swaps out the whole deque and runs that batch, while turnUntil takes one item at a
 * time and sleeps when there is none. Both call checkTurning first and then hold a TurnScope, so a
 * turn started inside an item throws. Items run with the mutex released, which lets them post more
 * work.
 */
#include "TarvoCore/foundation/MainQueue.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <sys/types.h>
#include <unistd.h>

#include <utility>

namespace TarvoCore::Foundation::Concurrency {

namespace {

// Marks the queue as being turned for the life of a turn.
class TurnScope {
public:
    // Locks only to flip the flag, so the caller must not hold the mutex here or when the scope
    // ends. The destructor clears the flag even if a condition throws.
    TurnScope(std::mutex& mutex, bool& turning) : mutex_(mutex), turning_(turning) {
        std::lock_guard lock(mutex_);
        turning_ = true;
    }
    ~TurnScope() {
        std::lock_guard lock(mutex_);
        turning_ = false;
    }
    TurnScope(const TurnScope&) = delete;
    TurnScope& operator=(const TurnScope&) = delete;

private:
    std::mutex& mutex_;
    bool& turning_;
};

} // namespace

MainQueue& MainQueue::shared()
{
    static MainQueue* const queue = new MainQueue();
    return *queue;
}

bool MainQueue::isMainThread() noexcept
{
    // On Linux the initial thread's id equals the process id.
    return ::gettid() == ::getpid();
}

void MainQueue::post(Work work)
{
    if (!work)
        return;
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(work));
    }
    arrived_.notify_one();
}

void MainQueue::run(Work& work) noexcept
{
    try {
        work();
    } catch (...) {
        // An item's failure is its own; the queue goes on.
    }
}

void MainQueue::checkTurning() const
{
    if (!isMainThread())
        throw Debug::Exception(TARVO_DEBUG_ERROR, "The main queue can only be turned on the main thread.");
    std::lock_guard lock(mutex_);
    // Only the main thread gets this far, so the flag cannot change between this test and the
    // TurnScope that sets it.
    if (turning_)
        throw Debug::Exception(TARVO_DEBUG_ERROR, "The main queue cannot be turned inside one of its items.");
}

std::size_t MainQueue::runPending()
{
    checkTurning();
    std::deque<Work> batch;
    {
        std::lock_guard lock(mutex_);
        // With three items queued of which the first posts another, this turn runs three and
        // leaves one in items_.
        batch.swap(items_);
    }
    TurnScope turn(mutex_, turning_);
    std::size_t ran = 0;
    for (Work& work : batch) {
        run(work);
        ++ran;
    }
    return ran;
}

bool MainQueue::runUntil(const std::function<bool()>& condition, std::chrono::steady_clock::duration limit)
{
    const auto now = std::chrono::steady_clock::now();
    // A limit past the clock's range waits without one.
    if (limit > std::chrono::steady_clock::time_point::max() - now)
        return runUntil(condition);
    return turnUntil(condition, now + limit);
}

bool MainQueue::runUntil(const std::function<bool()>& condition)
{
    return turnUntil(condition, std::nullopt);
}

bool MainQueue::turnUntil(const std::function<bool()>& condition,
                          std::optional<std::chrono::steady_clock::time_point> deadline)
{
    checkTurning();
    TurnScope turn(mutex_, turning_);
    while (true) {
        if (condition && condition())
            return true;
        Work work;
        {
            std::unique_lock lock(mutex_);
            const auto ready = [this] { return !items_.empty(); };
            if (deadline) {
                if (!arrived_.wait_until(lock, *deadline, ready))
                    return condition && condition();
            } else {
                // With neither a condition nor a deadline nothing could end the wait, so this
                // returns without running any item.
                if (!condition)
                    return false;
                arrived_.wait(lock, ready);
            }
            work = std::move(items_.front());
            items_.pop_front();
        }
        run(work);
    }
}

std::size_t MainQueue::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return items_.size();
}

} // namespace TarvoCore::Foundation::Concurrency
