#include "TarvoCore/foundation/Timer.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace Concurrency = TarvoCore::Foundation::Concurrency;
namespace Debug = TarvoCore::Foundation::Debug;
using namespace std::chrono_literals;

TEST(TimerTest, RepeatingTimerRunsOnItsQueueUntilCancelledFromInside) {
    Concurrency::TaskQueue queue("timer");
    std::atomic<int> runs{0};
    std::atomic<bool> offQueue{false};
    std::promise<void> fifth;
    Concurrency::Timer timer;
    // The handler cancels its own timer on the fifth run.
    queue([&] {
        timer = Concurrency::Timer(queue, 1ms, [&] {
            if (!queue.isCurrent())
                offQueue = true;
            if (++runs == 5) {
                timer.cancel();
                fifth.set_value();
            }
        });
    }).get();
    fifth.get_future().get();
    EXPECT_FALSE(offQueue.load());
    // Let another timer fire a few times: the cancelled one stays at five.
    std::atomic<int> other{0};
    std::promise<void> otherDone;
    Concurrency::Timer second(queue, 2ms, [&] {
        if (++other == 3)
            otherDone.set_value();
    });
    otherDone.get_future().get();
    second.cancel();
    queue([] {}).get();
    EXPECT_EQ(runs.load(), 5);
    EXPECT_FALSE(timer.active());
}

TEST(TimerTest, OneShotFiresOnce) {
    Concurrency::TaskQueue queue("once");
    std::promise<int> fired;
    std::atomic<int> runs{0};
    Concurrency::Timer timer = Concurrency::Timer::once(queue, 1ms, [&] { fired.set_value(++runs); });
    EXPECT_EQ(fired.get_future().get(), 1);
    queue([] {}).get();
    EXPECT_FALSE(timer.active());
}

TEST(TimerTest, CancelWaitsForARunningHandler) {
    Concurrency::TaskQueue queue("slow");
    std::promise<void> started;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> finished{false};
    std::atomic<int> runs{0};
    auto timer = std::make_unique<Concurrency::Timer>(queue, 1ms, [&] {
        if (++runs == 1) {
            started.set_value();
            opened.wait();
            finished = true;
        }
    });
    started.get_future().get();
    // Cancel on another thread; it can only return once the handler ended.
    std::future<bool> seen = std::async(std::launch::async, [&] {
        timer->cancel();
        return finished.load();
    });
    gate.set_value();
    EXPECT_TRUE(seen.get());
    const int after = runs.load();
    queue([] {}).get();
    EXPECT_EQ(runs.load(), after);
}

TEST(TimerTest, RejectsEmptyQueueAndHandler) {
    EXPECT_THROW(Concurrency::Timer(Concurrency::TaskQueue(), 1ms, [] {}), Debug::Exception);
    EXPECT_THROW(Concurrency::Timer(Concurrency::TaskQueue("t"), 1ms, nullptr), Debug::Exception);
    Concurrency::Timer idle;
    EXPECT_FALSE(idle.active());
    idle.cancel();
}
