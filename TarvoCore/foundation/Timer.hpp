#pragma once

// Timers that post their handler onto a serial task queue.
//
// Usage:
//   namespace Concurrency = TarvoCore::Foundation::Concurrency;
//   Concurrency::Timer frames(renderQueue, std::chrono::nanoseconds(16'666'666), [this] { drawPaced(); });
//   Concurrency::Timer later = Concurrency::Timer::once(queue, std::chrono::milliseconds(250), [] { ... });
//   frames.cancel();                 // or let the destructor cancel it
//
// Behaviour:
// - A repeating timer first fires one interval after it is made, then every
//   interval, measured on the steady clock. Each firing posts one run of the
//   handler to the timer's TaskQueue; while a posted run has not started yet,
//   further firings are dropped (they coalesce), so a slow handler never
//   builds a backlog. A timer that falls behind skips the missed firings.
// - cancel() (and the destructor): no run of the handler starts after it
//   returns. If the handler is running on another thread at that moment,
//   cancel() waits for it to finish; called from inside the handler, or from
//   another item of the same queue, it returns at once. Idempotent.
// - All timers share one clock thread ("tarvo-clock", 256 KiB stack), made on
//   first use and stopped at process exit; handlers never run on it.
// - The default-constructed Timer is inactive and allocation-free.
//
// Other event sources of the dispatch layer (a memory-pressure source) follow
// the same shape: a shared state holding a queue and a handler, fired from
// the clock thread or another watcher, cancelled by its owner's destructor.

#include "TarvoCore/foundation/TaskQueue.hpp"

#include <chrono>
#include <functional>
#include <memory>

namespace TarvoCore::Foundation::Concurrency {

class Timer {
public:
    using Handler = std::move_only_function<void()>;

    Timer() noexcept = default;

    // A repeating timer. An interval below 1 µs is taken as 1 µs. Throws
    // Debug::Exception for an empty queue or handler; otherwise fails only
    // for exhausted memory.
    Timer(TaskQueue queue, std::chrono::nanoseconds interval, Handler handler);

    // A timer that fires once, after `delay`.
    [[nodiscard]] static Timer once(TaskQueue queue, std::chrono::nanoseconds delay, Handler handler);

    Timer(Timer&&) noexcept = default;
    Timer& operator=(Timer&& other) noexcept;
    ~Timer();

    void cancel() noexcept;

    // True until cancelled (a one-shot timer also ends once its handler ran).
    [[nodiscard]] bool active() const noexcept;

    struct State;

private:
    Timer(TaskQueue queue, std::chrono::nanoseconds interval, Handler handler, bool repeating);
    std::shared_ptr<State> state;
};

} // namespace TarvoCore::Foundation::Concurrency
