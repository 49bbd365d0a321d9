#pragma once

// A throttle for bursts of user-interface events: each `throttle` call
// replaces the armed timer by a new one that runs the action `interval`
// seconds later and then every `interval` seconds, until `cancelTimer` or
// the next `throttle`. A burst of calls closer together than the interval
// runs only the last call's action, once the burst has paused.
//
//   Quenda::UIEventThrottler throttler(0.25);
//   throttler.throttle([] { refreshPreview(); });   // runs on a pool thread
//   throttler.cancelTimer();
//
// The action runs on a thread of the shared pool, never on the calling
// thread. `throttle` and `cancelTimer` are not locked: one thread (the main
// thread) uses a throttler. Destroying the throttler ends its timer.

#include "TarvoCore/foundation/TaskQueue.hpp"
#include "TarvoCore/foundation/Timer.hpp"

#include <functional>
#include <optional>

namespace Quenda {

class UIEventThrottler {
public:
    using Action = std::function<void()>;

    explicit UIEventThrottler(double interval);

    [[nodiscard]] double interval() const noexcept { return interval_; }
    [[nodiscard]] bool isArmed() const noexcept { return timer.has_value(); }

    void throttle(Action action);
    void cancelTimer() noexcept;

private:
    double interval_;
    TarvoCore::Foundation::Concurrency::TaskQueue queue;
    std::optional<TarvoCore::Foundation::Concurrency::Timer> timer;
};

} // namespace Quenda
