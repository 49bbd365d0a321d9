#include "TarvoCore/foundation/ThreadPool.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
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
        // The lock is held only for a few pointer moves: let a contending
        // thread spin briefly instead of sleeping in the kernel at once.
        pthread_mutexattr_t attributes;
        if (::pthread_mutexattr_init(&attributes) == 0) {
            if (::pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP) == 0) {
                ::pthread_mutex_destroy(mutex.native_handle());
                ::pthread_mutex_init(mutex.native_handle(), &attributes);
            }
            ::pthread_mutexattr_destroy(&attributes);
        }
    }

    ~State() {
        collect();
        for (int index = 0; index < 2; ++index)
            while (head[index] != nullptr) {
                Node* node = head[index];
                head[index] = node->next;
                delete node;
            }
    }

    // A queued item. Posters push onto `inbox` (a lock-free stack) without
    // taking the lock; workers move the inbox, in posting order, onto the
    // FIFO `head`..`tail` under the lock.
    struct Node {
        Work work;
        Node* next = nullptr;
    };

    Options options;
    mutable std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable monitorWake;
    std::condition_variable quiet; // running work or thread count changed
    std::atomic<Node*> inbox[2] = {nullptr, nullptr}; // 0 user-initiated, 1 background
    Node* head[2] = {nullptr, nullptr};
    Node* tail[2] = {nullptr, nullptr};
    std::size_t count[2] = {0, 0};
    std::vector<Worker*> workers;
    std::size_t threads = 0;
    std::size_t peakThreads = 0;
    std::size_t idle = 0;
    std::size_t signalled = 0;
    std::size_t blocked = 0;
    std::size_t runningItems = 0; // workers inside an item, blocked or not
    std::uint64_t started = 0; // items taken so far
    std::uint64_t picks = 0;
    std::atomic<bool> stopped{false};   // `stopping`, readable without the lock
    bool stopping = false;
    bool monitorRunning = false;
    bool monitorSleeping = false;

    // Moves what posters pushed onto the FIFOs (lock held).
    void collect() noexcept {
        for (int index = 0; index < 2; ++index) {
            if (inbox[index].load(std::memory_order_relaxed) == nullptr)
                continue;
            Node* stack = inbox[index].exchange(nullptr);
            Node* reversed = nullptr;
            Node* last = stack;
            std::size_t n = 0;
            while (stack != nullptr) {
                Node* next = stack->next;
                stack->next = reversed;
                reversed = stack;
                stack = next;
                ++n;
            }
            if (reversed == nullptr)
                continue;
            if (tail[index] != nullptr)
                tail[index]->next = reversed;
            else
                head[index] = reversed;
            tail[index] = last;
            count[index] += n;
        }
    }

    // Items queued and not yet started (lock held).
    [[nodiscard]] std::size_t pending() noexcept {
        collect();
        return count[0] + count[1];
    }

    // The number of started threads that are not marked blocked.
    [[nodiscard]] std::size_t unblocked() const noexcept { return threads > blocked ? threads - blocked : 0; }

    // Starts up to `count` threads (lock held). Returns how many started.
    std::size_t spawn(std::size_t count) noexcept;
    void startMonitor() noexcept;

    void workerLoop(Worker& self);
    void monitorLoop();

    // Called with the lock held when work may be waiting with nobody to run
    // it. Returns true when the caller must signal `workAvailable` once it has
    // released the lock (so the woken thread does not run into a held lock).
    [[nodiscard]] bool wakeOrGrow() noexcept {
        if (stopping || pending() == 0)
            return false;
        if (idle > signalled) {
            ++signalled;
            return true;
        }
        if (unblocked() < options.baseThreads && threads < options.maximumThreads)
            spawn(1);
        if (monitorSleeping)
            monitorWake.notify_one();
        return false;
    }

    // Takes the next item (lock held, pending() > 0).
    [[nodiscard]] Work take(bool& signal) {
        const bool both = count[0] > 0 && count[1] > 0;
        const int index = count[0] == 0 || (both && (++picks % 8) == 0) ? 1 : 0;
        Node* node = head[index];
        head[index] = node->next;
        if (head[index] == nullptr)
            tail[index] = nullptr;
        --count[index];
        Work work = std::move(node->work);
        delete node;
        ++started;
        // More work waits than the unblocked threads now running items (this
        // one included) will come back for: make sure someone else comes.
        // Work left behind by a thread that then blocks without saying so is
        // found by the monitor within a tick, so the monitor must be awake
        // while any is left: nobody else may post again to wake it.
        signal = pending() + blocked > runningItems + 1 && wakeOrGrow();
        if (!signal && monitorSleeping && pending() > 0)
            monitorWake.notify_one();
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
            bool signal = false;
            Work work = take(signal);
            self.running = true;
            ++runningItems;
            lock.unlock();
            if (signal)
                workAvailable.notify_one();
            try {
                work();
            } catch (...) {
                // Work items carry their results and exceptions in their own
                // shared state; anything else that escapes is discarded.
            }
            work = nullptr;
            lock.lock();
            self.running = false;
            --runningItems;
            if (stopping)
                quiet.notify_all();
            continue;
        }
        // Nothing to run: sleep on the queue until a poster signals (a worker
        // never spins or polls for work, which would cost CPU that a loaded
        // machine pays for). Every wake-up leaves the idle state and counts against `signalled`,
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
        if (pending() == 0 || started != before)
            continue;
        // Work has waited a whole tick. Idle threads that nobody told first.
        if (idle > signalled) {
            signalled = idle;
            workAvailable.notify_all();
            continue;
        }
        if (threads >= options.maximumThreads)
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
    if (s.stopped.load(std::memory_order_acquire))
        return; // destroyed here: a packaged task's waiter sees a broken promise, not a hang
    auto* node = new State::Node{std::move(work), nullptr};
    std::atomic<State::Node*>& inbox = s.inbox[priority == Priority::Background ? 1 : 0];
    node->next = inbox.load(std::memory_order_relaxed);
    while (!inbox.compare_exchange_weak(node->next, node))
        ;
    std::unique_lock lock(s.mutex);
    const bool signal = s.wakeOrGrow();
    lock.unlock();
    if (signal)
        s.workAvailable.notify_one();
}

void ThreadPool::stop(std::chrono::milliseconds timeout) noexcept {
    State& s = *state;
    std::unique_lock lock(s.mutex);
    s.stopping = true;
    s.stopped.store(true, std::memory_order_release);
    s.workAvailable.notify_all();
    s.monitorWake.notify_all();
    const Worker* self = currentState == &s ? currentWorker : nullptr;
    s.quiet.wait_for(lock, timeout, [&] { return s.runningUnblockedExcept(self) == 0; });
}

bool ThreadPool::stopped() const noexcept {
    return state->stopped.load(std::memory_order_acquire);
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
    std::unique_lock lock(state->mutex);
    if (currentWorker->blockedDepth++ == 0) {
        ++state->blocked;
        const bool signal = state->wakeOrGrow();
        lock.unlock();
        if (signal)
            state->workAvailable.notify_one();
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
