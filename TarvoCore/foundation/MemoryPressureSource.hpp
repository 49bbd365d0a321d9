#pragma once

// A source of memory-pressure events delivered onto a serial task queue.
//
// Usage:
//   namespace Concurrency = TarvoCore::Foundation::Concurrency;
//   Concurrency::MemoryPressureSource pressure(canvasQueue, [this](Concurrency::MemoryPressureSource::Level) {
//       dropCaches();
//   });
//   Concurrency::MemoryPressureSource::notify(Concurrency::MemoryPressureSource::Level::Warning); // by hand
//
// Behaviour:
// - Every active source gets each event: its handler runs on its queue with
//   the event's level. Events that arrive while a run is still waiting to
//   start are merged into that run, which then sees the highest level.
// - Events come from notify() and, where the kernel offers pressure stall
//   information (/proc/pressure/memory) and lets this process set triggers,
//   from a watcher started with the first source: Warning when some tasks
//   stalled on memory for 150 ms within 2 s, Critical when all did. Without
//   it, only notify() delivers events.
// - delayKernelTriggers(d), called before the first source, makes the
//   watcher open the kernel's triggers d after that source instead of at
//   once. The kernel waits for a grace period of its own (tens of
//   milliseconds) as it closes each trigger, also when the process exits:
//   a short command that would end within d never opens them.
// - cancel() (and the destructor): no run of the handler starts after it
//   returns; a run in progress on another thread is waited for; called from
//   the source's own queue it returns at once. Idempotent.
// - The default-constructed source is inactive and allocation-free.

#include "TarvoCore/foundation/TaskQueue.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace TarvoCore::Foundation::Concurrency {

class MemoryPressureSource {
public:
    enum class Level : std::uint8_t {
        Warning = 1,
        Critical = 2,
    };
    using Handler = std::move_only_function<void(Level)>;

    MemoryPressureSource() noexcept = default;
    // Throws Debug::Exception for an empty queue or handler; otherwise fails
    // only for exhausted memory.
    MemoryPressureSource(TaskQueue queue, Handler handler);
    MemoryPressureSource(MemoryPressureSource&&) noexcept = default;
    MemoryPressureSource& operator=(MemoryPressureSource&& other) noexcept;
    ~MemoryPressureSource();

    void cancel() noexcept;
    [[nodiscard]] bool active() const noexcept;

    // Delivers an event to every active source. Never blocks on handlers.
    static void notify(Level level);

    // The delay between the first source and the kernel's triggers (zero by
    // default); it has no effect once the watcher started. Never fails.
    static void delayKernelTriggers(std::chrono::milliseconds delay) noexcept;

    struct State;

private:
    std::shared_ptr<State> state;
};

} // namespace TarvoCore::Foundation::Concurrency
