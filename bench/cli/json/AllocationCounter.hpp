#pragma once
// Heap bytes live in the benchmark program, counted by its replaced global
// operator new and delete (AllocationCounter.cpp).
//
//   TarvoBench::AllocationPeak peak;
//   peak.restart();   // the live bytes now are the base
//   ...work...
//   peak.sample();    // folds the highest level reached since restart()
//   peak.peakBytes(); // highest live bytes above the base, over every run

#include <cstddef>

namespace TarvoBench {

[[nodiscard]] std::size_t liveBytes() noexcept;
// The highest liveBytes() since the last resetHighWater().
[[nodiscard]] std::size_t highWater() noexcept;
void resetHighWater() noexcept;

class AllocationPeak {
public:
    void restart() noexcept
    {
        resetHighWater();
        base_ = liveBytes();
    }
    void sample() noexcept
    {
        const std::size_t high = highWater();
        if (high > base_ && high - base_ > peak_) {
            peak_ = high - base_;
        }
    }
    [[nodiscard]] std::size_t peakBytes() const noexcept { return peak_; }

private:
    std::size_t base_ = 0;
    std::size_t peak_ = 0;
};

} // namespace TarvoBench
