#include "TarvoCore/foundation/ThreadPool.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

namespace TarvoCore::Foundation::Concurrency {

namespace {

struct Worker {
    clockid_t cpuClock{};
    bool hasCpuClock = false;
    bool running = false;       // inside a work item
    std::size_t blockedDepth = 0;
    std::int64_t lastCpuNanoseconds = -1;
};

thread_local ThreadPool::State* currentState = nullptr;
thread_local Worker* currentWorker = nullptr;

std::int64_t cpuNanoseconds(clockid_t clock) noexcept {
    timespec value{};
    if (::clock_gettime(clock, &value) != 0)
        return -1;
    return std::int64_t(value.tv_sec) * 1'000'000'000 + value.tv_nsec;
}

} // namespace

struct ThreadPool::State : std::enable_shared_from_this<ThreadPool::State> {
    explicit State(const Options& given) : options(given) {
        if (options.baseThreads == 0)
            options.baseThreads = std::max<std::size_t>(2, std::thread::hardware_concurrency());
        options.maximumThreads = std::max(options.maximumThreads, options.baseThreads);
        options.stackSize = std::max<std::size_t>(options.stackSize, 64 * 1024);
        if (options.monitorTick.count() <= 0)
            options.monitorTick = std::chrono::milliseconds(10);
    }

    Options options;
    mutable std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable monitorWake;
    std::condition_variable quiet; // running work or thread count changed
    std::deque<Work> queues[2];    // 0 user-initiated, 1 background
    std::vector<Worker*> workers;
    std::size_t threads = 0;
    std::size_t peakThreads = 0;
    std::size_t idle = 0;
    std::size_t signalled = 0;
    std::size_t blocked = 0;
    std::uint64_t started = 0; // items taken so far
    std::uint64_t picks = 0;
    bool stopping = false;
    bool monitorRunning = false;
    bool monitorSleeping = false;

    [[nodiscard]] std::size_t pending() const noexcept { return queues[0].size() + queues[1].size(); }

    // The number of started threads that are not marked blocked.
    [[nodiscard]] std::size_t unblocked() const noexcept { return threads > blocked ? threads - blocked : 0; }

    // Starts up to `count` threads (lock held). Returns how many started.
    std::size_t spawn(std::size_t count) noexcept;
    void startMonitor() noexcept;

    void workerLoop(Worker& self);
    void monitorLoop();

    // Called with the lock held when work may be waiting with nobody to run it.
    void wakeOrGrow() noexcept {
        if (stopping || pending() == 0)
            return;
        if (idle > signalled) {
            ++signalled;
            workAvailable.notify_one();
            return;
        }
        if (unblocked() < options.baseThreads && threads < options.maximumThreads)
            spawn(1);
        if (monitorSleeping)
            monitorWake.notify_one();
    }

    [[nodiscard]] Work take() {
        const bool both = !queues[0].empty() && !queues[1].empty();
        const int index = queues[0].empty() || (both && (++picks % 8) == 0) ? 1 : 0;
        Work work = std::move(queues[index].front());
        queues[index].pop_front();
        ++started;
        return work;
    }

    [[nodiscard]] std::size_t runningUnblockedExcept(const Worker* except) const noexcept {
        std::size_t count = 0;
        for (const Worker* worker : workers)
            if (worker != except && worker->running && worker->blockedDepth == 0)
                ++count;
        return count;
    }
};

namespace {

struct ThreadStart {
    std::shared_ptr<ThreadPool::State> state;
    bool monitor = false;
};

void* threadMain(void* argument) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    std::shared_ptr<ThreadPool::State> state = std::move(start->state);
    const bool monitor = start->monitor;
    start.reset();
    ::pthread_setname_np(::pthread_self(), monitor ? "tarvo-monitor" : "tarvo-pool");
    if (monitor) {
        state->monitorLoop();
        return nullptr;
    }
    Worker self;
    clockid_t clock{};
    if (::pthread_getcpuclockid(::pthread_self(), &clock) == 0) {
        self.cpuClock = clock;
        self.hasCpuClock = true;
    }
    currentState = state.get();
    currentWorker = &self;
    state->workerLoop(self);
    currentWorker = nullptr;
    currentState = nullptr;
    return nullptr;
}

bool startThread(const std::shared_ptr<ThreadPool::State>& state, bool monitor, std::size_t stackSize) noexcept {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return false;
    ::pthread_attr_setstacksize(&attributes, stackSize);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ThreadStart* start = nullptr;
    try {
        start = new ThreadStart{state, monitor};
    } catch (...) {
        ::pthread_attr_destroy(&attributes);
        return false;
    }
    pthread_t thread{};
    const int result = ::pthread_create(&thread, &attributes, &threadMain, start);
    ::pthread_attr_destroy(&attributes);
    if (result != 0) {
        delete start;
        return false;
    }
    return true;
}

} // namespace

std::size_t ThreadPool::State::spawn(std::size_t count) noexcept {
    std::size_t made = 0;
    for (; made < count && threads < options.maximumThreads; ++made) {
        if (!startThread(shared_from_this(), false, options.stackSize))
            break;
        ++threads;
    }
    peakThreads = std::max(peakThreads, threads);
    if (made > 0)
        startMonitor();
    return made;
}

void ThreadPool::State::startMonitor() noexcept {
    if (monitorRunning || stopping)
        return;
    // The monitor only reads clocks and counters: a small stack serves.
    if (startThread(shared_from_this(), true, 256 * 1024))
        monitorRunning = true;
}

