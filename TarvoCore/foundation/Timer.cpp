/*
 * Runs handlers on task queues at steady-clock deadlines. One detached clock thread sleeps until
 * the earliest entry of a deadline heap is due, then has that timer's state post a run onto the
 * timer's queue, where the handler executes. The heap holds weak references while the Timer object
 * and posted runs hold strong ones, so entries of a dropped timer simply expire. Cancelling sets
 * an atomic flag first and, when called off the timer's own queue, then takes the handler mutex,
 * so a run either sees the flag or is waited for.
 */
#include "TarvoCore/foundation/Timer.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <queue>
#include <vector>

#include <pthread.h>

namespace TarvoCore::Foundation::Concurrency {

using Clock = std::chrono::steady_clock;

struct Timer::State : std::enable_shared_from_this<Timer::State> {
    State(TaskQueue givenQueue, std::chrono::nanoseconds givenInterval, Handler givenHandler, bool givenRepeating)
        : queue(std::move(givenQueue)), interval(givenInterval), handler(std::move(givenHandler)),
          repeating(givenRepeating) {}

    TaskQueue queue;
    std::chrono::nanoseconds interval;
    Handler handler;
    bool repeating;
    std::recursive_mutex handlerMutex; // held while the handler runs
    std::atomic<bool> cancelled{false};
    // True from the moment a run is handed to the queue until it starts, so at most one run waits
    // there.
    std::atomic<bool> posted{false};

    // Posts one run unless one is already waiting (clock thread).
    void fire() {
        if (cancelled.load() || posted.exchange(true))
            return;
        try {
            queue.post([self = shared_from_this()] { self->run(); });
        } catch (...) {
            // Without this reset a failed post would leave the flag set, and later firings would
            // be dropped for good.
            posted.store(false);
        }
    }

    void run() {
        // Cleared before the handler, so a firing during a long run queues one follow-up. With a
        // 10 ms interval and a 35 ms handler, the first firing inside it is posted and the later
        // ones are dropped.
        posted.store(false);
        std::lock_guard lock(handlerMutex);
        if (cancelled.load())
            return;
        // Set before the call, so active() is already false while a one-shot handler runs.
        if (!repeating)
            cancelled.store(true);
        handler();
    }
};

namespace {

// The one thread that waits for timer deadlines.
class ClockThread {
public:
    static ClockThread& shared() {
        // Allocated and never deleted: the detached thread may still use the object while the
        // process exits.
        static ClockThread* const clock = [] {
            auto* made = new ClockThread();
            std::atexit([] { ClockThread::shared().stop(); });
            return made;
        }();
        return *clock;
    }

    void add(const std::shared_ptr<Timer::State>& state, Clock::time_point deadline) {
        std::lock_guard lock(mutex);
        if (stopping)
            return;
        entries.push(Entry{deadline, state});
        // If thread creation fails, `started` stays false and the next add() tries again; the
        // entry pushed here stays in the heap meanwhile.
        if (!started)
            start();
        wake.notify_one();
    }

    void stop() noexcept {
        std::lock_guard lock(mutex);
        stopping = true;
        wake.notify_one();
    }

private:
    struct Entry {
        Clock::time_point deadline;
        std::weak_ptr<Timer::State> state;
        // Together with std::greater this puts the earliest deadline on top of the heap.
        bool operator>(const Entry& other) const noexcept { return deadline > other.deadline; }
    };

    void start() {
        pthread_attr_t attributes;
        if (::pthread_attr_init(&attributes) != 0)
            return;
        ::pthread_attr_setstacksize(&attributes, 256 * 1024);
        ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_t thread{};
        if (::pthread_create(&thread, &attributes, &ClockThread::main, this) == 0)
            started = true;
        ::pthread_attr_destroy(&attributes);
    }

    static void* main(void* self) {
        ::pthread_setname_np(::pthread_self(), "tarvo-clock");
        static_cast<ClockThread*>(self)->loop();
        return nullptr;
    }

    void loop() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (entries.empty()) {
                wake.wait(lock);
                continue;
            }
            const Clock::time_point deadline = entries.top().deadline;
            if (Clock::now() < deadline) {
                // Also ends early when add() brings a new entry or stop() is called, so the loop
                // starts over and reads the top again instead of assuming this deadline was
                // reached.
                wake.wait_until(lock, deadline);
                continue;
            }
            Entry entry = entries.top();
            entries.pop();
            std::shared_ptr<Timer::State> state = entry.state.lock();
            if (state == nullptr || state->cancelled.load())
                continue;
            if (state->repeating) {
                // Counting from the old deadline keeps the rhythm free of drift: due at 100 ms,
                // interval 10 ms, now 104 gives 110. At 135 the result 110 has passed, so the next
                // firing is at 145.
                Clock::time_point next = entry.deadline + state->interval;
                const Clock::time_point now = Clock::now();
                if (next <= now) // fell behind: skip the missed firings
                    next = now + state->interval;
                entries.push(Entry{next, state});
            }
            // Posting happens without the mutex so that other threads can add timers meanwhile.
            // The reference is dropped before relocking because it may be the last one, and the
            // handler's captures are then destroyed here.
            lock.unlock();
            state->fire();
            state.reset();
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> entries;
    bool started = false;
    bool stopping = false;
};

} // namespace

Timer::Timer(TaskQueue queue, std::chrono::nanoseconds interval, Handler handler)
    : Timer(std::move(queue), interval, std::move(handler), true) {}

Timer Timer::once(TaskQueue queue, std::chrono::nanoseconds delay, Handler handler) {
    return Timer(std::move(queue), delay, std::move(handler), false);
}

Timer::Timer(TaskQueue queue, std::chrono::nanoseconds interval, Handler handler, bool repeating) {
    if (!queue)
        throw Debug::Exception(TARVO_DEBUG_ERROR, "Timer needs a task queue.");
    if (!handler)
        throw Debug::Exception(TARVO_DEBUG_ERROR, "Timer needs a handler.");
    // The 1 µs floor keeps a repeating timer from being due again at once without end. A one-shot
    // delay is only raised to zero: 200 ns stays 200 ns.
    const std::chrono::nanoseconds step = std::max(interval, std::chrono::nanoseconds(1000));
    state = std::make_shared<State>(std::move(queue), step, std::move(handler), repeating);
    ClockThread::shared().add(state, Clock::now() + (repeating ? step : std::max(interval, std::chrono::nanoseconds(0))));
}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        // The timer being replaced is cancelled first, which may wait for its running handler.
        cancel();
        state = std::move(other.state);
    }
    return *this;
}

Timer::~Timer() {
    cancel();
}

void Timer::cancel() noexcept {
    if (state == nullptr)
        return;
    state->cancelled.store(true);
    // Wait for a run in progress on another thread; on the queue itself the
    // lock is free (serial queue) or already ours (inside the handler).
    if (!state->queue.isCurrent()) {
        BlockingScope blocked;
        std::lock_guard lock(state->handlerMutex);
    }
    state.reset();
}

bool Timer::active() const noexcept {
    return state != nullptr && !state->cancelled.load();
}

} // namespace TarvoCore::Foundation::Concurrency
