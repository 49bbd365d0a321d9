#include "Quenda/UIEventThrottler.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Quenda {

namespace Concurrency = TarvoCore::Foundation::Concurrency;

UIEventThrottler::UIEventThrottler(double interval)
    : interval_(interval), queue("Quenda.UIEventThrottler", Concurrency::Priority::UserInitiated) {}

void UIEventThrottler::throttle(Action action) {
    cancelTimer();
    // A period that is not a positive number runs as fast as timers go.
    // Periods are capped at about 31 years, inside the timer's range.
    double const seconds = std::isfinite(interval_) && interval_ > 0 ? std::min(interval_, 1e9) : 0;
    auto const period = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
    timer.emplace(queue, period, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
}

void UIEventThrottler::cancelTimer() noexcept {
    if (timer) {
        timer->cancel();
        timer.reset();
    }
}

} // namespace Quenda