void ThreadPool::State::workerLoop(Worker& self) {
    std::unique_lock lock(mutex);
    workers.push_back(&self);
    for (;;) {
        if (stopping)
            break;
        if (pending() > 0) {
            Work work = take();
            self.running = true;
            lock.unlock();
            try {
                work();
            } catch (...) {
                // Work items carry their results and exceptions in their own
                // shared state; anything else that escapes is discarded.
            }
            work = nullptr;
            lock.lock();
            self.running = false;
            if (stopping)
                quiet.notify_all();
            continue;
        }
        // Every wake-up leaves the idle state and counts against `signalled`,
        // so a poster's signal is never lost to a thread that took the work
        // first: the woken thread simply finds nothing and goes idle again.
        ++idle;
        bool timedOut = false;
        if (unblocked() > options.baseThreads)
            timedOut = workAvailable.wait_for(lock, options.idleTimeout) == std::cv_status::timeout;
        else
            workAvailable.wait(lock);
        --idle;
        if (signalled > 0)
            --signalled;
        if (timedOut && pending() == 0 && !stopping && unblocked() > options.baseThreads)
            break; // surplus thread retires
    }
    workers.erase(std::find(workers.begin(), workers.end(), &self));
    --threads;
    quiet.notify_all();
}

void ThreadPool::State::monitorLoop() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        if (pending() == 0) {
            monitorSleeping = true;
            monitorWake.wait(lock, [&] { return stopping || pending() > 0; });
            monitorSleeping = false;
            continue;
        }
        const std::uint64_t before = started;
        for (Worker* worker : workers)
            worker->lastCpuNanoseconds = worker->hasCpuClock ? cpuNanoseconds(worker->cpuClock) : -1;
        if (monitorWake.wait_for(lock, options.monitorTick, [&] { return stopping; }))
            break;
        if (pending() == 0 || started != before || idle > signalled || threads >= options.maximumThreads)
            continue;
        // Work has waited a whole tick with nobody free to start it. Count
        // the running threads that are blocked without saying so: their CPU
        // time did not move (less than 1/16 of the tick).
        const std::int64_t threshold =
            std::chrono::duration_cast<std::chrono::nanoseconds>(options.monitorTick).count() / 16;
        std::size_t silentlyBlocked = 0;
        for (const Worker* worker : workers) {
            if (!worker->running || worker->blockedDepth > 0 || worker->lastCpuNanoseconds < 0)
                continue;
            const std::int64_t now = cpuNanoseconds(worker->cpuClock);
            if (now >= 0 && now - worker->lastCpuNanoseconds < threshold)
                ++silentlyBlocked;
        }
        const std::size_t active = unblocked() > silentlyBlocked ? unblocked() - silentlyBlocked : 0;
        if (active < options.baseThreads)
            spawn(std::min(pending(), options.baseThreads - active));
    }
    monitorRunning = false;
    quiet.notify_all();
}

ThreadPool& ThreadPool::shared() noexcept {
    // Never destroyed: worker threads may still run while static objects are
    // destroyed at exit. The exit handler stops the pool instead.
    static ThreadPool* const pool = [] {
        auto* made = new ThreadPool(Options{}, true);
        std::atexit([] { ThreadPool::shared().stop(std::chrono::milliseconds(2000)); });
        return made;
    }();
    return *pool;
}

ThreadPool::ThreadPool() : ThreadPool(Options{}, false) {}

ThreadPool::ThreadPool(Options options) : ThreadPool(options, false) {}

ThreadPool::ThreadPool(Options options, bool) : state(std::make_shared<State>(options)) {}

ThreadPool::~ThreadPool() {
    stop(std::chrono::milliseconds(60'000));
    std::unique_lock lock(state->mutex);
    state->quiet.wait(lock, [&] { return state->threads == 0 && !state->monitorRunning; });
}

void ThreadPool::post(Work work, Priority priority) {
    if (!work)
        return;
    State& s = *state;
    std::lock_guard lock(s.mutex);
    s.queues[priority == Priority::Background ? 1 : 0].push_back(std::move(work));
    s.wakeOrGrow();
}

void ThreadPool::stop(std::chrono::milliseconds timeout) noexcept {
    State& s = *state;
    std::unique_lock lock(s.mutex);
    s.stopping = true;
    s.workAvailable.notify_all();
    s.monitorWake.notify_all();
    const Worker* self = currentState == &s ? currentWorker : nullptr;
    s.quiet.wait_for(lock, timeout, [&] { return s.runningUnblockedExcept(self) == 0; });
}

ThreadPool::Statistics ThreadPool::statistics() const noexcept {
    std::lock_guard lock(state->mutex);
    return Statistics{state->threads, state->idle, state->blocked, state->pending(), state->peakThreads};
}

const ThreadPool::Options& ThreadPool::options() const noexcept {
    return state->options;
}

bool ThreadPool::isWorkerThread() noexcept {
    return currentWorker != nullptr && currentWorker->running;
}

BlockingScope::BlockingScope() noexcept {
    if (currentWorker == nullptr || currentState == nullptr)
        return;
    state = currentState;
    std::lock_guard lock(state->mutex);
    if (currentWorker->blockedDepth++ == 0) {
        ++state->blocked;
        state->wakeOrGrow();
    }
}

BlockingScope::~BlockingScope() {
    if (state == nullptr)
        return;
    std::lock_guard lock(state->mutex);
    if (--currentWorker->blockedDepth == 0) {
        --state->blocked;
        if (state->stopping)
            state->quiet.notify_all();
    }
}

} // namespace TarvoCore::Foundation::Concurrency
