/*
 * Turns Linux memory-pressure events into handler calls on each source's own task queue. Making
 * the first source starts a watcher, which polls triggers opened on /proc/pressure/memory and
 * calls notify; notify gathers the live sources from a process-wide registry and delivers the
 * level to each. The registry holds weak references, so a state is kept alive by its source and by
 * the runs it has queued. After cancel, runs still queued do nothing.
 */
#include "TarvoCore/foundation/MemoryPressureSource.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace TarvoCore::Foundation::Concurrency {

struct MemoryPressureSource::State : std::enable_shared_from_this<MemoryPressureSource::State> {
    State(TaskQueue givenQueue, Handler givenHandler) : queue(std::move(givenQueue)), handler(std::move(givenHandler)) {}

    TaskQueue queue;
    Handler handler;
    // Locking this is also how cancel waits for a running handler to end.
    std::mutex handlerMutex; // held while the handler runs
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint8_t> waiting{0}; // highest level of the run waiting to start, 0: none

    void deliver(Level level) {
        if (cancelled.load())
            return;
        const auto value = static_cast<std::uint8_t>(level);
        std::uint8_t previous = waiting.load();
        // Raises the waiting level but never lowers it; a failed exchange reloads previous and
        // tests again. If 1 waits and 2 arrives, waiting becomes 2 and previous stays 1, so no
        // second run is posted. Only the caller that finds 0 posts.
        while (previous < value && !waiting.compare_exchange_weak(previous, value))
            ;
        if (previous != 0)
            return; // merged into the run that waits
        try {
            queue.post([self = shared_from_this()] { self->run(); });
        } catch (...) {
            // No run was queued, so the level must go back to 0; otherwise later deliveries would
            // count on a run that never comes.
            waiting.store(0);
        }
    }

    void run() {
        // Cleared before the handler starts, so a level that arrives while it runs finds 0 and
        // posts a new run.
        const std::uint8_t level = waiting.exchange(0);
        std::lock_guard lock(handlerMutex);
        // Tested under handlerMutex: cancel sets the flag before it takes the mutex, so once
        // cancel has the lock no later run can reach the handler.
        if (cancelled.load() || level == 0)
            return;
        handler(static_cast<Level>(level));
    }
};

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<MemoryPressureSource::State>> sources;
    // Stays true even if no trigger could be opened, so the start is tried once per process.
    bool watcherStarted = false;
};

std::atomic<std::chrono::milliseconds::rep> triggerDelay{0};

Registry& registry() {
    static Registry* const made = new Registry(); // never destroyed: used at exit
    return *made;
}

int openTrigger(const char* trigger) noexcept {
    const int fd = ::open("/proc/pressure/memory", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The length includes the terminating zero. The trigger lives as long as the descriptor stays
    // open, hence the descriptor is returned.
    if (::write(fd, trigger, std::strlen(trigger) + 1) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits for the kernel's pressure triggers on one blocked pool thread.
void watchTriggers(int some, int full) {
    BlockingScope blocked;
    pollfd fds[2] = {{some, POLLPRI, 0}, {full, POLLPRI, 0}};
    // Without a full trigger poll sees only the first entry, and the second keeps its revents of 0
    // for the tests below.
    const nfds_t count = full >= 0 ? 2 : 1;
    for (;;) {
        const int ready = ::poll(fds, count, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || ((fds[0].revents | fds[1].revents) & (POLLERR | POLLNVAL)) != 0)
            break;
        // Critical is tested first, so when both triggers fire together only the higher level is
        // sent.
        if (count == 2 && (fds[1].revents & POLLPRI) != 0)
            MemoryPressureSource::notify(MemoryPressureSource::Level::Critical);
        else if ((fds[0].revents & POLLPRI) != 0)
            MemoryPressureSource::notify(MemoryPressureSource::Level::Warning);
    }
    ::close(some);
    if (full >= 0)
        ::close(full);
}

void startWatcher() {
    const std::chrono::milliseconds delay(triggerDelay.load());
    // The triggers are opened only after the sleep, so pressure during the delay is not reported.
    if (delay.count() > 0) {
        ThreadPool::shared().post(
            [delay] {
                {
                    BlockingScope blocked;
                    std::this_thread::sleep_for(delay);
                }
                const int some = openTrigger("some 150000 2000000");
                if (some >= 0)
                    watchTriggers(some, openTrigger("full 150000 2000000"));
            },
            Priority::Background);
        return;
    }
    // In the kernel's trigger format the numbers are microseconds: the event fires when some tasks
    // were stalled on memory for 150 ms within a 2 s window. The "full" trigger counts only time
    // in which all non-idle tasks were stalled, and the watcher can do without it.
    const int some = openTrigger("some 150000 2000000");
    if (some < 0)
        return;
    const int full = openTrigger("full 150000 2000000");
    ThreadPool::shared().post([some, full] { watchTriggers(some, full); }, Priority::Background);
}

} // namespace

MemoryPressureSource::MemoryPressureSource(TaskQueue queue, Handler handler) {
    if (!queue)
        throw Debug::Exception(TARVO_DEBUG_ERROR, "Memory-pressure source needs a task queue.");
    if (!handler)
        throw Debug::Exception(TARVO_DEBUG_ERROR, "Memory-pressure source needs a handler.");
    state = std::make_shared<State>(std::move(queue), std::move(handler));
    Registry& r = registry();
    bool startNow = false;
    {
        std::lock_guard lock(r.mutex);
        std::erase_if(r.sources, [](const auto& weak) { return weak.expired(); });
        r.sources.push_back(state);
        // Claimed under the lock, so of several sources made at once only one starts the watcher,
        // and it does so after the lock is released.
        startNow = !r.watcherStarted;
        r.watcherStarted = true;
    }
    if (startNow)
        startWatcher();
}

MemoryPressureSource& MemoryPressureSource::operator=(MemoryPressureSource&& other) noexcept {
    if (this != &other) {
        // Dropping the old state alone would not be enough, since its queued runs hold references
        // and would still call the handler.
        cancel();
        state = std::move(other.state);
    }
    return *this;
}

MemoryPressureSource::~MemoryPressureSource() {
    cancel();
}

void MemoryPressureSource::cancel() noexcept {
    if (state == nullptr)
        return;
    state->cancelled.store(true);
    // A handler may cancel its own source while run holds handlerMutex, and locking it again on
    // that thread would deadlock. From elsewhere the lock waits until a running handler has
    // returned.
    if (!state->queue.isCurrent()) {
        BlockingScope blocked;
        std::lock_guard lock(state->handlerMutex);
    }
    state.reset();
}

// The value is read once, when the watcher starts, so it must be set before the first source is
// made. Negative delays count as 0.
void MemoryPressureSource::delayKernelTriggers(std::chrono::milliseconds delay) noexcept {
    triggerDelay.store(std::max<std::chrono::milliseconds::rep>(0, delay.count()));
}

bool MemoryPressureSource::active() const noexcept {
    return state != nullptr && !state->cancelled.load();
}

void MemoryPressureSource::notify(Level level) {
    // Strong references are gathered under the lock and used after it is released, so posting to
    // the queues does not hold up the registry and no state vanishes during delivery.
    std::vector<std::shared_ptr<State>> live;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        for (const auto& weak : r.sources)
            if (auto shared = weak.lock())
                live.push_back(std::move(shared));
    }
    for (const auto& source : live)
        source->deliver(level);
}

} // namespace TarvoCore::Foundation::Concurrency
